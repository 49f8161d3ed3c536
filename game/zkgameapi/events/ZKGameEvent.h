// Events that the game API client raises for the host's container messages.
#pragma once

#include <memory>
#include <string>

#include "rt/core/Event.h"

namespace brindlecove::zkgameapi::events {

class ZKGameEvent : public rt::Event {
public:
    explicit ZKGameEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable) {}
    /// Left empty by the client: listeners read the class-level `platform`.
    std::string platform;

    /// A new event of the same type, bubbles and cancelable (the platform is not copied).
    std::shared_ptr<ZKGameEvent> clone() const;
    /// The runtime's standard description:
    /// [ZKGameEvent type="zkwGamePausing" bubbles=false cancelable=false eventPhase=2]
    std::string toString() const;

    static constexpr const char* CONTAINER_READY = "zkwContainerReady";
    static constexpr const char* GAME_PAUSING = "zkwGamePausing";
    static constexpr const char* GAME_RESUMED = "zkwGameResumed";
    static constexpr const char* GAME_QUITTING = "zkwGameQuitting";
    static constexpr const char* MORE_GAMES_SHOWING = "zkwMoreGamesShowing";
    static constexpr const char* MORE_GAMES_DISMISSED = "zkwMoreGamesDismissed";
    static constexpr const char* SETTING_PLATFORM = "zkwSetPlatform";
    static constexpr const char* USER_PRESSED_BACK_BUTTON = "zkUserPressedBackButton";
    static constexpr const char* PROFILE_CHANGED = "zkProfileChanged";
    static constexpr const char* SCORE_SUBMIT_SUCCESS = "zkScoreSubmitSuccess";
    static constexpr const char* SCORE_SUBMIT_FAILED = "zkScoreSubmitFailed";
};

}  // namespace brindlecove::zkgameapi::events
