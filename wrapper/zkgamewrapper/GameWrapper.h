// The host of the game module: splash, loading, the hand-over and the bridge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/Object.h"
#include "rt/display/Geometry.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/ApiProxy.h"
#include "zkgamewrapper/IGameServicesAPI.h"
#include "zkgamewrapper/LocalLoader.h"
#include "zkgamewrapper/Signaller.h"

namespace rt {
class Stage;
class DisplayObject;
class TextField;
}  // namespace rt

namespace brindlecove::zkgamewrapper {

class AppController;
namespace adservices {
class InGameAd;
}

/// One per run, owned by the app controller. `loadGame` shows the splash (unless the context skips
/// it), loads the module into a domain of its own, writes the host's data into the game's client
/// class and completes the handshake; from then on the game's commands arrive at `onGameApiEvent`
/// and its calls by name at the operations of `bindings()`.
///   auto host = std::make_shared<GameWrapper>(stage, rect, ctx, controller);
///   host->loadGame("game.mod");
///   host->notifyGame(GameWrapper::CONTAINER_GAME_PAUSING);
class GameWrapper : public rt::Object {
public:
    static constexpr double SPLASH_DURATION = 3000;
    static constexpr const char* GAME_URL = "game.mod";
    static constexpr const char* SPLASH_URL = "zkSplashAnim.dat";
    static constexpr const char* TAG = "GameWrapper::";
    static constexpr const char* kRewardsMoreGamesHostSetting = "rewardsMoreGamesHost";
    static constexpr const char* API_CLASS = "com.brindlecove.zkgameapi.ZKGameAPI";

    // Commands from the game.
    static constexpr const char* CMD_LOG = "zkLog";
    static constexpr const char* CMD_CHANGE_PROFILE = "zkChangeProfile";
    static constexpr const char* CMD_SHOW_LEADERBOARD = "zkShowLeaderBoard";
    static constexpr const char* CMD_UNLOCK_ACHIEVEMENT = "zkUnlockAchievement";
    static constexpr const char* CMD_OPEN_APP_PURCHASE_PAGE = "openAppPurchasePage";
    static constexpr const char* CMD_SHOW_AD = "zkShowAd";
    static constexpr const char* CMD_REMOVE_AD = "zkRemoveAd";
    static constexpr const char* CMD_SHOW_NEXT_AD = "zkShowNextAd";
    static constexpr const char* CMD_RECEIVE_STAT = "zkReceiveStat";
    static constexpr const char* CMD_PAUSE_GAME = "zkRequestPauseGame";
    static constexpr const char* CMD_RESUME_GAME = "zkRequestResumeGame";
    static constexpr const char* CMD_SHOW_MORE_GAMES = "zkRequestShowMoreGames";
    static constexpr const char* CMD_GET_INSTALLED_APPS = "zkGetInstalledApps";
    static constexpr const char* CMD_GAME_READY = "zkGameReady";
    static constexpr const char* CMD_QUIT_GAME = "zkRequestQuitGame";
    // Messages to the game.
    static constexpr const char* CONTAINER_GAME_PAUSING = "zkwGamePausing";
    static constexpr const char* CONTAINER_GAME_RESUMED = "zkwGameResumed";
    static constexpr const char* CONTAINER_MORE_GAMES_SHOWING = "zkwMoreGamesShowing";
    static constexpr const char* CONTAINER_MORE_GAMES_DISMISSED = "zkwMoreGamesDismissed";
    static constexpr const char* CONTAINER_GAME_QUITTING = "zkwGameQuitting";
    static constexpr const char* CONTAINER_BACK_BUTTON_PRESSED = "zkUserPressedBackButton";
    static constexpr const char* CONTAINER_CONTAINER_READY = "zkwContainerReady";
    static constexpr const char* CMD_SET_PLATFORM = "zkSetPlatform";
    static constexpr const char* CMD_REWARD_VIDEO_COMPLETE = "rewardVideoComplete";
    static constexpr const char* CMD_REWARD_VIDEO_FAIL = "rewardVideoFail";

    /// The one table of host operations that the game (or the test console) calls by name; a name
    /// not in it is missing.
    static const rt::BindingTable& bindings();

    GameWrapper(std::shared_ptr<rt::Stage> stage, rt::Rectangle screenRect, AppContext::Ptr context,
                AppController* appController);
    ~GameWrapper() override;
    std::string className() const override { return "GameWrapper"; }

    // Lifecycle.
    void loadGame(const std::string& url = GAME_URL);
    /// Sends a message to the game; dropped while no game is handed over.
    void notifyGame(const std::string& name);
    void shutdownGame();
    /// Raises rt::Error "apiProxy is null" without a handed-over game.
    void sendPlatformToGame(AppContext::Ptr context);
    bool gameHandedOver() const { return apiProxy != nullptr; }
    /// The module could not be loaded or had no client class; the player sees a message.
    bool loadFailed() const { return loadFailed_; }

    // The bridge.
    void onGameApiEvent(const std::string& command, const std::string& gameId, const rt::Args& args);
    void onOpenAppPurchasePage(const std::string& packageId);
    void showAdvertisement(const std::string& location, const std::string& extra = {});
    /// "zkShowAd": with setting `gas`, a full-screen advert at most once in 45 seconds; then a new
    /// banner at the game's point, moved by where the module sits on the stage.
    void showInGameAd(int x, int y);
    /// "zkRemoveAd": the banner, when there is one, is shut down and dropped.
    void removeInGameAd();
    void reportGameState(const std::string& state);
    bool isPackageInstalled(const std::string& id);
    void addFakePackageId(const std::string& id) { internalPackageIds_.push_back(id); }
    std::optional<std::string> getConfigVariable(const std::string& name) const;
    void displayScoreboard(const std::string& id);
    void submitScore(const std::string& board, double score, const std::string& extra);
    void grantAchievement(const std::string& id);
    /// The device id that the coin service signs in with: the device id of KUDI.
    std::string getDeviceId() const;
    /// Currency schemas, then the login; a login grants this app's install once.
    void coinsInit(const std::string& appId, int gameId);
    const std::string& coinsAppId() const { return coinsAppId_; }
    int coinsGameId() const { return coinsGameId_; }
    /// The last game state the game reported (empty before any).
    const std::string& lastGameState() const { return lastGameState_; }

    /// The splash background from setting `bgc`: a leading decimal or "0x" hexadecimal integer taken
    /// as unsigned 32 bits; absent or not a number gives black.
    static uint32_t splashBackgroundColor();
    /// Where the module is placed for this stage size, design size and settings `stg` and `aln`;
    /// nothing means exact-fit scaling.
    struct Placement {
        bool centred = false;
        bool exactFit = false;
        double x = 0, y = 0;
    };
    static Placement placementFor(int stageWidth, int stageHeight, int designWidth, int designHeight,
                                  const std::optional<std::string>& stg, const std::optional<std::string>& aln);

    std::shared_ptr<rt::Stage> stage() const { return stage_.lock(); }
    std::shared_ptr<rt::DisplayObject> splashObject() const;
    std::shared_ptr<rt::TextField> failureMessage() const { return failureText_; }

    // Public fields that other parts read or write.
    Signaller signaller;
    std::function<void(const std::string&, int)> log;
    std::string gameURL;
    bool showingSplash = false;
    std::shared_ptr<LocalLoader> gameLoader;
    std::shared_ptr<ApiProxy> apiProxy;
    std::shared_ptr<IGameServicesAPI> gameServicesAPI;
    bool checkForPackages = true;
    double lastAdShown = -50000;
    /// The house-advert banner the game asked for, from "zkShowAd" to "zkRemoveAd" or the shutdown.
    std::shared_ptr<adservices::InGameAd> inGameAd;

private:
    void loadAndShowSplash();
    void onSplashLoaded();
    void onSplashComplete();
    void removeSplash();
    void loadAndShowGame(const std::string& url);
    void onGameLoaded();
    void onGameLoadError(const std::string& text);
    void showFailure(const std::string& why);
    void retire(std::shared_ptr<void> keep);
    bool isDesktop() const;
    void showTestingMessage(const std::string& text);
    /// A callback of the game kept by the host: called only while that game is still hosted.
    rt::Value guardCallback(const rt::Value& callback) const;

    std::weak_ptr<rt::Stage> stage_;
    rt::Rectangle screenRect_;
    AppContext::Ptr context_;
    /// The owner: it outlives the host it holds.
    AppController* appController_;
    std::shared_ptr<rt::Loader> splash_;
    std::shared_ptr<rt::DisplayObject> splashBg_;
    int timeOutReference_ = 0;
    std::shared_ptr<rt::TextField> failureText_;
    bool loadFailed_ = false;
    /// Alive while one hand-over lasts; the game's receiver and callbacks hold it weakly.
    std::shared_ptr<bool> session_;
    std::shared_ptr<rt::Object> bridge_;
    std::vector<std::string> installedPackages_;
    std::vector<std::string> internalPackageIds_;
    std::string coinsAppId_;
    int coinsGameId_ = 0;
    std::string lastGameState_;
    std::vector<std::shared_ptr<void>> retired_;
    bool cleanupPosted_ = false;
};

}  // namespace brindlecove::zkgamewrapper
