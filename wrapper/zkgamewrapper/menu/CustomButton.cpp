/*
 * Adds pointer behaviour to a menu item: rollover looks, and actions dispatched on release. While
 * the button is on the stage, two stage listeners record presses in pressed_, and buttonClick
 * consumes that flag before it runs the action text. Rolling over or out changes the text colour
 * and rebuilds the filters, with mouseIsOver choosing the variant.
 */
#include "zkgamewrapper/menu/CustomButton.h"

#include <utility>

#include "assets/ActionManager.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/menu/MenuNumbers.h"
#include "zkgamewrapper/menu/MenuScreen.h"

namespace brindlecove::zkgamewrapper::menu {

std::shared_ptr<CustomButton> CustomButton::create(std::weak_ptr<MenuScreen> screen, rt::XmlNode itemElement) {
    auto button = std::make_shared<CustomButton>(std::move(screen), std::move(itemElement));
    button->create();
    return button;
}

void CustomButton::create() {
    // The base builds the visuals first. Its call to applyFilters lands in the override below,
    // with mouseIsOver still false, so a button starts in its normal look.
    MenuItemBase::create();
    rt::listen(*this, rt::MouseEvent::ROLL_OVER, this, &CustomButton::buttonOver);
    rt::listen(*this, rt::MouseEvent::ROLL_OUT, this, &CustomButton::buttonOut);
    rt::listen(*this, rt::MouseEvent::MOUSE_UP, this, &CustomButton::buttonClick);
    rt::listen(*this, rt::Event::ADDED_TO_STAGE, this, &CustomButton::onAddedToStage);
    rt::listen(*this, rt::Event::REMOVED_FROM_STAGE, this, &CustomButton::onRemovedFromStage);
    setButtonMode(true);
    setUseHandCursor(true);
    setTabEnabled(false);
}

void CustomButton::applyFilters() {
    auto filters = myData_.children("filter");
    // Without filter elements the current filters are left alone; otherwise the list is emptied
    // first, or each rollover would stack more shadows.
    if (filters.empty()) return;
    myFilters_.clear();
    for (const auto& f : filters) {
        if (auto shadow = getBitmapFilter(f, mouseIsOver)) myFilters_.push_back(shadow);
    }
    setFilters(myFilters_);
}

void CustomButton::setTextColor(const std::string& colorText) {
    if (!textField_) return;
    const uint32_t color = colorOf(colorText);
    rt::TextFormat whole;
    whole.color = color;
    // Recolours the text already shown; the default format below covers text set afterwards. Both
    // are needed for a later setText to keep the current colour.
    textField_->setTextFormat(whole);
    rt::TextFormat later = textField_->defaultTextFormat();
    later.color = color;
    textField_->setDefaultTextFormat(later);
}

void CustomButton::buttonOver() {
    mouseIsOver = true;
    if (medium_ == "text") setTextColor(myRolloverColor_);
    applyFilters();
}

void CustomButton::buttonPress() { pressed_ = true; }

void CustomButton::stagePress(rt::MouseEvent& event) {
    // Presses on other objects are left to buttonPress; this one answers when the stage itself is
    // the target.
    if (event.target() == stage()) pressed_ = true;
}

void CustomButton::onAddedToStage() {
    // Clears a press left from an earlier stay on the stage, so it cannot count for this one.
    pressed_ = false;
    // Presses are heard on the way down from the stage, before any target acts on them, and on the
    // stage itself when nothing lies under the pointer: a press anywhere counts, except the one
    // whose own handling put this button up.
    if (auto s = stage()) {
        rt::listen(*s, rt::MouseEvent::MOUSE_DOWN, this, &CustomButton::buttonPress, true);
        rt::listen(*s, rt::MouseEvent::MOUSE_DOWN, this, &CustomButton::stagePress);
    }
}

void CustomButton::onRemovedFromStage() {
    pressed_ = false;
    if (auto s = stage()) {
        // The arguments mirror those in onAddedToStage, capture flag included, so that both
        // registrations are taken back.
        rt::unlisten(*s, rt::MouseEvent::MOUSE_DOWN, this, &CustomButton::buttonPress, true);
        rt::unlisten(*s, rt::MouseEvent::MOUSE_DOWN, this, &CustomButton::stagePress);
    }
}

void CustomButton::buttonOut() {
    mouseIsOver = false;
    if (medium_ == "text") setTextColor(myColor_);
    applyFilters();
}

void CustomButton::buttonClick(rt::MouseEvent& event) {
    // Reads and clears the flag in one step: one recorded press allows one release to act, and a
    // second release without a new press does nothing.
    if (!std::exchange(pressed_, false)) return;
    // Copies: a piece may dispose this button's screen (a "showMenu" of its own overlay), and the
    // pieces after it still run.
    const std::string actions = myAction_;
    auto screen = screen_.lock();
    // If the screen is already gone the name is empty and "showMenu" stays as it is.
    const std::string overlayName = screen ? screen->parentMenuName : std::string();
    size_t start = 0;
    while (true) {
        const size_t at = actions.find(';', start);
        // Placeholders are filled per piece, after the split, so a ";" inside a filled-in value
        // does not create another piece.
        std::string piece = GameConfig::replaceText(
            actions.substr(start, at == std::string::npos ? std::string::npos : at - start));
        // With the overlay "Shop", the action "a;showMenu" dispatches "a" and then "showMenuShop".
        // The 8 is the length of "showMenu".
        if (auto menu = piece.find("showMenu"); menu != std::string::npos)
            piece.replace(menu, 8, "showMenu" + overlayName);
        assets::ActionManager::doAction(piece);
        // The test comes after the dispatch, so the last piece runs too. For "a;" that last piece
        // is empty and is still dispatched, as is an empty action.
        if (at == std::string::npos) break;
        start = at + 1;
    }
    event.stopImmediatePropagation();
}

}  // namespace brindlecove::zkgamewrapper::menu
