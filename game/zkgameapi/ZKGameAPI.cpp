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

struct ClassLevel {
    std::string platform;
    std::string playerName = "NotSet";
    rt::ObjectPtr wrapperAPI;
    bool gameHandlesBackButton = false;
    std::shared_ptr<ConfigAPI> config = std::make_shared<ConfigAPI>();
    bool isGameReady = false;
    bool isContainerReady = false;
    rt::Value containerCallback;
    std::shared_ptr<ZKGameAPI> instance;
    bool isCreating = false;
};

ClassLevel& cls() {
    static rt::ClassState<ClassLevel> c;
    return *c;
}

// Container messages and the events they become; every other name is dropped.
const char* eventFor(const std::string& message) {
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

std::optional<std::string> textOrNone(const rt::Value& v) {
    if (v.isString()) return v.asString();
    return std::nullopt;
}

}  // namespace

ConfigAPI::ConfigAPI() : rt::Object(true) {
    auto flag = [this](const char* name, bool ConfigAPI::*member) {
        defineProperty(
            name, [this, member] { return rt::Value(this->*member); },
            [this, member](const rt::Value& v) { this->*member = v.toBoolean(); });
    };
    flag("showQuitButtons", &ConfigAPI::showQuitButtons);
    flag("showMoreGamesButtons", &ConfigAPI::showMoreGamesButtons);
    flag("showLeaderboardButtons", &ConfigAPI::showLeaderboardButtons);
}

ZKGameAPI::ZKGameAPI(const std::shared_ptr<rt::Stage>& stage, std::string gameId)
    : stage_(stage), gameId_(std::move(gameId)) {
    if (!cls().isCreating) throw rt::Error("Initialize ZKGameAPI with ZKGameAPI.create(Stage,gameId).");
    cls().platform = "willBeSetAfterAPIReadyEvent";
}

std::shared_ptr<ZKGameAPI> ZKGameAPI::create(const std::shared_ptr<rt::Stage>& stage,
                                             const std::string& gameId) {
    auto& c = cls();
    if (c.instance) throw rt::Error("ZKGameAPI Already Initialized.");
    c.isCreating = true;
    try {
        c.instance = std::make_shared<ZKGameAPI>(stage, gameId);
    } catch (...) {
        c.isCreating = false;
        throw;
    }
    c.isCreating = false;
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
    if (c.isGameReady) return;
    c.isGameReady = true;
    if (c.isContainerReady) readySteps();
}

void ZKGameAPI::__containerReady(const rt::Value& receiver) {
    auto& c = cls();
    c.containerCallback = receiver;
    c.isContainerReady = true;
    if (c.isGameReady) readySteps();
}

void ZKGameAPI::readySteps() {
    auto instance = getInstance();
    ZKGameEvent ready(ZKGameEvent::CONTAINER_READY);
    instance->dispatchEvent(ready);
    containerDispatch("zkGameReady", instance->gameId_);
}

void ZKGameAPI::__onContainerMessage(const std::string& name, const rt::Args& args) {
    rt::logDebug(kTag, "on container message:" + name + "/" + std::to_string(args.size()));
    if (!cls().isGameReady) {
        rt::logDebug(kTag, "container msg ignored, game not ready.");
        return;
    }
    const char* type = eventFor(name);
    if (!type) return;
    ZKGameEvent event(type);
    getInstance()->dispatchEvent(event);
}

void ZKGameAPI::__dispose() {
    auto& c = cls();
    if (!c.instance) return;
    c.instance->removeAllEventListeners();
    c.instance = nullptr;
}

void ZKGameAPI::containerDispatch(const std::string& command, const std::string& gameId,
                                  const rt::Args& args) {
    auto& c = cls();
    if (!c.isContainerReady) throw rt::Error("API not ready; wait for ZKGameEvent.CONTAINER_READY.");
    rt::logDebug(kTag, "**dispatch internal:" + command);
    if (!c.containerCallback.isFunction()) {
        rt::logWarning(kTag, "the host gave no command receiver; " + command + " not sent");
        return;
    }
    c.containerCallback.call({rt::Value(command), rt::Value(gameId), rt::Value(rt::List(args))});
}

rt::Value ZKGameAPI::apiCall(const std::string& operation, const rt::Args& args) {
    auto host = cls().wrapperAPI;
    if (!host) return {};
    if (!host->hasOperation(operation) && host->get(operation).isNullish()) return {};
    try {
        return host->call(operation, args);
    } catch (const rt::Error& e) {
        containerDispatch("zkLog", "failed",
                          {rt::Value("failed api call of:" + operation + " message:" + e.message() +
                                     " error id:" + std::to_string(e.errorID()))});
    } catch (const std::exception& e) {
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
bool ZKGameAPI::gameHandlesBackButton() { return cls().gameHandlesBackButton; }

void ZKGameAPI::log(const std::string& text) {
    containerDispatch("zkLog", getInstance()->gameId_, {rt::Value(text)});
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
    getInstance();
    rt::logDebug(kTag, "[ZKGameAPI] Checking if package is installed: " + id);
    return apiCall("isPackageInstalled", {rt::Value(id)}).toBoolean();
}
void ZKGameAPI::displayScoreboard(const std::string& id) {
    getInstance();
    apiCall("displayScoreboard", {rt::Value(id)});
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
    apiCall("gamedataLogStat", {rt::Value(code), rt::Value(data), ok, fail});
}

rt::ClassPtr ZKGameAPI::makeClass() {
    auto c = std::make_shared<rt::ClassObject>(CLASS_NAME);
    c->declareField("VERSION", rt::Value(VERSION));
    c->declareField(
        "platform", [] { return rt::Value(cls().platform); },
        [](const rt::Value& v) { cls().platform = v.toString(); });
    c->declareField(
        "playerName", [] { return rt::Value(cls().playerName); },
        [](const rt::Value& v) { cls().playerName = v.toString(); });
    c->declareField(
        "wrapperAPI", [] { return cls().wrapperAPI ? rt::Value(cls().wrapperAPI) : rt::Value(); },
        [](const rt::Value& v) { cls().wrapperAPI = v.asObject(); });
    c->declareField(
        "gameHandlesBackButton", [] { return rt::Value(cls().gameHandlesBackButton); },
        [](const rt::Value& v) { cls().gameHandlesBackButton = v.toBoolean(); });
    c->declareField(
        "config", [] { return rt::Value(std::static_pointer_cast<rt::Object>(cls().config)); },
        [](const rt::Value&) { rt::logWarning(kTag, "config is the client's own; not replaced"); });
    c->declareField("GAMESTATE_MAIN_MENU", rt::Value(GAMESTATE_MAIN_MENU));
    c->declareField("GAMESTATE_LEVEL_SELECT", rt::Value(GAMESTATE_LEVEL_SELECT));
    c->declareField("GAMESTATE_PLAYING", rt::Value(GAMESTATE_PLAYING));
    c->declareField("GAMESTATE_LEVEL_END", rt::Value(GAMESTATE_LEVEL_END));
    c->declareField("GAMESTATE_GAME_END", rt::Value(GAMESTATE_GAME_END));
    c->declareOperation("__containerReady", [](const rt::Args& a) {
        __containerReady(a.empty() ? rt::Value() : a[0]);
        return rt::Value();
    });
    c->declareOperation("__onContainerMessage", [](const rt::Args& a) {
        rt::Args rest;
        if (a.size() > 1 && a[1].isList()) rest = *a[1].asList();
        __onContainerMessage(a.empty() ? std::string() : a[0].toString(), rest);
        return rt::Value();
    });
    c->declareOperation("__dispose", [](const rt::Args&) {
        __dispose();
        return rt::Value();
    });
    c->declareOperation("gameReady", [](const rt::Args&) {
        gameReady();
        return rt::Value();
    });
    c->declareOperation("getInstance", [](const rt::Args&) { return rt::Value(getInstance()); });
    return c;
}

void ZKGameAPI::reset() { cls() = ClassLevel{}; }

}  // namespace brindlecove::zkgameapi
