/*
 * Gives a menu item its hover look and runs its actions on a click, for the real mouse and for an
 * emulated cursor. Real pointer events reach buttonOver(), buttonOut() and buttonClick() through
 * listeners. The emulated cursor is polled in checkStates(), which calls the same hover methods,
 * and its clicks arrive through registerClick(). Both ways share mouseIsOver_, from which the text
 * colour and the filters are chosen.
 */
#include "menu/CustomButton.h"

#include <cmath>

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/MouseEmulator.h"
#include "core/Utility.h"
#include "rt/core/Listen.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/core/Log.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"

using wrenfold::core::ActionManager;
using wrenfold::core::Utility;

namespace wrenfold::menu {

void CustomButton::create() {
    MenuItemBase::create();
    // A disposed button answers no pointer.
    auto unlessDisposed = [](void (CustomButton::*member)()) {
        return [member](CustomButton& self, rt::Event&) {
            if (!self.disposed()) (self.*member)();
        };
    };
    rt::listen(*this, rt::MouseEvent::ROLL_OVER, this, "buttonOver", unlessDisposed(&CustomButton::buttonOver));
    rt::listen(*this, rt::MouseEvent::ROLL_OUT, this, "buttonOut", unlessDisposed(&CustomButton::buttonOut));
    // The click is the release of the mouse over the button, wherever the press began.
    rt::listen(*this, rt::MouseEvent::MOUSE_UP, this, "buttonClick", unlessDisposed(&CustomButton::buttonClick));
    setButtonMode(true);
    setUseHandCursor(true);
    startEnterFrame();
    checkStates();
}

void CustomButton::setTextColor(const std::string& colorText) {
    if (!textField_) return;
    rt::TextFormat f;
    f.color = parseColor(Utility::replaceText(colorText));
    textField_->setTextFormat(f);
    // The first format recolours the characters already there; the default format covers text set
    // later. It is read, changed and written back so that its font and size survive.
    rt::TextFormat d = textField_->defaultTextFormat();
    d.color = f.color;
    textField_->setDefaultTextFormat(d);
}

void CustomButton::buttonOver() {
    // Recorded even for an inactive button, so checkStates() sees the pointer as already over it
    // and does not repeat the call each time.
    mouseIsOver_ = true;
    if (!active_) return;
    if (myData_.attr("disableSound") != "true") ActionManager::doAction("mouseOverSound");
    if (medium_ == "text") setTextColor(myRolloverColor_);
    auto rollover = myData_.child("rollover");
    if (rollover && rollover.hasAttr("alpha")) setAlpha(Utility::calculateValue(rollover.attr("alpha")));
    if (medium_ == "bitmap" && myData_.hasAttr("overSource")) {
        std::shared_ptr<rt::BitmapData> over;
        try {
            over = core::AssetLibrary::getBitmap(myData_.attr("overSource"));
        } catch (const std::exception&) {
        }
        showPicture(over);
    }
    applyFilters();
}

// Does not ask for active_, so a button switched off under the pointer still loses its hover look.
void CustomButton::buttonOut() {
    mouseIsOver_ = false;
    if (medium_ == "text") setTextColor(myColor_);
    if (medium_ == "bitmap" && myData_.hasAttr("overSource")) showPicture(lookUpPicture());
    setAlpha(myAlpha_);
    applyFilters();
}

// "a;b" runs "a", then "b". Empty pieces are passed on as well: "a;" runs "a" and then an empty
// action.
void CustomButton::runActions(const std::string& actions) {
    size_t start = 0;
    while (true) {
        size_t at = actions.find(';', start);
        ActionManager::doAction(
            actions.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return;
        start = at + 1;
    }
}

void CustomButton::buttonClick() {
    // The sound comes before the active_ test, so an inactive button still clicks audibly but runs
    // nothing.
    if (myData_.attr("disableSound") != "true") ActionManager::doAction("buttonClickSound");
    if (!active_) return;
    // Keep this item alive while its action replaces the screen it stands on.
    auto keep = shared_from_this();
    runActions(myAction_);
    // Unlike the main action, this one is handed over whole, without splitting at ";".
    if (myData_.hasAttr("action2")) ActionManager::doAction(myData_.attr("action2"));
}

void CustomButton::applyFilters() {
    auto filters = myData_.children("filter");
    // With no filter entries the filters already on the button stay untouched.
    if (filters.empty()) return;
    // The list is rebuilt on each call because the hover state decides which form of a filter is
    // wanted; entries that yield none are skipped.
    myFilters_.clear();
    for (const auto& f : filters)
        if (auto shadow = getBitmapFilter(f, mouseIsOver_ && active_)) myFilters_.push_back(shadow);
    setFilters(myFilters_);
}

bool CustomButton::boxHolds(const rt::XmlNode& item, double x, double y) {
    double bx = rt::parseNumber(item.attr("x")), by = rt::parseNumber(item.attr("y"));
    double bw = rt::parseNumber(item.attr("width")), bh = rt::parseNumber(item.attr("height"));
    // With x 10 and width 100, the positions 10 and 110 are outside and 11 is inside. A side that
    // parses to NaN fails its comparisons, so such a box holds no point.
    return x > bx && x < bx + bw && y > by && y < by + bh;
}

void CustomButton::checkStates() {
    MenuItemBase::checkStates();
    if (medium_ == "text") setText();
    if (!emulatedMouse_) return;
    auto emulator = core::MouseEmulator::engaged();
    if (!emulator) {
        // Switched off while over this button: the cursor's hover ends with it.
        if (emulatedHover_ && mouseIsOver_) buttonOut();
        emulatedHover_ = false;
        return;
    }
    // A button that is not seen takes no hover, so it cannot hold the Enter key for what lies under it.
    bool over = isVisible(*this) && cursorInBox(emulator->xPos(), emulator->yPos());
    // Acts only when the cursor enters or leaves, by comparing with mouseIsOver_; while it rests
    // on the button neither branch runs.
    if (over && !mouseIsOver_) {
        emulator->setActiveButton(std::dynamic_pointer_cast<EmulatedMouseClickInterface>(shared_from_this()));
        buttonOver();
        emulatedHover_ = true;
    } else if (!over && mouseIsOver_) {
        emulator->releaseActiveButton(this);
        buttonOut();
        emulatedHover_ = false;
    }
}

std::vector<ImageExport> CustomButton::exportPNG() {
    int w = static_cast<int>(rt::parseNumber(myData_.attr("width")));
    int h = static_cast<int>(rt::parseNumber(myData_.attr("height")));
    if (!(w >= 1 && h >= 1)) return {};
    // Each call draws into a new bitmap, so the normal picture is not changed by the recolouring
    // that follows.
    auto picture = [&] {
        auto pixels = std::make_shared<rt::BitmapData>(w, h, true, 0);
        pixels->draw(*this);
        return pixels;
    };
    ImageExport normal{myData_.attr("src"), picture()};
    if (medium_ == "text") setTextColor(myRolloverColor_);
    ImageExport over{myData_.attr("srcOver"), picture()};
    // Puts back the colour that fits the present hover state, so exporting leaves no trace on the
    // screen.
    if (medium_ == "text") setTextColor(mouseIsOver_ && active_ ? myRolloverColor_ : myColor_);
    return {normal, over};
}

// Climbs the parent chain, since a visible button inside a hidden or fully transparent container
// cannot be seen.
bool CustomButton::isVisible(const rt::DisplayObject& object) {
    if (!object.visible() || object.alpha() == 0) return false;
    auto parent = object.parent();
    return parent ? isVisible(*parent) : true;
}

// Returns true only when the click was taken; a hidden, missed or inactive button returns false
// and runs no action.
bool CustomButton::registerClick(double x, double y) {
    if (!isVisible(*this)) return false;
    if (!cursorInBox(x, y)) return false;
    if (!active_ || !visible()) return false;
    auto keep = shared_from_this();  // the click may replace the screen that holds this button
    buttonClick();
    if (emulatedMouse_) {
        // Forgetting the hover makes the next checkStates() treat a cursor still over the button
        // as a new arrival, which registers the button with the emulator again.
        mouseIsOver_ = false;
        if (auto emulator = core::MouseEmulator::REFERENCE.lock()) emulator->releaseActiveButton(this);
    }
    return true;
}

}  // namespace wrenfold::menu
