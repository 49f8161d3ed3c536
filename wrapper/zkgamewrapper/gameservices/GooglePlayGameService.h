// Google Play Games as the game service; without its extension every request only logs.
#pragma once

#include <memory>
#include <optional>

#include "rt/core/Value.h"
#include "zkgamewrapper/IGameServicesAPI.h"

namespace rt {
class ExtensionContext;
class StatusEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper::gameservices {

/// Idle until the first "main_menu"; then, where the device supports Google Play Games, signs in
/// once. A failed sign-in refuses every later request. Game ids become Google ids through the
/// sub-settings of `goo` ("level1,CgkIabc;..."); an id without one is refused, not sent blank.
/// The extension's sign-in result arrives as a status event with code SIGN_IN_SUCCEEDED or
/// SIGN_IN_FAILED.
class GooglePlayGameService : public IGameServicesAPI,
                              public std::enable_shared_from_this<GooglePlayGameService> {
public:
    static constexpr const char* EXTENSION_ID = "com.google.playgames";
    static constexpr const char* SIGN_IN_SUCCEEDED = "signInSucceeded";
    static constexpr const char* SIGN_IN_FAILED = "signInFailed";

    /// First call only: signs in where the service is supported, else logs that it is not.
    void initialize() override;
    std::string getName() const override { return "GooglePlayGameServices"; }
    void displayScoreboard(const std::string& id) override;
    void submitScore(const std::string& id, double score, const std::string& extra = {}) override;
    void displayAchievements() override;
    void grantAchievement(const std::string& id) override;
    /// "main_menu" initialises (once).
    void receiveGameState(const std::string& state) override;
    bool initialized() const { return initialized_; }
    bool supported() const { return supported_; }

private:
    void signInResult(rt::StatusEvent& event);
    /// The Google id of a game id, or nothing (with a log line) when `goo` maps none.
    std::optional<std::string> googleId(const std::string& gameId, const char* operation) const;
    void call(const char* function, const rt::Args& args);
    bool initialized_ = false;
    bool supported_ = false;
    std::shared_ptr<rt::ExtensionContext> client_;
};

}  // namespace brindlecove::zkgamewrapper::gameservices
