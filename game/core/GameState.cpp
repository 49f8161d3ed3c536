/*
 * Holds the game's variables by name in one class-wide map that actions, menus and the level flow
 * share, and moves the lasting ones to and from a local saved slot. Declared variables start with
 * a kind, and set converts what it is given to that kind; undeclared names keep values as given.
 * init registers the variable actions, sets start values and the game name, then loads the slot
 * that this name selects. saveProgress writes the slot back and also hands the progress as XML to
 * the external API.
 */
#include "core/GameState.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/storage/SharedObject.h"
#include "rt/xml/Xml.h"

namespace wrenfold::core {
namespace {

using Kind = GameState::Kind;
// Start value for numbers that are not known yet; it fails isfinite, which is how a missing
// savedLevel is recognised.
const double kNaN = std::nan("");

// One row of the start table; kind decides which of text, number and flag is read.
struct Declared {
    const char* name;
    Kind kind;
    const char* text;  // text start value; null: nothing
    double number;
    bool flag;
    rt::Value start() const {
        switch (kind) {
            case Kind::Text:
                return text ? rt::Value(text) : rt::Value();
            case Kind::Boolean:
                return rt::Value(flag);
            case Kind::Integer:
                return rt::Value(static_cast<int>(number));
            default:
                return rt::Value(number);
        }
    }
};

// Declared variables with their kinds and start values; a declared name without a start value
// holds nothing (text), not-a-number (number), 0 (whole number) or false (Boolean).
const std::vector<Declared>& declaredVariables() {
    static const std::vector<Declared> table = [] {
        std::vector<Declared> t;
        auto text = [&](const char* n, const char* v = nullptr) {
            t.push_back({n, Kind::Text, v, 0, false});
        };
        auto number = [&](const char* n, double v = kNaN) {
            t.push_back({n, Kind::Number, nullptr, v, false});
        };
        auto flag = [&](const char* n, bool v) { t.push_back({n, Kind::Boolean, nullptr, 0, v}); };
        text("gameName", "gameNameNotDefined");
        number("nativeGameWidth");
        number("nativeGameHeight");
        text("menuAppend", "");
        text("host");
        text("fullPath");
        flag("allowResize", true);
        flag("mobileApp", false);
        number("orgFrameRate");
        text("useExternalSceneData", "false");
        number("swfLoadingPercent", 1);
        number("loadingPercent");
        text("externalAssetDownloadPercent");
        text("gameReady", "false");
        text("fullScreenMode");
        text("musicOn");
        text("soundsOn");
        text("musicVolume", "1");
        text("currentMusic", "music");
        text("cheatsOn");
        text("playerName");
        text("showStartAd");
        text("showLevelAds", "false");
        number("currentScene");
        flag("gameRunning", false);
        text("currentMenuScreen");
        text("currentMenuName", "startingValue");
        text("disableMenuTransitions");
        text("disableSceneTransitions");
        text("menuTransitionTime", "1");
        flag("useCustomTransition", false);
        flag("useCustomTransitionTime", false);
        text("transitionToUse", "crossFase");
        number("customTransitionTime", 1);
        text("skipTextResize", "false");
        text("skipTranslations", "false");
        text("currentMode");
        text("previousMode");
        number("currentLevel", 0);
        number("totalScenes");
        number("highestLevel", 0);
        number("highestSceneReached", 0);
        number("savedLevel");
        number("savedHints");
        text("hardModeUnlocked", "false");
        text("casualMode", "false");
        text("challengeMode", "false");
        text("pictureModeLocked", "false");
        text("silhouetteModeLocked", "false");
        text("wordModeLocked", "false");
        number("itemsToMemorizePerLevel", 3);
        text("matchingMode", "false");
        for (const char* n : {"matchingPreview", "useFiltersAndTools", "useMagnifying", "wordMode"})
            text(n, "true");
        number("score");
        number("timeLeft");
        number("hintsLeft");
        number("hintPower", 1000);
        text("hintAvailable", "true");
        text("gameInProgress", "false");
        text("gamePaused", "false");
        number("displayPageNumber");
        text("loadingNextLevel", "false");
        number("comboPower", 1);
        number("comboMult", 1);
        text("roundText", "!");
        text("showBonusRoundMessage", "false");
        number("itemsLeft");
        number("itemsToFindPerLevel", 9);
        number("timeSpeedGrowth", 4);
        number("scoreMultiplierGrowth", 2);
        number("fontScale", 1);
        for (const char* n :
             {"colorMode", "scrambleMode", "showAlternateDisplayItems", "simpleTextOverlays", "useZoom"})
            text(n, "false");
        // Set by init and shown by menus only.
        for (const char* n :
             {"controlMode", "dragTolerance", "hintsOn", "highScoresStatus", "showAltWinBox",
              "bubbleRevealed", "showNext", "text1", "text2", "text3", "text4", "text5", "matchClick"})
            text(n);
        number("playCount");
        return t;
    }();
    return table;
}

// Keys of the saved progress other than the scores, in loading order.
const std::vector<const char*> kSavedKeys = {
    "highestSceneReached",  "hardModeUnlocked", "savedLevel",
    "savedHints",           "highestLevel",     "currentMode",
    "casualMode",           "challengeMode",    "itemsToMemorizePerLevel",
    "matchingMode",         "matchingPreview",  "useFiltersAndTools",
    "useMagnifying",        "wordMode",         "pictureModeLocked",
    "silhouetteModeLocked", "wordModeLocked"};

// Used for both the variable and the slot key: scoreKey(3) gives "scene3score".
std::string scoreKey(int n) { return "scene" + std::to_string(n) + "score"; }

}  // namespace

struct GameState::State {
    std::map<std::string, Entry> vars;
    std::shared_ptr<rt::SharedObject> slot;
    std::string lastSaveGameXml;
    State() {
        // Seeding the map here ties each declared name to its kind from the start, so later writes
        // are converted whoever makes them.
        for (const auto& d : declaredVariables()) vars[d.name] = Entry{d.start(), d.kind};
    }
};

namespace {
// Kept outside State, so a reset raises it instead of starting again from 0, and a reader
// comparing revisions notices the change.
uint64_t writes = 0;
}  // namespace

uint64_t GameState::revision() { return writes; }

GameState::State& GameState::state() {
    static rt::ClassState<State> s;
    return *s;
}

void GameState::reset() {
    ++writes;
    state() = State{};
}

// Null passes through for text, so a text variable can hold nothing. The numeric and Boolean kinds
// turn null into a value of their own.
rt::Value GameState::convert(Kind kind, const rt::Value& value) {
    switch (kind) {
        case Kind::Text:
            if (value.isNullish()) return value;
            return rt::Value(value.toString());
        case Kind::Number:
            return rt::Value(value.toNumber());
        case Kind::Integer:
            return rt::Value(static_cast<int>(value.toInt()));
        case Kind::Boolean:
            return rt::Value(value.toBoolean());
    }
    return value;
}

rt::Value GameState::get(const std::string& name) {
    auto& vars = state().vars;
    // Looked up with find, since indexing would create an entry for a name that was merely asked
    // about.
    auto it = vars.find(name);
    return it == vars.end() ? rt::Value() : it->second.value;
}

void GameState::set(const std::string& name, const rt::Value& value) {
    ++writes;
    // Indexing adds an unknown name with no kind, so its value is stored unchanged. The write
    // count goes up even when the value stays the same.
    auto& entry = state().vars[name];
    entry.value = entry.kind ? convert(*entry.kind, value) : value;
}

void GameState::setFromConfig(const std::string& name, const std::string& text) {
    auto kind = declaredKind(name);
    if (kind == Kind::Boolean) {
        // Any configured value switches a Boolean on, "false" included.
        set(name, true);
        return;
    }
    set(name, rt::Value(text));
}

// Missing and null values give the word "null", so a caller that builds a name from the result
// must check get first, as slotName does.
std::string GameState::getText(const std::string& name) {
    rt::Value v = get(name);
    if (v.isNullish()) return "null";
    return v.toString();
}

std::optional<GameState::Kind> GameState::declaredKind(const std::string& name) {
    auto& vars = state().vars;
    auto it = vars.find(name);
    return it == vars.end() ? std::nullopt : it->second.kind;
}

// Two texts compare by characters, so "1" and "1.0" differ. Null equals nothing but null. Mixed
// scalars compare as numbers: "5" equals 5, and a text that is no number equals none, since
// not-a-number differs even from itself. What is left needs strict equality.
bool GameState::equals(const rt::Value& a, const rt::Value& b) {
    if (a.isString() && b.isString()) return a.asString() == b.asString();
    if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
    auto scalar = [](const rt::Value& v) { return v.isString() || v.isNumeric() || v.isBoolean(); };
    if (scalar(a) && scalar(b)) {
        double x = a.toNumber(), y = b.toNumber();
        return x == y;
    }
    return a.strictEquals(b);
}

// The slot takes the first word of the game name: "Harbor Tales" gives "saveStateHarbor". Changing
// that word makes the game look in another slot, where earlier progress is not found.
std::string GameState::slotName() {
    std::string name = get("gameName").isNullish() ? std::string() : getText("gameName");
    size_t blank = name.find(' ');
    return "saveState" + (blank == std::string::npos ? name : name.substr(0, blank));
}

std::shared_ptr<rt::SharedObject> GameState::myShared() { return state().slot; }
const std::string& GameState::lastSaveGameXml() { return state().lastSaveGameXml; }

// Opens the slot anew on each call, because the game name may have changed since. A failure is
// logged and gives null, so play goes on without saving.
std::shared_ptr<rt::SharedObject> GameState::openSlot() {
    try {
        state().slot = rt::SharedObject::getLocal(slotName());
    } catch (const std::exception& e) {
        rt::logError("GameState", std::string("saved progress cannot be opened: ") + e.what());
        state().slot = nullptr;
    }
    return state().slot;
}

// gameName has to be set before loadPreviousGame, which derives the slot name from it. Running
// init again also puts settings such as musicOn and soundsOn back to "true", as they are not among
// the saved keys.
void GameState::init() {
    registerActions();
    set("gameRunning", false);
    set("currentScene", 0);
    for (const char* n : {"disableSceneTransitions", "disableMenuTransitions"}) set(n, "false");
    set("controlMode", "mouse");
    set("dragTolerance", "20");
    for (const char* n : {"musicOn", "soundsOn", "hintsOn"}) set(n, "true");
    set("cheatsOn", "false");
    set("playerName", "playerName");
    set("highScoresStatus", "High Score Status: Waiting");
    set("fullScreenMode", "false");
    set("showAltWinBox", "true");
    set("playCount", 0);
    for (const char* n : {"bubbleRevealed", "showNext", "text1", "text2", "text3", "text4", "text5"})
        set(n, "false");
    set("gameName", DataXML::getConfig("gameName").attr("name"));
    set("matchClick", "true");
    loadPreviousGame();
}

void GameState::registerActions() {
    // The value arrives as text and set converts it, so "setVar,hintsLeft,4" stores the number 4.
    ActionManager::registerAction(
        "setVar", ActionManager::makeHandler([](const ActionArgs& a) { set(a[0], rt::Value(a[1])); }, 2));
    ActionManager::registerAction("restoreMode", ActionManager::makeHandler([](const ActionArgs&) {
                                      set("currentMode", get("previousMode"));
                                  }));
    ActionManager::registerAction("toggleVar", ActionManager::makeHandler(
                                                   [](const ActionArgs& a) {
                                                       rt::Value v = get(a[0]);
                                                       // equals compares a text with a Boolean as numbers,
                                                       // so the word "true" needs its own test. The result
                                                       // is a Boolean that set converts: a text variable
                                                       // holding "true" becomes "false", and an empty one
                                                       // becomes "true".
                                                       bool on = (v.isString() && v.asString() == "true") ||
                                                                 equals(v, rt::Value(true));
                                                       set(a[0], rt::Value(!on));
                                                   },
                                                   1));
}

namespace {
// Whether a level to continue from was saved: the title offers "Continue" by this.
void noteContinuePoint() {
    GameState::set("canContinue", std::isfinite(GameState::getNumber("savedLevel")) ? "true" : "false");
}
}  // namespace

void GameState::loadPreviousGame() {
    auto slot = openSlot();
    auto data = slot ? slot->data() : nullptr;
    if (data) {
        // A key missing from the slot leaves the current value alone, so start values survive an
        // empty or partial slot.
        for (const char* key : kSavedKeys) {
            rt::Value v = data->get(key);
            if (!v.isNullish()) set(key, v);
        }
    }
    // Scores read 0 even when the slot cannot be opened, so menus never show "null".
    for (int n = 0; n < kScoreSlots; ++n) {
        rt::Value v = data ? data->get(scoreKey(n)) : rt::Value();
        set(scoreKey(n), v.isNullish() ? rt::Value(0.0) : v);
    }
    // Has to follow the loop over the saved keys, because it reads the savedLevel just loaded.
    noteContinuePoint();
}

void GameState::saveProgress() {
    auto slot = openSlot();
    auto data = slot ? slot->data() : nullptr;
    // Without a slot this stores nothing, but the XML below is still built and handed on.
    auto store = [&](const std::string& key) {
        if (data) data->set(key, get(key));
    };
    store("highestSceneReached");
    store("hardModeUnlocked");
    set("savedLevel", get("currentLevel"));
    set("savedHints", get("hintsLeft"));
    // savedLevel and savedHints are set from the running values first, since store copies what the
    // variables hold at that moment.
    store("savedLevel");
    store("savedHints");
    noteContinuePoint();
    // These keys also stand in kSavedKeys; a new lasting variable has to be added in both places,
    // or it is written and not read back, or the reverse.
    for (const char* key :
         {"highestLevel", "currentMode", "casualMode", "challengeMode", "itemsToMemorizePerLevel",
          "matchingMode", "matchingPreview", "useFiltersAndTools", "useMagnifying", "wordMode",
          "pictureModeLocked", "silhouetteModeLocked", "wordModeLocked"})
        store(key);

    auto doc = rt::XmlDocument::parse("<saveGame/>");
    rt::XmlNode element = doc ? doc->root() : rt::XmlNode();
    if (element) element.setAttr("highestSceneReached", rt::numberToString(getNumber("highestSceneReached")));
    double total = getNumber("totalScenes");
    // An unset total is not a number, so the comparison fails at once and no score is written.
    // With 20 scenes the keys run from scene0score to scene19score.
    for (int n = 0; n < total; ++n) {
        store(scoreKey(n));
        if (element) element.setAttr(scoreKey(n), get(scoreKey(n)).toString());
    }
    state().lastSaveGameXml = element ? element.toXmlString() : std::string();
    if (auto api = wrenfold::externalAPIs::ExternalAPIManager::REFERENCE)
        api->doAction("saveGame", state().lastSaveGameXml);

    // Comes after the external call, so a slot that cannot be opened does not keep the progress
    // from the external API.
    if (!slot) return;
    std::string status = slot->flush();
    if (status != "flushed") rt::logError("GameState", "saved progress not written: " + status);
}

}  // namespace wrenfold::core
