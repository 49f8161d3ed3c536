// The host of the game module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zkgamewrapper/IGameServicesAPI.h"

namespace brindlecove::zkgamewrapper {

/// Owned by the app controller. This build holds the game service and drops messages, as the host
/// does while no game is handed over; loading the module is the host's next step.
class GameWrapper {
public:
    std::shared_ptr<IGameServicesAPI> gameServicesAPI;
    /// Sends a bridge message to the game; dropped while no game is handed over.
    void notifyGame(const std::string& name);
    bool gameHandedOver() const { return false; }
    /// The splash background from setting `bgc`: a leading decimal or "0x" hexadecimal integer taken
    /// as unsigned 32 bits; absent or not a number gives black.
    static uint32_t splashBackgroundColor();
};

}  // namespace brindlecove::zkgamewrapper
