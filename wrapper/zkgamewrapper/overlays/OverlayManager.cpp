/*
 * Keeps the registered overlays in one manager and links them to the wrapper: each reported game
 * location is passed to all of them, and named actions come back as calls on the manager, the
 * settings or the game wrapper. registerOverlay, checkOverlaysWithGameLocation and onActivate go
 * through getInstance, so whichever runs first also registers the actions. setVar writes to the
 * device store from which an overlay may pick its initial menu.
 */
#include "zkgamewrapper/overlays/OverlayManager.h"

#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppController.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/GameWrapper.h"
#include "zkgamewrapper/QuickLaunchManager.h"
#include "zkgamewrapper/SplitText.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

namespace brindlecove::zkgamewrapper::overlays {
namespace {

void textDebug(const std::string& line) { DebugLog::textDebug(line); }

// Null while there is no app controller or it has no game wrapper; the actions that use it then
// skip their call.
std::shared_ptr<GameWrapper> host() {
    auto controller = WrapperState::appController;
    return controller ? controller->gameWrapper : nullptr;
}

}  // namespace

std::shared_ptr<OverlayManager> OverlayManager::instance_;
static const rt::ClassReset resetInstance([] { OverlayManager::reset(); });

std::shared_ptr<OverlayManager> OverlayManager::getInstance() {
    if (!instance_) {
        instance_ = std::make_shared<OverlayManager>();
        // Must follow the assignment: add() calls shared_from_this(), which throws until a
        // shared_ptr owns the manager.
        instance_->registerActions();
    }
    return instance_;
}

void OverlayManager::reset() { instance_.reset(); }

OverlayManager::Entry OverlayManager::parseEntry(const std::string& item) {
    auto fields = splitEvery(item, ',');
    // "promo,bottom" gives vertical "bottom" and an empty horizontal, which is not "useDefault"
    // and so places the menu at the left edge. "promo" alone leaves both to the overlay's config.
    Entry entry{fields[0], "useDefault", "useDefault", fields.size() > 1};
    if (entry.aligned) {
        entry.vertical = fields[1];
        entry.horizontal = fields.size() > 2 ? fields[2] : std::string();
    }
    return entry;
}

void OverlayManager::registerOverlay(const std::string& item) {
    auto manager = getInstance();
    textDebug("registering overlay:" + item);
    const Entry entry = parseEntry(item);
    auto overlay = XMLOverlay::create(entry.name);
    manager->overlays_.push_back(overlay);
    // Has to happen before the overlay's assetsReady runs, because the menu's place is computed
    // once there. The order of arguments is the reverse of the entry's.
    if (entry.aligned) overlay->setAlign(entry.horizontal, entry.vertical);
}

void OverlayManager::checkOverlaysWithGameLocation(const std::string& location) {
    auto manager = getInstance();
    textDebug("Check overlay with location of:" + location);
    // A copy: an overlay's check may show a menu whose enter action reaches back here.
    auto overlays = manager->overlays_;
    for (const auto& overlay : overlays) overlay->checkOverlay(location);
}

// Creating the manager is the only effect, so the actions get registered even when no overlay is
// configured.
void OverlayManager::onActivate() { getInstance(); }

std::shared_ptr<XMLOverlay> OverlayManager::overlay(const std::string& name) const {
    for (const auto& o : overlays_) {
        if (o->overlayName() == name) return o;
    }
    return nullptr;
}

bool OverlayManager::reservedKey(const std::string& key) {
    // For the application id "x" the reserved keys are "air.x_disableAds" and "air.x_message"; the
    // match is exact.
    const std::string prefix = "air." + ALSettings::applicationId();
    return key == prefix + "_disableAds" || key == prefix + "_message";
}

void OverlayManager::add(const std::string& name,
                         std::function<void(OverlayManager&, const assets::ActionArgs&)> fn) {
    auto handler = assets::ActionManager::makeHandler(rt::bound(shared_from_this(), std::move(fn)));
    handlers_.push_back(handler);
    assets::ActionManager::registerAction(name, handler);
}

void OverlayManager::registerActions() {
    add("setVar", [](OverlayManager& self, const assets::ActionArgs& args) { self.setVar(args); });
    add("showQuickLaunchSettings",
        [](OverlayManager&, const assets::ActionArgs&) { QuickLaunchManager::showSettings(); });
    add("openApp", [](OverlayManager&, const assets::ActionArgs& args) {
        const std::string package = args.empty() ? std::string() : args[0];
        textDebug("Opening app:" + package);
        if (auto h = host()) h->onOpenAppPurchasePage(package);
    });
    add("closeOverlay", [](OverlayManager& self, const assets::ActionArgs& args) { self.closeOverlay(args); });
    add("close", [](OverlayManager& self, const assets::ActionArgs& args) { self.closeOverlay(args); });
    add("rewardedVideoFail", [](OverlayManager&, const assets::ActionArgs&) {
        if (auto h = host()) h->notifyGame("rewardVideoFail");
    });
    add("rewardedVideoSuccess", [](OverlayManager&, const assets::ActionArgs&) {
        if (auto h = host()) h->notifyGame("rewardVideoComplete");
    });
}

void OverlayManager::setVar(const assets::ActionArgs& args) {
    const std::string key = args.empty() ? std::string() : args[0];
    // A missing second argument stores an empty string over any earlier value.
    const std::string value = args.size() > 1 ? args[1] : std::string();
    // An undefined {name} in an overlay's action comes here as "null".
    if (key.empty() || key == "null") {
        textDebug("setVar refused: the key is empty or \"null\"");
        return;
    }
    if (reservedKey(key)) {
        textDebug("setVar refused: " + key + " is the wrapper's own key");
        return;
    }
    auto store = kmr::net::DeviceSharedObject::instance();
    if (!store) return;
    // Stored as a string because the overlay's initialMenu test accepts only the text "true" as
    // on.
    store->data()->set(key, rt::Value(value));
    store->flush();
}

void OverlayManager::closeOverlay(const assets::ActionArgs& args) {
    const std::string name = args.empty() ? std::string() : args[0];
    auto overlays = overlays_;
    // Overlays registered under the same name all close here, while overlay() finds only the
    // first.
    for (const auto& overlay : overlays) {
        if (overlay->overlayName() == name) overlay->close();
    }
}

}  // namespace brindlecove::zkgamewrapper::overlays
