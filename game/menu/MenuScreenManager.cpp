/*
 * Swaps the shown menu screen and, apart from that, warms up fonts for menus still to come. A swap
 * runs through renderMenu: it looks the menu up, writes the transition settings to GameState, ends
 * a running animation, pictures the old screen, disposes it and builds the new one, then hands
 * both pictures to the transition layer. That order matters, because the old picture needs an
 * undisposed screen and the helpers read the settings back from GameState. Entry and exit actions
 * may call renderMenu again from inside a swap, so the code checks after such calls whether its
 * screen is still the current one. Font warming keeps its own queue, worked off on frame events.
 */
#include "menu/MenuScreenManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "StatsManager.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "menu/MenuScreen.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "transitions/TransitionManager.h"

using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

namespace wrenfold::menu {

// Weak, so this global does not keep a manager alive; whoever needs one to last must hold the
// pointer create returned.
std::weak_ptr<MenuScreenManager> MenuScreenManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(MenuScreenManager::REFERENCE);

std::shared_ptr<MenuScreenManager> MenuScreenManager::create() { return create(core::DataXML::root()); }

std::shared_ptr<MenuScreenManager> MenuScreenManager::create(const rt::XmlNode& menuXml) {
    auto manager = std::make_shared<MenuScreenManager>();
    REFERENCE = manager;
    manager->menuXml_ = menuXml;
    // The prefix is read once, so a later change of menuAppend does not reach this manager. With
    // the prefix "b_", asking for "shop" looks for the id "b_shop".
    manager->prefix_ = GameState::isSet("menuAppend") ? GameState::getText("menuAppend") : std::string();
    manager->setVisible(false);
    if (GameState::getText("disableMenuTransitions") != "true") {
        auto layer = transitions::TransitionManager::create(0, 0, GameState::get("nativeGameWidth").toInt(),
                                                            GameState::get("nativeGameHeight").toInt());
        // The screen entered comes out from under the layer as soon as the animation ends.
        layer->addCompleteHandler(std::make_shared<std::function<void(rt::Event*)>>(
            rt::bound(manager, [](MenuScreenManager& self, rt::Event*) {
                // This acts on whichever screen is current when the animation ends, not on the one
                // it was started for, and there may be none.
                if (self.currentMenu_) self.currentMenu_->setVisible(true);
            })));
        manager->transitionLayer_ = layer;
        // The layer is the first child, and renderMenu inserts screens at index 0, which keeps it
        // above them.
        manager->addChild(layer);
    }
    return manager;
}

// Each menu is really shown, with its entry and exit actions, since the records come from a built
// screen. The name is read first because every renderMenu call overwrites currentMenuName. The
// menu shown before is built anew at the end, so pointers to its former MenuScreen are out of
// date.
std::vector<ImageExport> MenuScreenManager::exportPNGs() {
    std::string shownBefore = currentMenu_ ? GameState::getText("currentMenuName") : std::string();
    std::vector<ImageExport> records;
    for (const auto& menu : menuXml_.children("menu")) {
        std::string id = menu.attr("id");
        if (!id.starts_with(prefix_)) continue;  // another variant's menu
        // The prefix is cut off because findMenu puts it back: with "b_", the id "b_shop" is
        // passed as "shop" and looked up as "b_shop" again.
        renderMenu(id.substr(prefix_.size()), true, true);
        if (!currentMenu_) continue;
        for (auto& record : currentMenu_->exportPNGs()) records.push_back(std::move(record));
    }
    if (!shownBefore.empty()) renderMenu(shownBefore, true, true);
    return records;
}

// The fallbacks keep the prefix too: with "b_", an unknown name leads to the id "b_root", then to
// the label "b_root", never to a plain "root". The empty node returned at the end tests false,
// which callers check.
rt::XmlNode MenuScreenManager::findMenu(const std::string& name) const {
    auto menus = menuXml_.children("menu");
    for (const auto& m : menus)
        if (m.attr("id") == prefix_ + name) return m;
    for (const auto& m : menus)
        if (m.attr("id") == prefix_ + "root") return m;
    for (const auto& m : menus)
        if (m.attr("label") == prefix_ + "root") return m;
    return {};
}

namespace {

// Text that parses to NaN or infinity gives the fallback, so sizes taken from here are finite.
double numberOr(const std::string& text, double fallback) {
    double v = rt::parseNumber(text);
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// Each item gives its own text first and then those of its states; nodes without a text attribute
// are skipped. An unknown name yields the root menu's texts, as findMenu falls back to it.
std::vector<MenuScreenManager::TextAhead> MenuScreenManager::textsAhead(const std::string& mName) const {
    std::vector<TextAhead> texts;
    rt::XmlNode menu = findMenu(mName);
    if (!menu) return texts;
    for (const auto& item : menu.children("item")) {
        // Font, size and weight come from the item itself, also under a state.
        rt::TextFormat format(
            core::Utility::replaceText(item.hasAttr("font") ? item.attr("font") : "Arial"),
            numberOr(core::Utility::replaceText(item.hasAttr("fontsize") ? item.attr("fontsize") : "10"), 10), 0);
        if (item.attr("bold") == "true") format.bold = true;
        auto add = [&](const rt::XmlNode& node) {
            if (!node.hasAttr("text")) return;
            texts.push_back(TextAhead{format, core::Utility::replaceText(node.attr("text")),
                                      numberOr(item.attr("width"), 0), numberOr(item.attr("height"), 0),
                                      item.attr("embedFont") != "false"});
        };
        add(item);
        for (const auto& state : item.children("state")) add(state);
    }
    return texts;
}

void MenuScreenManager::prepareTexts(const std::string& mName) {
    rt::XmlNode menu = findMenu(mName);
    if (!menu) return;
    std::string id = menu.attr("id");
    // The id found is compared, not the name asked for, so two unknown names that both end at the
    // root menu queue its texts once.
    if (std::find(menusPrepared_.begin(), menusPrepared_.end(), id) != menusPrepared_.end()) return;
    menusPrepared_.push_back(id);
    auto texts = textsAhead(mName);
    // The queue is taken from the back, so new texts go in reversed at the front and wait behind
    // older ones. With A1 and A2 waiting as [A2, A1], adding B1 and B2 gives [B2, B1, A2, A1],
    // worked off as A1, A2, B1, B2.
    textsToPrepare_.insert(textsToPrepare_.begin(), texts.rbegin(), texts.rend());
    // While preparing_ is set the frame listener is already running and will reach the new texts
    // as well.
    if (textsToPrepare_.empty() || preparing_) return;
    preparing_ = true;
    rt::listen(*this, rt::Event::ENTER_FRAME, this, &MenuScreenManager::prepareSomeTexts);
}

bool MenuScreenManager::textsPrepared(const std::string& mName) const {
    rt::XmlNode menu = findMenu(mName);
    return menu && std::find(menusPrepared_.begin(), menusPrepared_.end(), menu.attr("id")) != menusPrepared_.end();
}

void MenuScreenManager::prepareSomeTexts() {
    // A few milliseconds a frame: a font's first use costs up to a millisecond.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (!textsToPrepare_.empty()) {
        TextAhead next = std::move(textsToPrepare_.back());
        textsToPrepare_.pop_back();
        auto field = rt::TextField::create();
        field->setEmbedFonts(next.embedFonts);
        field->setDefaultTextFormat(next.format);
        field->setMultiline(true);
        field->setWordWrap(true);
        // A missing size arrives as 0 and becomes 1, so the scratch bitmap has at least one pixel;
        // the upper limit turns a width of 3000 into 1024 and bounds the cost.
        double w = std::clamp(next.width, 1.0, 1024.0), h = std::clamp(next.height, 1.0, 1024.0);
        field->setWidth(w);
        field->setHeight(h);
        field->setText(next.text);
        // Drawn too, so that the glyphs are made as well as measured.
        rt::BitmapData scratch(static_cast<int>(w), static_cast<int>(h), true, 0);
        scratch.draw(*field);
        // The clock is read after a text is done, so every frame finishes at least one, and a slow
        // one can run past the 3 ms.
        if (std::chrono::steady_clock::now() >= until) break;
    }
    if (textsToPrepare_.empty()) {
        preparing_ = false;
        rt::unlisten(*this, rt::Event::ENTER_FRAME, this, &MenuScreenManager::prepareSomeTexts);
    }
}

void MenuScreenManager::renderMenu(const std::string& mName, bool skipTransition, bool skipAudio) {
    if (StatsManager::REFERENCE) StatsManager::REFERENCE->customMetric(mName, "menuScreens");
    GameState::set("currentMenuName", mName);
    rt::XmlNode menu = findMenu(mName);
    if (!menu) {
        // Without any root menu there is nothing sensible to show: the shown screen stays.
        rt::logError("MenuScreenManager", "no menu " + mName + " and no root menu; the screen stays");
        return;
    }
    if (menu.hasAttr("transition")) {
        GameState::set("useCustomTransition", true);
        GameState::set("transitionToUse", menu.attr("transition"));
    } else {
        // Clearing the flag keeps the last menu's transition from carrying over; transitionToUse
        // may hold its old value, but it is not read while the flag is false.
        GameState::set("useCustomTransition", false);
    }
    if (menu.hasAttr("transitionTime")) {
        GameState::set("useCustomTransitionTime", true);
        GameState::set("customTransitionTime", rt::parseNumber(menu.attr("transitionTime")));
    } else {
        GameState::set("useCustomTransitionTime", false);
    }
    if (menu.hasAttr("menuAudio") && !skipAudio)
        ActionManager::doAction("playMenuAudio," + menu.attr("menuAudio"));
    setVisible(true);
    setAlpha(1);

    // A run still going ends here, so its screen is whole again before it is pictured or left.
    if (transitionLayer_) transitionLayer_->endNow();
    // The picture has to be taken before dispose takes the old screen apart. A null result means
    // the new screen appears at once.
    auto before = firstRender_ ? nullptr : pictureForTransition(skipTransition);

    // Numbers this call so that a nested one can be noticed. If this is render 5 and an exit
    // action of the old screen calls renderMenu, the counter reads 6 after dispose, and this call
    // stops and leaves the nested call's screen standing.
    unsigned mine = ++renders_;
    if (!firstRender_ && currentMenu_) {
        // The local pointer keeps the old screen alive through its own dispose, even if a nested
        // call drops currentMenu_.
        auto old = currentMenu_;
        old->dispose();
        // An exit action that showed a menu of its own has replaced the screen already.
        if (renders_ != mine) return;
        if (old->parent()) removeChild(old);
        if (currentMenu_ == old) currentMenu_ = nullptr;
    }
    firstRender_ = false;
    auto screen = MenuScreen::create(menu);
    // Set and added before the screen renders, because its actions may show another menu, and that
    // nested call must find this screen to dispose it. The test after rendering then skips the
    // transition for a screen already replaced.
    currentMenu_ = screen;
    addChildAt(screen, 0);
    screen->renderMenu();
    if (before && currentMenu_ == screen) enterThroughTransition(screen, std::move(before));
}

// Null when the caller skips transitions, the layer is missing, no screen is shown, the manager is
// off stage or the menu names no transition.
std::shared_ptr<rt::BitmapData> MenuScreenManager::pictureForTransition(bool skipTransition) {
    if (skipTransition || !transitionLayer_ || !currentMenu_ || !onStage()) return nullptr;
    // Without a native game size there is no area to picture.
    if (transitionLayer_->logicalWidth() <= 0 || transitionLayer_->logicalHeight() <= 0) return nullptr;
    if (!GameState::get("useCustomTransition").toBoolean()) return nullptr;
    return transitionLayer_->drawBitmapClean(*currentMenu_);
}

void MenuScreenManager::enterThroughTransition(const std::shared_ptr<MenuScreen>& screen,
                                               std::shared_ptr<rt::BitmapData> before) {
    // Drawn once the items are built and before the screen is hidden below; the complete handler
    // set in create shows it again.
    auto after = transitionLayer_->drawBitmapClean(*screen);
    transitionLayer_->currentTransition = GameState::getText("transitionToUse");
    transitionLayer_->transitionTime = GameState::get("useCustomTransitionTime").toBoolean()
                                           ? GameState::getNumber("customTransitionTime")
                                           : 1;
    // Hidden, the live screen costs the frames nothing and takes no input while its picture animates.
    screen->setVisible(false);
    transitionLayer_->doTransition(std::move(before), std::move(after));
}

}  // namespace wrenfold::menu
