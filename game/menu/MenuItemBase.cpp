/*
 * Turns an `item` element into a display object and keeps it in step with the game variables.
 * build reads the values, lays matching `state` elements over them and calls create, which draws
 * the medium, applies filters and starts the frame listener. From then on enterFrame reads the
 * variables for visibility and the active flag, while text and filters change only when setText or
 * applyFilters runs again. Many steps are virtual, so build must run after construction. dispose
 * sets a flag that the callbacks test, then stops the listener, tweens and action handlers.
 */
#include "menu/MenuItemBase.h"

#include <cmath>

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "rt/tween/Ease.h"
#include "rt/tween/Tween.h"

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;
using wrenfold::core::Utility;

namespace wrenfold::menu {

namespace {

constexpr const char* kTag = "MenuItemBase";

// One position shared by all items. Until a move is seen it lies so far away that an item fading
// by pointer distance stays at opacity 0 for ordinary distances.
rt::Point& lastPointer() {
    struct Pointer {
        rt::Point at{-1e9, -1e9};  // nowhere: no move seen yet
    };
    static rt::ClassState<Pointer> p;
    return p->at;
}
// Its address goes into the listener key, so every call of trackPointer registers under the same
// key, whichever item asks.
const int kPointerTrackerKey = 0;

// Without a runtime or a stage nothing is registered, and the pointer stays at its last known
// place.
void trackPointer() {
    auto* runtime = rt::Runtime::currentOrNull();
    auto stage = runtime ? runtime->stage() : nullptr;
    if (!stage) return;
    // Capture hears moves over any object, the target phase those over the bare stage.
    for (bool capture : {true, false})
        stage->addEventListener(
            rt::MouseEvent::MOUSE_MOVE, rt::listenerKey(&kPointerTrackerKey, "pointer"),
            [](rt::Event& e) {
                // Stored in stage coordinates, since items at different places share it;
                // enterFrame converts it to each item's own space.
                if (auto* m = dynamic_cast<rt::MouseEvent*>(&e)) lastPointer() = {m->stageX, m->stageY};
            },
            capture);
}

// The fallback stands in for empty text and for results that are not finite; a written "0" is kept
// as 0.
double number(const std::string& text, double fallback) {
    if (text.empty()) return fallback;
    double v = rt::parseNumber(text);
    return std::isfinite(v) ? v : fallback;
}

// Entries are neither trimmed nor dropped: "a,,b" gives "a", "" and "b", "a, b" gives "a" and "
// b", and an empty text gives one empty entry.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(',', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// The host must equal an entry exactly. While the variable is unset no list matches, so in
// checkStates `visibleOnHost` hides the item and `hideOnHost` shows it.
bool hostIn(const std::string& list) {
    if (!GameState::isSet("host")) return false;
    std::string host = GameState::getText("host");
    for (const auto& entry : splitList(list))
        if (entry == host) return true;
    return false;
}

}  // namespace

MenuItemBase::MenuItemBase(std::weak_ptr<MenuScreen> screen, rt::XmlNode data)
    : menuScreen_(std::move(screen)), myData_(std::move(data)) {}

MenuItemBase::~MenuItemBase() = default;

bool MenuItemBase::varEquals(const rt::Value& value, const std::string& text) {
    // Tested before the comparison, so that an unset variable does not match even an empty text,
    // such as that of a `state` without `varValue`.
    if (value.isNullish()) return false;
    return GameState::equals(value, rt::Value(text));
}

bool MenuItemBase::varEquals(const rt::Value& value, double n) {
    if (value.isNullish()) return false;
    return GameState::equals(value, rt::Value(n));
}

// Only the low 24 bits are kept: "0x1FF0000" becomes 0xFF0000.
uint32_t MenuItemBase::parseColor(const std::string& text) {
    double v = rt::parseNumber(text);
    if (!std::isfinite(v)) return 0;
    // Wrapped modulo 2^32 as every number made an integer: a number too large for any integer type
    // is a colour too.
    return rt::Value(v).toUint() & 0xFFFFFF;
}

rt::Point MenuItemBase::pointerPosition() { return lastPointer(); }

// Turns a backslash followed by "n" into one line break, so the four characters a, \, n, b become
// three. Any other backslash, also one at the very end, is copied as it is.
std::string MenuItemBase::fixXMLNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Must be called on an object already owned by a shared_ptr, as make does: create uses
// shared_from_this for its tweens, and virtual calls made from the constructor would not reach a
// derived type. The medium and the values come first because create reads them.
void MenuItemBase::build() {
    medium_ = myData_.attr("medium");
    getDefaultValues();
    create();
    itemActions_.add("updateFilters", rt::bound(this, [](MenuItemBase& item) {
                         if (!item.disposed_) item.updateFilters();
                     }));
    emulatedMouse_ = core::DataXML::getConfig("mouseEmulation").attr("enabled") == "true";
}

// The order matters: the item's own attributes are the ground, and matching states overwrite them.
void MenuItemBase::getDefaultValues() {
    pullValuesFromNode(myData_);
    checkForStateOverrides();
}

// Writes only what the node names, so a state that gives just `color` leaves action, text and the
// rest as the item set them.
void MenuItemBase::pullValuesFromNode(const rt::XmlNode& node) {
    if (node.hasAttr("action")) myAction_ = node.attr("action");
    if (node.hasAttr("color")) myColor_ = node.attr("color");
    if (node.hasAttr("rollover")) myRolloverColor_ = node.attr("rollover");
    if (node.hasAttr("text")) myText_ = node.attr("text");
    if (node.hasAttr("alpha")) myAlpha_ = number(node.attr("alpha"), myAlpha_);
    // Font, alignment and size always come from the item itself, also under a state.
    if (myData_.hasAttr("font")) myFont_ = myData_.attr("font");
    if (myData_.hasAttr("align")) myAlign_ = myData_.attr("align");
    if (myData_.hasAttr("fontsize")) myFontSize_ = myData_.attr("fontsize");
}

// A state without `varName` tests the item's own variable. Every matching state is applied in
// document order: if the first sets color and text and the second only color, the item gets the
// first one's text and the second one's color.
void MenuItemBase::checkForStateOverrides() {
    for (const auto& state : myData_.children("state")) {
        std::string var = state.hasAttr("varName") ? state.attr("varName") : myData_.attr("varName");
        if (varEquals(GameState::get(var), state.attr("varValue"))) pullValuesFromNode(state);
    }
}

std::shared_ptr<rt::BitmapData> MenuItemBase::lookUpPicture() const {
    auto find = [](const std::string& name) -> std::shared_ptr<rt::BitmapData> {
        if (name.empty()) return nullptr;
        try {
            // An exception here counts as "not found", so the search goes on with the next
            // attribute instead of ending the build of the menu.
            return AssetLibrary::getBitmap(name);
        } catch (const std::exception& e) {
            rt::logWarning(kTag, "asset " + name + " is not a picture: " + e.what());
            return nullptr;
        }
    };
    if (myData_.hasAttr("id"))
        if (auto p = find(Utility::replaceText(myData_.attr("id")))) return p;
    if (auto p = find(myData_.attr("src"))) return p;
    return find(myData_.attr("source"));
}

// Later calls reuse the same bitmap object, which keeps its place among the children. A null
// picture hides it rather than removing it.
void MenuItemBase::showPicture(const std::shared_ptr<rt::BitmapData>& picture) {
    if (!bitmapSprite_) {
        bitmapSprite_ = std::make_shared<rt::Bitmap>(picture, rt::PixelSnapping::Auto, true);
        addChild(bitmapSprite_);
    } else {
        bitmapSprite_->setBitmapData(picture);
    }
    bitmapSprite_->setVisible(picture != nullptr);
}

void MenuItemBase::create() {
    if (myData_.attr("animation") == "pulse") fadeOutLoop();
    if (medium_ == "swf") {
        std::shared_ptr<rt::DisplayObject> clip;
        try {
            clip = AssetLibrary::getMovieClip(myData_.attr("id"));
        } catch (const std::exception& e) {
            rt::logWarning(kTag, std::string("clip ") + myData_.attr("id") + ": " + e.what());
        }
        if (clip) {
            addChildAt(clip, 0);
        } else {
            rt::logWarning(kTag, "no clip " + myData_.attr("id") + "; the item shows nothing");
        }
    }
    if (medium_ == "text") {
        // Must come before createText, which turns the children's mouse input on again for
        // selectable text.
        setMouseChildren(false);
        createText();
    }
    if (medium_ == "bitmap") {
        auto picture = lookUpPicture();
        if (!picture) {
            rt::logWarning(kTag, "no picture for " + myData_.attr("id") + myData_.attr("src") +
                                     myData_.attr("source") + "; the item stays empty");
            // Leaving here skips scale, filters, opacity, the frame listener and the first state
            // check, so create sets up no further work for an item without its picture.
            return;
        }
        showPicture(picture);
    }
    double w = number(myData_.attr("width"), 0), h = number(myData_.attr("height"), 0);
    if (medium_ == "rect") {
        // Filled at opacity 0: the rectangle gives the item an extent while nothing of it is seen.
        graphics().beginFill(0, 0);
        graphics().drawRect(0, 0, w, h);
        graphics().endFill();
    } else if (medium_ == "rectFilled") {
        graphics().beginFill(parseColor(myColor_), 1);
        graphics().drawRect(0, 0, w, h);
        graphics().endFill();
    }
    if (myData_.hasAttr("scaleX")) setScaleX(number(myData_.attr("scaleX"), 1));
    if (myData_.hasAttr("scaleY")) setScaleY(number(myData_.attr("scaleY"), 1));
    applyFilters();
    for (const auto& interaction : myData_.children("interaction")) {
        if (interaction.attr("type") == "alphaMouse") interactionAlphaMouse_ = true;
        interactionAlphaMouseDistance_ = number(interaction.attr("distance"), 100);
    }
    if (interactionAlphaMouse_) trackPointer();
    if (myData_.hasAttr("fadeInAfter")) {
        // Starts invisible and fades to full opacity; `fadeInAfter` is the delay before the fade,
        // not its length. The `alpha` attribute is used only in the other branch.
        setAlpha(0);
        rt::Tween::to(shared_from_this(), 1,
                      {.props = {{"alpha", 1.0}},
                       .delay = number(myData_.attr("fadeInAfter"), 0),
                       .ease = rt::ease::cubicOut});
    } else {
        setAlpha(number(myData_.attr("alpha"), 1));
    }
    startEnterFrame();
    // Run at once so that an item its variables hide does not have to wait for the first frame
    // event to disappear.
    checkStates();
}

// The flag keeps a second call from registering again, and a disposed item cannot be started anew.
// The listener calls the virtual enterFrame, so a derived type's version runs.
void MenuItemBase::startEnterFrame() {
    if (listening_ || disposed_) return;
    listening_ = true;
    rt::listen(*this, rt::Event::ENTER_FRAME, this, "enterFrame", [](MenuItemBase& self, rt::Event&) {
        if (!self.disposed_) self.enterFrame();
    });
}

void MenuItemBase::stopEnterFrame() {
    if (!listening_) return;
    listening_ = false;
    rt::unlisten(*this, rt::Event::ENTER_FRAME, this, "enterFrame");
}

// Repeated calls do nothing. The flag is set first, so a callback that still arrives during or
// after the teardown finds it and returns; without that check the two pulse functions would go on
// starting each other.
void MenuItemBase::dispose() {
    if (disposed_) return;
    disposed_ = true;
    stopEnterFrame();
    rt::Tween::killTweensOf(this);
    itemActions_.clear();
}

// One half of the pulse: opacity goes to 0.2, then fadeInLoop takes it back to 1 and calls this
// again, until the item is disposed.
void MenuItemBase::fadeOutLoop() {
    if (disposed_) return;
    rt::Tween::to(shared_from_this(), 0.5,
                  {.props = {{"alpha", 0.2}}, .onComplete = rt::bound(this, &MenuItemBase::fadeInLoop)});
}

void MenuItemBase::fadeInLoop() {
    if (disposed_) return;
    rt::Tween::to(shared_from_this(), 0.5,
                  {.props = {{"alpha", 1.0}}, .onComplete = rt::bound(this, &MenuItemBase::fadeOutLoop)});
}

// Builds the shadow in layers, each overwriting only the attributes it names: defaults, the filter
// itself, its `rollover` child if asked for, then every `stateModifier` whose variable matches. A
// value that is no number falls back to the default, not to the layer below: strength "4" in the
// filter and "abc" in a modifier gives 2. Variables are read only during this call, so a later
// change shows once the filters are built again.
std::shared_ptr<rt::DropShadowFilter> MenuItemBase::getBitmapFilter(const rt::XmlNode& filter,
                                                                    bool rollover) {
    if (filter.attr("type") != "dropShadow") return nullptr;
    auto shadow = std::make_shared<rt::DropShadowFilter>(0, 45, 0, 1, 5, 5, 2, 3, false, false);
    auto apply = [&](const rt::XmlNode& n) {
        if (n.hasAttr("distance")) shadow->distance = number(n.attr("distance"), 0);
        if (n.hasAttr("angle")) shadow->angle = number(n.attr("angle"), 45);
        if (n.hasAttr("color")) shadow->color = parseColor(Utility::replaceText(n.attr("color")));
        if (n.hasAttr("alpha")) shadow->alpha = number(n.attr("alpha"), 1);
        if (n.hasAttr("blurX")) shadow->blurX = number(n.attr("blurX"), 5);
        if (n.hasAttr("blurY")) shadow->blurY = number(n.attr("blurY"), 5);
        if (n.hasAttr("strength")) shadow->strength = number(n.attr("strength"), 2);
        if (n.hasAttr("quality")) shadow->quality = static_cast<int>(number(n.attr("quality"), 3));
        if (n.hasAttr("inner")) shadow->inner = n.attr("inner") == "true";
        if (n.hasAttr("knockout")) shadow->knockout = n.attr("knockout") == "true";
    };
    apply(filter);
    if (rollover)
        if (auto over = filter.child("rollover")) apply(over);
    for (const auto& modifier : filter.children("stateModifier"))
        if (varEquals(GameState::get(modifier.attr("varName")), modifier.attr("varValue"))) apply(modifier);
    return shadow;
}

// An item without `filter` elements returns early and keeps whatever filters it has. Filters of an
// unsupported type yield null and are left out.
void MenuItemBase::applyFilters() {
    auto filters = myData_.children("filter");
    if (filters.empty()) return;
    myFilters_.clear();
    for (const auto& f : filters)
        if (auto shadow = getBitmapFilter(f)) myFilters_.push_back(shadow);
    setFilters(myFilters_);
}

// Parsed on first use and then kept, because checkStates needs it every frame; changes to the
// item's data after that are not seen here.
const MenuItemBase::StateAttributes& MenuItemBase::stateAttributes() {
    if (states_.parsed) return states_;
    states_.parsed = true;
    states_.hasVisibleOnHost = myData_.hasAttr("visibleOnHost");
    states_.visibleOnHost = myData_.attr("visibleOnHost");
    states_.hasHideOnHost = myData_.hasAttr("hideOnHost");
    states_.hideOnHost = myData_.attr("hideOnHost");
    // "!muted" becomes the name "muted" with the reversed flag set. A lone "!" leaves an empty
    // name, which is why checkStates tests the flag as well as the name.
    auto split = [](std::string var, std::string& name, bool& reversed) {
        reversed = !var.empty() && var[0] == '!';
        name = reversed ? var.substr(1) : std::move(var);
    };
    split(myData_.attr("visibleVar"), states_.visibleVar, states_.visibleReversed);
    split(myData_.attr("enableVar"), states_.enableVar, states_.enableReversed);
    return states_;
}

// The rules run in order and a later one wins: `visibleOnHost`, `hideOnHost`, then `visibleVar`. A
// variable that is neither on nor off leaves the visibility as it stands. With "!muted", a value
// of "true" hides the item and "false" shows it.
void MenuItemBase::checkStates() {
    const StateAttributes& s = stateAttributes();
    if (s.hasVisibleOnHost) setVisible(hostIn(s.visibleOnHost));
    if (s.hasHideOnHost) setVisible(!hostIn(s.hideOnHost));
    if (!s.visibleVar.empty() || s.visibleReversed) {
        rt::Value v = GameState::get(s.visibleVar);
        bool off = varEquals(v, "false") || varEquals(v, 0.0);
        bool on = varEquals(v, "true") || varEquals(v, 1.0);
        if (off)
            setVisible(s.visibleReversed);
        else if (on)
            setVisible(!s.visibleReversed);
    }
    if (!s.enableVar.empty() || s.enableReversed) {
        rt::Value v = GameState::get(s.enableVar);
        // Unlike `visibleVar`, only the texts "true" and "false" count here; a number, a Boolean
        // or an unset variable leaves the active flag unchanged.
        if (v.isString() && v.asString() == "false")
            active_ = s.enableReversed;
        else if (v.isString() && v.asString() == "true")
            active_ = !s.enableReversed;
    }
}

void MenuItemBase::enterFrame() {
    if (interactionAlphaMouse_) {
        rt::Point local = globalToLocal(pointerPosition());
        // The width includes the scale while the local point does not, so dividing brings the
        // centre into the same units. A scale of 0 is taken as 1 to avoid dividing by zero.
        double cx = width() / 2 / (scaleX() == 0 ? 1 : scaleX()),
               cy = height() / 2 / (scaleY() == 0 ? 1 : scaleY());
        double d = std::hypot(local.x - cx, local.y - cy);
        double D = interactionAlphaMouseDistance_;
        // Full opacity within a third of the distance, then a linear fall. With D = 120, d = 40
        // gives 1, d = 70 gives 1 - 30/60 = 0.5 and d = 100 gives 0; d = 110 comes out negative,
        // which the next line clamps to 0.
        double a = d < D / 3 ? 1 : d < D ? 1 - (d - D / 3) / (D / 2) : 0;
        setAlpha(a < 0 ? 0 : a);
    }
    checkStates();
}

void MenuItemBase::createText() {
    if (textField_ && textField_->parent()) removeChild(textField_);
    textField_ = rt::TextField::create();
    // The new field is still empty, so the record of the shown text is cleared; otherwise setText
    // could take the text for already shown and leave the field blank.
    hasLastText_ = false;
    textField_->setEmbedFonts(myData_.attr("embedFont") != "false");
    // Read again so that a rebuilt field follows the states that match now.
    getDefaultValues();
    myFont_ = Utility::replaceText(myFont_);
    rt::TextFormat format(myFont_, number(Utility::replaceText(myFontSize_), 10),
                          parseColor(Utility::replaceText(myColor_)));
    format.align = rt::TextFormat::alignFromString(Utility::replaceText(myAlign_));
    if (myData_.attr("bold") == "true") format.bold = true;
    if (myData_.hasAttr("leading")) format.leading = number(myData_.attr("leading"), 0);
    textField_->setDefaultTextFormat(format);
    bool selectable = myData_.attr("selectable") == "true";
    textField_->setSelectable(selectable);
    if (selectable) setMouseChildren(true);
    textField_->setMultiline(true);
    textField_->setWordWrap(true);
    textField_->setWidth(number(myData_.attr("width"), 0));
    textField_->setHeight(number(myData_.attr("height"), 0));
    setText();
    addChildAt(textField_, 0);
}

// setText may skip this call while the variables, `myText_` and the translators are unchanged, so
// an override that depends on anything else would not be noticed.
std::string MenuItemBase::getBaseText() { return Utility::replaceText(myText_); }

void MenuItemBase::setText() {
    // The text comes from the item's own text, the game's variables and the translating services:
    // while none of them changed, the text shown is still the one.
    auto translator = externalAPIs::ExternalAPIManager::REFERENCE;
    // Taken before the text is worked out: should that work change a variable, the stored revision
    // is already old and the next call computes the text again.
    TextInputs inputs{GameState::revision(), translator.get(), translator ? translator->apiList().size() : 0};
    if (hasLastText_ && textField_ && inputs == textInputs_ && textSource_ == myText_) return;
    std::string text = getBaseText();
    if (GameState::getText("skipTranslations") != "true") {
        auto api = externalAPIs::ExternalAPIManager::REFERENCE;
        if (!api) api = externalAPIs::ExternalAPIManager::create();
        // Substituted a second time because the translation may itself contain variables.
        text = Utility::replaceText(api->translateText(text));
    }
    text = fixXMLNewlines(text);
    // Leaves before the inputs are recorded, so a field created later still gets its text.
    if (!textField_) return;
    textInputs_ = inputs;
    textSource_ = myText_;
    // The inputs changed but the result did not: they are already recorded above, and the field is
    // spared a new layout.
    if (hasLastText_ && text == lastText_) return;
    textField_->setText(text);
    lastText_ = text;
    hasLastText_ = true;
    double h = number(myData_.attr("height"), 0);
    if (GameState::getText("skipTextResize") == "true") {
        // Centres the text at its present size: height 40 and text height 20 give y = 9.
        textField_->setY((h - textField_->textHeight()) / 2 - 1);
        return;
    }
    sizeText();
}

// Needs an existing text field. Starting from the item's font size, it goes down by 1 until the
// text fits both ways. A size below 3 is never applied: from 10 the last one tried is 3, and text
// still too large then stays at that size.
void MenuItemBase::sizeText() {
    double w = std::trunc(number(myData_.attr("width"), 0)),
           h = std::trunc(number(myData_.attr("height"), 0));
    double size = number(Utility::replaceText(myFontSize_), 10);
    while (textField_->textWidth() > w || textField_->textHeight() > h) {
        size -= 1;
        if (size < 3) break;
        rt::TextFormat f;
        f.size = size;
        textField_->setTextFormat(f);
    }
    textField_->setHeight(h + 4);
    // Measured after the shrinking, since the text height depends on the final size. Text taller
    // than the item gets a negative y: height 20 and text height 30 give -6.
    textField_->setY((h - textField_->textHeight()) / 2 - 1);
}

void MenuItemBase::readNumber(const rt::XmlNode& node, const char* name, double& into) {
    if (!node.hasAttr(name)) return;
    double v = rt::parseNumber(node.attr(name));
    if (std::isfinite(v)) into = v;
}

}  // namespace wrenfold::menu
