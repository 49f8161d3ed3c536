// The promotion overlays: registered at start-up, shown by game locations.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace brindlecove::zkgamewrapper::overlays {

/// Class-level manager created on first use. This build keeps the registered overlay specs and the
/// locations asked for; loading and showing the overlay modules comes with the overlays themselves.
///   OverlayManager::registerOverlay("notifyDynamic,main_menu");
///   OverlayManager::checkOverlaysWithGameLocation("main_menu");
class OverlayManager {
public:
    static std::shared_ptr<OverlayManager> getInstance();
    static void registerOverlay(const std::string& spec);
    static void checkOverlaysWithGameLocation(const std::string& location);
    static void reset();

    const std::vector<std::string>& overlays() const { return overlays_; }
    const std::vector<std::string>& locations() const { return locations_; }

private:
    static std::shared_ptr<OverlayManager> instance_;
    std::vector<std::string> overlays_;
    std::vector<std::string> locations_;
};

}  // namespace brindlecove::zkgamewrapper::overlays
