// The promotion overlays: registered at start-up from setting `ovr`, shown and hidden by the game
// locations the wrapper reports, with the overlay actions their buttons dispatch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/ActionManager.h"

namespace brindlecove::zkgamewrapper::overlays {

class XMLOverlay;

/// Class-level manager created on first use; creating it registers the overlay actions ("setVar",
/// "showQuickLaunchSettings", "openApp", "closeOverlay", "close", "rewardedVideoFail",
/// "rewardedVideoSuccess") on the wrapper's dispatcher.
///   OverlayManager::registerOverlay("notifyDynamic,bottom,center");  // name, vertical, horizontal
///   OverlayManager::checkOverlaysWithGameLocation("main_menu");
class OverlayManager : public std::enable_shared_from_this<OverlayManager> {
public:
    static std::shared_ptr<OverlayManager> getInstance();
    static void registerOverlay(const std::string& item);
    static void checkOverlaysWithGameLocation(const std::string& location);
    /// Called by the app controller on every activation; the overlays keep their state.
    static void onActivate();
    static void reset();

    struct Entry {
        std::string name, vertical, horizontal;
        bool aligned = false;  // more than one field
    };
    /// The fields of one `ovr` item: name, then vertical, then horizontal alignment.
    static Entry parseEntry(const std::string& item);

    const std::vector<std::shared_ptr<XMLOverlay>>& overlays() const { return overlays_; }
    /// The first registered overlay of that name (null when none).
    std::shared_ptr<XMLOverlay> overlay(const std::string& name) const;

    /// Keys that overlays may not write: the wrapper's own message and advert switch.
    static bool reservedKey(const std::string& key);

private:
    void registerActions();
    void add(const std::string& name, std::function<void(OverlayManager&, const assets::ActionArgs&)> fn);
    void setVar(const assets::ActionArgs& args);
    void closeOverlay(const assets::ActionArgs& args);

    static std::shared_ptr<OverlayManager> instance_;
    std::vector<std::shared_ptr<XMLOverlay>> overlays_;
    std::vector<assets::ActionHandler> handlers_;
};

}  // namespace brindlecove::zkgamewrapper::overlays
