/*
 * Builds the visual content of a menu item from its XML node. create first copies attributes into
 * the my... fields, then draws according to the medium, and last applies scale, filters and alpha.
 * Text passes through setText, which fills placeholders, converts newline marks and centres the
 * field vertically. Subclasses hook in through the overridable create and applyFilters, using
 * getBitmapFilter for the shadows.
 */
#include "zkgamewrapper/menu/MenuItemBase.h"

#include "assets/AssetLibrary.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/menu/MenuNumbers.h"

namespace brindlecove::zkgamewrapper::menu {
namespace {
constexpr const char* kTag = "OverlayMenu";
// The one face of the overlay menus, whatever an item's font attribute says.
constexpr const char* kFace = "Cooper Black";
}  // namespace

std::shared_ptr<MenuItemBase> MenuItemBase::create(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement) {
    auto item = std::make_shared<MenuItemBase>(std::move(screen), std::move(itemElement));
    // Runs after construction, when virtual calls such as applyFilters already reach a subclass's
    // version.
    item->create();
    return item;
}

MenuItemBase::MenuItemBase(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement)
    : screen_(std::move(screen)), myData_(std::move(itemElement)) {}

void MenuItemBase::getDefaultValues() { pullValuesFromNode(myData_); }

// An attribute that is absent leaves its field as it was, so the fields' initial values act as
// defaults.
void MenuItemBase::pullValuesFromNode(const rt::XmlNode& node) {
    if (node.hasAttr("action")) myAction_ = node.attr("action");
    if (node.hasAttr("color")) myColor_ = node.attr("color");
    if (node.hasAttr("rollover")) myRolloverColor_ = node.attr("rollover");
    if (node.hasAttr("text")) myText_ = node.attr("text");
    if (node.hasAttr("alpha")) myAlpha_ = textNumber(node.attr("alpha"), 1);
    if (node.hasAttr("align")) myAlign_ = node.attr("align");
    if (node.hasAttr("fontsize")) myFontSize_ = node.attr("fontsize");
    myFont_ = kFace;
}

void MenuItemBase::create() {
    // Must come first: the text and filled-rectangle branches and the final setAlpha read the
    // fields it sets.
    getDefaultValues();
    // A medium that matches no branch draws nothing, but scale, filters and alpha are still
    // applied.
    medium_ = myData_.attr("medium");
    const double width = attrNumber(myData_, "width", 0), height = attrNumber(myData_, "height", 0);
    if (medium_ == "text") {
        createText();
    } else if (medium_ == "bitmap") {
        const std::string source = myData_.attr("source");
        // A missing picture costs a warning, not the item: it stays in the menu without content.
        if (auto picture = assets::AssetLibrary::getBitmapData(source)) {
            addChild(std::make_shared<rt::Bitmap>(picture, rt::PixelSnapping::Auto, true));
        } else {
            rt::logWarning(kTag, "no picture \"" + source + "\" in the overlay assets; the item stays empty");
        }
    } else if (medium_ == "rect") {
        // Invisible, and still the tap area of a button.
        graphics().beginFill(0, 0);
        // An absent width or height counts as 0, which leaves a button of this medium without a
        // tap area.
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
    } else if (medium_ == "rectFilled") {
        graphics().beginFill(colorOf(myColor_), 1);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
    }
    if (myData_.hasAttr("scaleX")) setScaleX(attrNumber(myData_, "scaleX", 1));
    if (myData_.hasAttr("scaleY")) setScaleY(attrNumber(myData_, "scaleY", 1));
    // Virtual, so a subclass can choose its own filter variant already during creation.
    applyFilters();
    setAlpha(myAlpha_);
}

std::shared_ptr<rt::DropShadowFilter> MenuItemBase::getBitmapFilter(const rt::XmlNode& filter, bool rollover) {
    // Other filter types yield null, and both applyFilters versions skip a null result.
    if (filter.attr("type") != "dropShadow") return nullptr;
    auto shadow = std::make_shared<rt::DropShadowFilter>(0, 45, 0, 1, 5, 5, 2, 3, false, false);
    shadow->color = colorOf(filter.attr("color"));  // read every time; absent is black
    // Lays one node's attributes over the shadow built so far: a missing number falls back to the
    // current value. That lets the same lambda serve the filter and then its rollover child.
    auto apply = [&shadow](const rt::XmlNode& n) {
        if (n.hasAttr("color")) shadow->color = colorOf(n.attr("color"));
        shadow->distance = attrNumber(n, "distance", shadow->distance);
        shadow->angle = attrNumber(n, "angle", shadow->angle);
        shadow->alpha = attrNumber(n, "alpha", shadow->alpha);
        shadow->blurX = attrNumber(n, "blurX", shadow->blurX);
        shadow->blurY = attrNumber(n, "blurY", shadow->blurY);
        shadow->strength = attrNumber(n, "strength", shadow->strength);
        // The cast drops the fraction, so a quality of 2.7 becomes 2.
        shadow->quality = static_cast<int>(attrNumber(n, "quality", shadow->quality));
    };
    apply(filter);
    if (rollover) {
        // Applied second, so it overrides just what it names. A filter with blurX 8 and a rollover
        // child with distance 4 gives blurX 8 in both states and distance 4 under the pointer.
        if (auto over = filter.child("rollover")) apply(over);
    }
    // inner and knockout are read by the original renderer but no value turns them on.
    shadow->inner = false;
    shadow->knockout = false;
    return shadow;
}

void MenuItemBase::applyFilters() {
    auto filters = myData_.children("filter");
    if (filters.empty()) return;
    myFilters_.clear();
    for (const auto& f : filters) {
        // A plain item has no pointer state, so it passes false and any rollover child is ignored.
        if (auto shadow = getBitmapFilter(f, false)) myFilters_.push_back(shadow);
    }
    // The whole list is handed over again, because the entries were rebuilt above.
    setFilters(myFilters_);
}

void MenuItemBase::createText() {
    textField_ = rt::TextField::create();
    // Embedded fonts are on unless the attribute is exactly "false".
    textField_->setEmbedFonts(myData_.attr("embedFont") != "false");
    rt::TextFormat format(kFace, textNumber(myFontSize_, 10), colorOf(myColor_));
    format.align = rt::TextFormat::alignFromString(myAlign_);
    if (myData_.attr("bold") == "true") format.bold = true;
    if (myData_.hasAttr("leading")) format.leading = attrNumber(myData_, "leading", 0);
    // Set before setText below, so that the first text already takes this format.
    textField_->setDefaultTextFormat(format);
    const bool selectable = myData_.attr("selectable") == "true";
    textField_->setSelectable(selectable);
    // An unselectable text lets the item itself take the pointer.
    if (!selectable) setMouseChildren(false);
    textField_->setMultiline(true);
    textField_->setWordWrap(true);
    textField_->setWidth(attrNumber(myData_, "width", 0));
    textField_->setHeight(attrNumber(myData_, "height", 0));
    // Comes after width, word wrap and format, since the text height it reads for centring depends
    // on them.
    setText();
    // Index 0 places the field behind any other children.
    addChildAt(textField_, 0);
}

std::string MenuItemBase::getBaseText() { return myText_; }

void MenuItemBase::setText() {
    // No field exists unless the medium is "text", so the call does nothing for the other media.
    if (!textField_) return;
    // Placeholders are filled before the newline conversion, so a newline mark inside a filled-in
    // value is converted as well.
    textField_->setText(fixXMLNewlines(GameConfig::replaceText(getBaseText())));
    const double height = attrNumber(myData_, "height", 0);
    // Centres the text in the item's height and lifts it by one: height 40 with a text height of
    // 18 gives (40 - 18) / 2 - 1 = 10. Text taller than the item gets a negative y, for example 20
    // and 30 give -6.
    textField_->setY((height - textField_->textHeight()) / 2 - 1);
}

std::string MenuItemBase::fixXMLNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Matches the two characters backslash and n, which an XML attribute can carry as plain
        // text. The bounds test comes before the look at the next character, and a lone backslash
        // at the end is copied unchanged.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            // Skips the "n", so the pair shrinks to one character.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace brindlecove::zkgamewrapper::menu
