// The game's side of the bridge to the wrapper's game host: commands to the host's receiver, direct
// calls on the host object by name, and the host's container messages raised as events.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"
#include "rt/core/Object.h"
#include "zkgameapi/CoinsAPI.h"
#include "zkgameapi/GamedataAPI.h"
#include "zkgameapi/InsightsAPI.h"
#include "zkgameapi/ListenerContainer.h"

namespace rt {
class Stage;
}

namespace brindlecove::zkgameapi {

/// The button flags that the host writes after loading the game.
class ConfigAPI : public rt::Object {
public:
    ConfigAPI();
    std::string className() const override { return "ConfigAPI"; }
    static const rt::BindingTable& bindings();
    bool showQuitButtons = false;
    bool showMoreGamesButtons = false;
    bool showLeaderboardButtons = false;
};

/// Class-level face over one instance. The host finds the class "com.brindlecove.zkgameapi.ZKGameAPI"
/// in the module's domain (`makeClass`), writes `platform`, `playerName`, `wrapperAPI` and the
/// `config` flags, then calls `__containerReady(receiver)`.
///   auto api = ZKGameAPI::create(stage, "com.brindlecove.larkspurquest");
///   api->addEventListener(ZKGameEvent::CONTAINER_READY, onReady);
///   ZKGameAPI::gameReady();
class ZKGameAPI : public rt::EventDispatcher {
public:
    static constexpr const char* VERSION = "0.2";
    static constexpr const char* CLASS_NAME = "com.brindlecove.zkgameapi.ZKGameAPI";
    static constexpr const char* GAMESTATE_MAIN_MENU = "main_menu";
    static constexpr const char* GAMESTATE_LEVEL_SELECT = "level_select";
    static constexpr const char* GAMESTATE_PLAYING = "playing";
    static constexpr const char* GAMESTATE_LEVEL_END = "level_end";
    static constexpr const char* GAMESTATE_GAME_END = "game_end";
    static constexpr const char* STAT_TYPE_MIN = "min";
    static constexpr const char* STAT_TYPE_MAX = "max";
    static constexpr const char* STAT_TYPE_REPLACE = "replace";

    /// Raises rt::Error "ZKGameAPI Already Initialized." when an instance exists.
    static std::shared_ptr<ZKGameAPI> create(const std::shared_ptr<rt::Stage>& stage,
                                             const std::string& gameId);
    /// Raises rt::Error "ZKGameAPI Not initialized; call create(Stage,gameId)." without an instance.
    static std::shared_ptr<ZKGameAPI> getInstance();
    static bool exists();

    static void gameReady();
    static void __containerReady(const rt::Value& receiver);
    static void __onContainerMessage(const std::string& name, const rt::Args& args = {});
    static void __dispose();

    // Class-level fields.
    static std::string platform();
    static void setPlatform(const std::string& p);
    static std::string playerName();
    static std::shared_ptr<ConfigAPI> config();
    static bool gameHandlesBackButton();
    /// Made by `create`; none before.
    static std::shared_ptr<GamedataAPI> gamedata();
    /// Made when the class is first used.
    static std::shared_ptr<CoinsAPI> coins();
    static std::shared_ptr<InsightsAPI> insights();

    // Commands to the host.
    static void log(const std::string& text);
    static void setFrameRate(double fps);
    static void setStageQuality(const std::string& quality);
    static void changeProfile();
    static void openAppPurchasePage(const std::string& packageId);
    static void showAd(double x, double y);
    static void removeAd();
    static void showNextAd();
    static void customCommand(const std::string& text);
    static void showMoreGames();
    static void requestPause();
    static void requestResume();
    static void requestQuit();

    // Direct calls on the host object; none when the host lacks the operation.
    static rt::Value apiCall(const std::string& operation, const rt::Args& args = {});
    static bool isPackageInstalled(const std::string& id);
    static bool usingGameServices();
    static std::optional<std::string> getGameServicesName();
    static void displayScoreboard(const std::string& id);
    static void hideScoreboard();
    static void submitScore(const std::string& board, double score, const std::string& extra);
    static void grantAchievement(const std::string& id);
    static void showAchievements();
    static bool hasAchievement(const std::string& id);
    static void initChartBoost(const std::string& first, const std::string& second);
    static void chartBoostShowInterstitial(const std::string& location = "");
    static void chartBoostShowMoreApps();
    static void initPocketChange(const std::string& id);
    static void show3rdPartyAd(const std::string& location = "", const std::string& extra = "");
    static std::optional<std::string> getFilePath(const std::string& name);
    static std::optional<std::string> getConfigVariable(const std::string& name);
    static void reportGameState(const std::string& state);
    static void showRewardScreen();
    static void showShopScreen();
    static void showMorePocketChangeGames();
    static void showRewardsOverlay(const std::string& first, const std::string& second);
    static void hideRewardsOverlay();
    static void logStat(int code, const std::string& data = "", const rt::Value& ok = {},
                        const rt::Value& fail = {});

    /// The class object registered in the module's domain, its fields and entries reachable by name.
    static rt::ClassPtr makeClass();
    /// The class-level fields and operations by name.
    static const rt::BindingTable& classBindings();
    /// A freshly loaded module's class-level state (tests).
    static void reset();

    /// Instance only: "zkReceiveStat" for the types "max", "min" and "replace"; any other type raises
    /// rt::Error and sends nothing.
    void submitStat(const std::string& name, int value, bool flag = true,
                    const std::string& type = STAT_TYPE_MAX);
    void showLeaderboard(const std::string& id);
    /// The instance's spelling of `openAppPurchasePage`, kept as the client has always had it.
    void openAppPurchagePage(const std::string& packageId) { openAppPurchasePage(packageId); }

    /// Registers with the instance's dispatching and keeps a record of (type, listener, capture);
    /// adding the same listener twice is held once but recorded twice.
    rt::ListenerKey addEventListener(const std::string& type, rt::Listener listener, bool useCapture = false,
                                     int priority = 0, bool useWeakReference = false);
    void addEventListener(const std::string& type, const rt::ListenerKey& key, rt::Listener listener,
                          bool useCapture = false, int priority = 0, bool useWeakReference = false);
    /// Unregisters and deletes every record equal to (type, listener, capture).
    void removeEventListener(const std::string& type, const rt::ListenerKey& key, bool useCapture = false);
    /// Unregisters and leaves the records alone.
    void removeSuperListener(const std::string& type, const rt::ListenerKey& key, bool useCapture = false);
    size_t listenerRecords() const { return activeListeners_.size(); }

    bool isContainerReady() const;
    const std::string& gameId() const { return gameId_; }
    std::string className() const override { return "ZKGameAPI"; }

    ZKGameAPI(const std::shared_ptr<rt::Stage>& stage, std::string gameId);

private:
    static void containerDispatch(const std::string& command, const std::string& gameId,
                                  const rt::Args& args = {});
    static void readySteps();
    std::weak_ptr<rt::Stage> stage_;
    std::string gameId_;
    std::vector<ListenerContainer> activeListeners_;
};

}  // namespace brindlecove::zkgameapi
