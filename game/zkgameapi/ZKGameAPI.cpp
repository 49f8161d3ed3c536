/*
 * Joins a game to its host through one class-level state and at most one instance. Commands go
 * through containerDispatch to the host's receiver, direct calls go through apiCall to the host
 * object and may return a value, and container messages come back as events on the instance.
 * Whichever of gameReady and __containerReady comes second completes the handshake, which needs
 * the instance, so create has to come before that. Listeners are recorded as they are added so
 * that __dispose can take them off again.
 */
#include "zkgameapi/ZKGameAPI.h"

#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/display/Stage.h"
#include "zkgameapi/events/ZKGameEvent.h"

namespace brindlecove::zkgameapi {
namespace {

using events::ZKGameEvent;
constexpr const char* kTag = "ZKGameAPI";

// State shared by the static methods and the instance. The config, coins and insights objects
// exist from the start, while gamedata and instance stay null until create.
struct ClassLevel {
    std::string platform;
    std::string playerName = "NotSet";
    rt::ObjectPtr wrapperAPI;
    bool gameHandlesBackButton = false;
    std::shared_ptr<ConfigAPI> config = std::make_shared<ConfigAPI>();
    std::shared_ptr<GamedataAPI> gamedata;
    std::shared_ptr<CoinsAPI> coins = std::make_shared<CoinsAPI>();
    std::shared_ptr<InsightsAPI> insights = std::make_shared<InsightsAPI>();
    bool isGameReady = false;
    bool isContainerReady = false;
    rt::Value containerCallback;
    std::shared_ptr<ZKGameAPI> instance;
    // True only while create runs the constructor, which has to be public for std::make_shared and
    // uses this flag to refuse other callers.
    bool isCreating = false;
};

ClassLevel& cls() {
    static rt::ClassState<ClassLevel> c;
    return *c;
}

// Container messages and the events they become; every other name is dropped.
const char* eventFor(const std::string& message) {
    // Names match exactly, including case: "zkwGamePausing" gives GAME_PAUSING, while
    // "zkGamePausing" gives null and so no event.
    static const std::pair<const char*, const char*> table[] = {
        {"zkSetPlatform", ZKGameEvent::SETTING_PLATFORM},
        {"zkProfileChanged", ZKGameEvent::PROFILE_CHANGED},
        {"zkUserPressedBackButton", ZKGameEvent::USER_PRESSED_BACK_BUTTON},
        {"zkwGamePausing", ZKGameEvent::GAME_PAUSING},
        {"zkwGameResumed", ZKGameEvent::GAME_RESUMED},
        {"zkwMoreGamesShowing", ZKGameEvent::MORE_GAMES_SHOWING},
        {"zkwMoreGamesDismissed", ZKGameEvent::MORE_GAMES_DISMISSED},
        {"zkwGameQuitting", ZKGameEvent::GAME_QUITTING},
    };
    for (const auto& [name, type] : table)
        if (message == name) return type;
    return nullptr;
}

// Nothing is converted to text: a host answer of the number 5 gives none, not "5", just as the
// empty value from a missing operation does.
std::optional<std::string> textOrNone(const rt::Value& v) {
    if (v.isString()) return v.asString();
    return std::nullopt;
}

}  // namespace

// Binding makes the three flags reachable by name, which is how the host writes them.
ConfigAPI::ConfigAPI() : rt::Object(true) { bind(bindings()); }

const rt::BindingTable& ConfigAPI::bindings() {
    static const rt::BindingTable table = rt::Bindings<ConfigAPI>()
                                              .field("showQuitButtons", &ConfigAPI::showQuitButtons)
                                              .field("showMoreGamesButtons", &ConfigAPI::showMoreGamesButtons)
                                              .field("showLeaderboardButtons", &ConfigAPI::showLeaderboardButtons)
                                              .table();
    return table;
}

ZKGameAPI::ZKGameAPI(const std::shared_ptr<rt::Stage>& stage, std::string gameId)
    : stage_(stage), gameId_(std::move(gameId)) {
    if (!cls().isCreating) throw rt::Error("Initialize ZKGameAPI with ZKGameAPI.create(Stage,gameId).");
    // A placeholder until the host writes the real name; it also replaces any platform written
    // before create.
    cls().platform = "willBeSetAfterAPIReadyEvent";
}

std::shared_ptr<ZKGameAPI> ZKGameAPI::create(const std::shared_ptr<rt::Stage>& stage,
                                             const std::string& gameId) {
    auto& c = cls();
    if (c.instance) throw rt::Error("ZKGameAPI Already Initialized.");
    c.isCreating = true;
    // The flag must drop on failure too, or a later direct construction would pass the
    // constructor's check. The instance stays null in that case, so create can be tried again.
    try {
        c.instance = std::make_shared<ZKGameAPI>(stage, gameId);
    } catch (...) {
        c.isCreating = false;
        throw;
    }
    c.isCreating = false;
    c.gamedata = std::make_shared<GamedataAPI>();
    // A fresh object replaces the earlier one, so the flags start at false again and a pointer
    // taken from config() before create no longer refers to the object in use.
    c.config = std::make_shared<ConfigAPI>();
    return c.instance;
}

std::shared_ptr<ZKGameAPI> ZKGameAPI::getInstance() {
    if (!cls().instance) throw rt::Error("ZKGameAPI Not initialized; call create(Stage,gameId).");
    return cls().instance;
}

bool ZKGameAPI::exists() { return cls().instance != nullptr; }
bool ZKGameAPI::isContainerReady() const { return cls().isContainerReady; }

void ZKGameAPI::gameReady() {
    auto& c = cls();
    // Only the first call counts. If the container is not ready yet, the call just leaves the flag
    // set, and __containerReady later runs the ready steps; in the opposite order they run from
    // here.
    if (c.isGameReady) return;
    c.isGameReady = true;
    if (c.isContainerReady) readySteps();
}

void ZKGameAPI::__containerReady(const rt::Value& receiver) {
    auto& c = cls();
    // The receiver must be stored and the flag set before readySteps, which sends a command
    // through both. There is no early return as in gameReady: a repeated call replaces the
    // receiver and, once the game is ready, runs the steps again.
    c.containerCallback = receiver;
    c.isContainerReady = true;
    if (c.isGameReady) readySteps();
}

void ZKGameAPI::readySteps() {
    auto instance = getInstance();
    ZKGameEvent ready(ZKGameEvent::CONTAINER_READY);
    // The event goes out ahead of zkGameReady, so the game's listeners are notified before the
    // host is told that the game is ready.
    instance->dispatchEvent(ready);
    containerDispatch("zkGameReady", instance->gameId_);
}

void ZKGameAPI::__onContainerMessage(const std::string& name, const rt::Args& args) {
    rt::logDebug(kTag, "on container message:" + name + "/" + std::to_string(args.size()));
    // Early messages are dropped, not queued: a "zkwGamePausing" that arrives before gameReady
    // raises no event later.
    if (!cls().isGameReady) {
        rt::logDebug(kTag, "container msg ignored, game not ready.");
        return;
    }
    const char* type = eventFor(name);
    if (!type) return;
    // The event carries its type alone; the message's arguments are counted in the log line above
    // and go no further.
    ZKGameEvent event(type);
    getInstance()->dispatchEvent(event);
}

void ZKGameAPI::__dispose() {
    auto& c = cls();
    if (!c.instance) return;
    auto& records = c.instance->activeListeners_;
    // Each record's dispose calls removeSuperListener, which leaves this vector alone. Going
    // through removeEventListener would erase records from the vector while one of them is still
    // running its dispose.
    while (!records.empty()) {
        records.back().dispose();
        records.pop_back();
    }
    // This must come last: the records refer to the instance weakly, and the vector being emptied
    // belongs to it. Only the instance is cleared; the ready flags, the receiver and the host
    // object stay as they are.
    c.instance = nullptr;
}

rt::ListenerKey ZKGameAPI::addEventListener(const std::string& type, rt::Listener listener, bool useCapture,
                                            int priority, bool) {
    auto key = rt::EventDispatcher::addEventListener(type, std::move(listener), useCapture, priority);
    // shared_from_this requires an instance owned by a shared_ptr, as create makes it. The record
    // keeps only a weak pointer, so the instance's own list does not hold it alive.
    activeListeners_.emplace_back(std::static_pointer_cast<ZKGameAPI>(shared_from_this()), type, key,
                                  useCapture);
    return key;
}

// The runtime's dispatching holds listeners strongly; the weak-reference flag is the caller's wish only.
void ZKGameAPI::addEventListener(const std::string& type, const rt::ListenerKey& key, rt::Listener listener,
                                 bool useCapture, int priority, bool) {
    rt::EventDispatcher::addEventListener(type, key, std::move(listener), useCapture, priority);
    activeListeners_.emplace_back(std::static_pointer_cast<ZKGameAPI>(shared_from_this()), type, key,
                                  useCapture);
}

void ZKGameAPI::removeEventListener(const std::string& type, const rt::ListenerKey& key, bool useCapture) {
    rt::EventDispatcher::removeEventListener(type, key, useCapture);
    // All equal records go at once: after adding the same key twice with the same type and
    // capture, one removal takes both. A record that differs only in useCapture stays.
    std::erase_if(activeListeners_,
                  [&](const ListenerContainer& r) { return r.equals(type, key, useCapture); });
}

void ZKGameAPI::removeSuperListener(const std::string& type, const rt::ListenerKey& key, bool useCapture) {
    rt::EventDispatcher::removeEventListener(type, key, useCapture);
}

void ZKGameAPI::containerDispatch(const std::string& command, const std::string& gameId,
                                  const rt::Args& args) {
    auto& c = cls();
    // A command sent too early raises an error, whereas a receiver that is not a function only
    // causes a warning and a skipped command.
    if (!c.isContainerReady) throw rt::Error("API not ready; wait for ZKGameEvent.CONTAINER_READY.");
    rt::logDebug(kTag, "**dispatch internal:" + command);
    if (!c.containerCallback.isFunction()) {
        rt::logWarning(kTag, "the host gave no command receiver; " + command + " not sent");
        return;
    }
    // The receiver gets three arguments whatever the command, with the command's own values packed
    // in a list: setFrameRate(30) arrives as "zkSetFrameRate", the game id and a list holding 30.
    c.containerCallback.call({rt::Value(command), rt::Value(gameId), rt::Value(rt::List(args))});
}

rt::Value ZKGameAPI::apiCall(const std::string& operation, const rt::Args& args) {
    auto host = cls().wrapperAPI;
    if (!host) return {};
    // An operation counts as present if the host declares it or has a non-null property of that
    // name. Otherwise the result is an empty value, which callers turn into false or none.
    if (!host->hasOperation(operation) && host->get(operation).isNullish()) return {};
    try {
        return host->call(operation, args);
    } catch (const rt::Error& e) {
        // A failed call is reported to the host as a zkLog command with "failed" in place of the
        // game id, and the caller gets an empty value. The report uses containerDispatch, so it
        // needs the container to be ready.
        containerDispatch("zkLog", "failed",
                          {rt::Value("failed api call of:" + operation + " message:" + e.message() +
                                     " error id:" + std::to_string(e.errorID()))});
    } catch (const std::exception& e) {
        // Exceptions of other standard types carry no error id, so 0 is reported.
        containerDispatch(
            "zkLog", "failed",
            {rt::Value("failed api call of:" + operation + " message:" + e.what() + " error id:0")});
    }
    return {};
}

std::string ZKGameAPI::platform() { return cls().platform; }
void ZKGameAPI::setPlatform(const std::string& p) { cls().platform = p; }
std::string ZKGameAPI::playerName() { return cls().playerName; }
std::shared_ptr<ConfigAPI> ZKGameAPI::config() { return cls().config; }
std::shared_ptr<GamedataAPI> ZKGameAPI::gamedata() { return cls().gamedata; }
std::shared_ptr<CoinsAPI> ZKGameAPI::coins() { return cls().coins; }
std::shared_ptr<InsightsAPI> ZKGameAPI::insights() { return cls().insights; }
bool ZKGameAPI::gameHandlesBackButton() { return cls().gameHandlesBackButton; }

// getInstance is evaluated before containerDispatch is entered, so a missing instance is reported
// ahead of a container that is not ready. The static commands below work the same way.
void ZKGameAPI::log(const std::string& text) {
    containerDispatch("zkLog", getInstance()->gameId_, {rt::Value(text)});
}
void ZKGameAPI::setFrameRate(double fps) {
    containerDispatch("zkSetFrameRate", getInstance()->gameId_, {rt::Value(fps)});
}
void ZKGameAPI::setStageQuality(const std::string& quality) {
    containerDispatch("zkSetStageQuality", getInstance()->gameId_, {rt::Value(quality)});
}
void ZKGameAPI::submitStat(const std::string& name, int value, bool flag, const std::string& type) {
    // The type is compared as text, so "max" passes and "MAX" raises the error before anything is
    // sent.
    if (type != STAT_TYPE_MAX && type != STAT_TYPE_MIN && type != STAT_TYPE_REPLACE)
        throw rt::Error(
            "Invalid stat type.  Valid types are ZKGameAPI.STAT_TYPE_MIN, ZKGameAPI.STAT_TYPE_MAX, "
            "ZKGameAPI.STAT_TYPE_REPLACE");
    containerDispatch("zkReceiveStat", gameId_,
                      {rt::Value(name), rt::Value(value), rt::Value(flag), rt::Value(type)});
}
void ZKGameAPI::showLeaderboard(const std::string& id) {
    containerDispatch("zkShowLeaderBoard", gameId_, {rt::Value(id)});
}
void ZKGameAPI::changeProfile() { containerDispatch("zkChangeProfile", getInstance()->gameId_); }
void ZKGameAPI::openAppPurchasePage(const std::string& id) {
    containerDispatch("openAppPurchasePage", getInstance()->gameId_, {rt::Value(id)});
}
void ZKGameAPI::showAd(double x, double y) {
    containerDispatch("zkShowAd", getInstance()->gameId_, {rt::Value(x), rt::Value(y)});
}
void ZKGameAPI::removeAd() { containerDispatch("zkRemoveAd", getInstance()->gameId_); }
void ZKGameAPI::showNextAd() { containerDispatch("zkShowNextAd", getInstance()->gameId_); }
void ZKGameAPI::customCommand(const std::string& text) {
    containerDispatch("customCommand", getInstance()->gameId_, {rt::Value(text)});
}
void ZKGameAPI::showMoreGames() { containerDispatch("zkRequestShowMoreGames", getInstance()->gameId_); }
void ZKGameAPI::requestPause() { containerDispatch("zkRequestPauseGame", getInstance()->gameId_); }
void ZKGameAPI::requestResume() { containerDispatch("zkRequestResumeGame", getInstance()->gameId_); }
void ZKGameAPI::requestQuit() { containerDispatch("zkRequestQuitGame", getInstance()->gameId_); }

bool ZKGameAPI::isPackageInstalled(const std::string& id) {
    // Called only for the error it raises when no instance exists; without it, a call before
    // create could pass for an ordinary false. The direct calls below repeat this check for the
    // same reason.
    getInstance();
    rt::logDebug(kTag, "[ZKGameAPI] Checking if package is installed: " + id);
    return apiCall("isPackageInstalled", {rt::Value(id)}).toBoolean();
}
bool ZKGameAPI::usingGameServices() {
    getInstance();
    return apiCall("usingGameServices").toBoolean();
}
std::optional<std::string> ZKGameAPI::getGameServicesName() {
    getInstance();
    return textOrNone(apiCall("getGameServicesName"));
}
void ZKGameAPI::displayScoreboard(const std::string& id) {
    getInstance();
    apiCall("displayScoreboard", {rt::Value(id)});
}
void ZKGameAPI::hideScoreboard() {
    getInstance();
    apiCall("hideScoreboard");
}
void ZKGameAPI::showAchievements() {
    getInstance();
    apiCall("showAchievements");
}
bool ZKGameAPI::hasAchievement(const std::string& id) {
    getInstance();
    return apiCall("hasAchievement", {rt::Value(id)}).toBoolean();
}
void ZKGameAPI::initChartBoost(const std::string& first, const std::string& second) {
    getInstance();
    apiCall("initChartBoost", {rt::Value(first), rt::Value(second)});
}
void ZKGameAPI::chartBoostShowInterstitial(const std::string& location) {
    getInstance();
    apiCall("chartBoostShowInterstitial", {rt::Value(location)});
}
void ZKGameAPI::chartBoostShowMoreApps() {
    getInstance();
    apiCall("chartBoostShowMoreApps");
}
void ZKGameAPI::initPocketChange(const std::string& id) {
    getInstance();
    apiCall("initPocketChange", {rt::Value(id)});
}
void ZKGameAPI::showRewardsOverlay(const std::string& first, const std::string& second) {
    getInstance();
    apiCall("showRewardsOverlay", {rt::Value(first), rt::Value(second)});
}
void ZKGameAPI::hideRewardsOverlay() {
    getInstance();
    apiCall("hideRewardsOverlay");
}
void ZKGameAPI::submitScore(const std::string& board, double score, const std::string& extra) {
    getInstance();
    apiCall("submitScore", {rt::Value(board), rt::Value(score), rt::Value(extra)});
}
void ZKGameAPI::grantAchievement(const std::string& id) {
    getInstance();
    apiCall("grantAchievement", {rt::Value(id)});
}
void ZKGameAPI::show3rdPartyAd(const std::string& location, const std::string& extra) {
    getInstance();
    // The host's operation is named differently from this method, so a search for the method name
    // will not find it on the host's side.
    apiCall("showAdvertisement", {rt::Value(location), rt::Value(extra)});
}
std::optional<std::string> ZKGameAPI::getFilePath(const std::string& name) {
    getInstance();
    return textOrNone(apiCall("getFilePath", {rt::Value(name)}));
}
std::optional<std::string> ZKGameAPI::getConfigVariable(const std::string& name) {
    getInstance();
    return textOrNone(apiCall("getConfigVariable", {rt::Value(name)}));
}
void ZKGameAPI::reportGameState(const std::string& state) {
    getInstance();
    apiCall("reportGameState", {rt::Value(state)});
}
void ZKGameAPI::showRewardScreen() {
    getInstance();
    apiCall("showRewardScreen");
}
void ZKGameAPI::showShopScreen() {
    getInstance();
    apiCall("showShopScreen");
}
void ZKGameAPI::showMorePocketChangeGames() {
    getInstance();
    apiCall("showMorePocketChangeGames");
}
void ZKGameAPI::logStat(int code, const std::string& data, const rt::Value& ok, const rt::Value& fail) {
    // Unlike its neighbours, this does not require an instance. It sends the same operation and
    // arguments as GamedataAPI::logStat, whose object exists only after create.
    apiCall("gamedataLogStat", {rt::Value(code), rt::Value(data), ok, fail});
}

// The table is built once, but its getters and setters go through cls() on each access, so it
// stays valid after create or reset replaces the objects behind it. Writing config only logs a
// warning; the host has to set the flags on the object it reads from there.
const rt::BindingTable& ZKGameAPI::classBindings() {
    static const rt::BindingTable table =
        rt::Bindings<rt::ClassObject>()
            .constant("VERSION", VERSION)
            .field("platform", &ZKGameAPI::platform, &ZKGameAPI::setPlatform)
            .field("playerName", &ZKGameAPI::playerName, [](const std::string& name) { cls().playerName = name; })
            .field(
                "wrapperAPI", [] { return cls().wrapperAPI ? rt::Value(cls().wrapperAPI) : rt::Value(); },
                [](const rt::ObjectPtr& api) { cls().wrapperAPI = api; })
            .field("gameHandlesBackButton", &ZKGameAPI::gameHandlesBackButton,
                   [](bool handles) { cls().gameHandlesBackButton = handles; })
            .field("config", &ZKGameAPI::config,
                   [](const rt::Value&) { rt::logWarning(kTag, "config is the client's own; not replaced"); })
            .constant("GAMESTATE_MAIN_MENU", GAMESTATE_MAIN_MENU)
            .constant("GAMESTATE_LEVEL_SELECT", GAMESTATE_LEVEL_SELECT)
            .constant("GAMESTATE_PLAYING", GAMESTATE_PLAYING)
            .constant("GAMESTATE_LEVEL_END", GAMESTATE_LEVEL_END)
            .constant("GAMESTATE_GAME_END", GAMESTATE_GAME_END)
            .operation("__containerReady", &ZKGameAPI::__containerReady)
            .operation("__onContainerMessage", &ZKGameAPI::__onContainerMessage)
            .operation("__dispose", &ZKGameAPI::__dispose)
            .operation("gameReady", &ZKGameAPI::gameReady)
            .operation("getInstance", &ZKGameAPI::getInstance)
            .table();
    return table;
}

// Each call makes a new class object, yet all of them act on the same class-level state.
rt::ClassPtr ZKGameAPI::makeClass() {
    auto c = std::make_shared<rt::ClassObject>(CLASS_NAME);
    c->bind(classBindings());
    return c;
}

// Goes further than __dispose by also clearing the ready flags, the receiver and the host object,
// but it drops the instance without running the listener records.
void ZKGameAPI::reset() { cls() = ClassLevel{}; }

}  // namespace brindlecove::zkgameapi
