/*
 * Checks the game's variables: how a stored value takes the kind its name is declared with, how
 * two values compare, what the toggle and set actions leave behind, and how progress survives a
 * restart. Variables are static and reached by name, so cases that need a fresh start reset the
 * module state first. The save tests go through a shared-object slot in a storage folder that
 * outlives the runtime. The configuration text must be in place before init, which takes the
 * slot's name from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "GameFixture.h"
#include "TestRuntime.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/storage/SharedObject.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::DataXML;
using wrenfold::core::GameState;

using GameVariables = gametest::GameFixture;

// Writes kind and value as one string, so a single comparison fails when either is wrong: the text
// "3" gives "text:3" and the number 3 gives "num:3". Integer and Number share the prefix because
// callers may get either for a whole number.
std::string describe(const rt::Value& v) {
    switch (v.type()) {
        case rt::Value::Type::Undefined:
            return "nothing";
        case rt::Value::Type::Null:
            return "null";
        case rt::Value::Type::Boolean:
            return v.asBool() ? "bool:true" : "bool:false";
        case rt::Value::Type::Integer:
        case rt::Value::Type::Number:
            return "num:" + v.toString();
        case rt::Value::Type::String:
            return "text:" + v.asString();
        default:
            return "other";
    }
}

// The name decides the kind: musicVolume and currentMode hold text, hintsLeft a number,
// allowResize a boolean, and brandNew is not declared at all. An undefined value stays undefined
// even under a text name.
TEST_F(GameVariables, StoresConvertToTheDeclaredKind) {
    // Text becomes a number after trimming and may be hexadecimal: " 0x1F " is 1 * 16 + 15 = 31.
    // Empty text gives 0, while a word gives NaN.
    struct Case {
        const char* name;
        rt::Value value;
        const char* expected;
    } cases[] = {
        {"musicVolume", rt::Value(0.6), "text:0.6"},
        {"musicVolume", rt::Value(3), "text:3"},
        {"musicVolume", rt::Value(std::nan("")), "text:NaN"},
        {"musicVolume", rt::Value(true), "text:true"},
        {"currentMode", rt::Value(), "nothing"},
        {"hintsLeft", rt::Value("3"), "num:3"},
        {"hintsLeft", rt::Value(""), "num:0"},
        {"hintsLeft", rt::Value(" 0x1F "), "num:31"},
        {"hintsLeft", rt::Value("three"), "num:NaN"},
        {"hintsLeft", rt::Value(true), "num:1"},
        {"allowResize", rt::Value("false"), "bool:true"},  // any non-empty text is true
        {"allowResize", rt::Value(""), "bool:false"},
        {"allowResize", rt::Value(0.0), "bool:false"},
        {"allowResize", rt::Value(std::nan("")), "bool:false"},
        {"allowResize", rt::Value(2), "bool:true"},
        {"brandNew", rt::Value("7"), "text:7"},  // a dynamic name keeps the value as given
        {"brandNew", rt::Value(7.5), "num:7.5"},
        {"brandNew", rt::Value(false), "bool:false"},
    };
    // Rows run in order on the same variables, so brandNew goes from text to number to boolean. A
    // dynamic name is not bound to the kind of its first value.
    for (const auto& c : cases) {
        GameState::set(c.name, c.value);
        EXPECT_EQ(describe(GameState::get(c.name)), c.expected) << c.name << " <- " << describe(c.value);
    }
    EXPECT_EQ(describe(GameState::get("neverSet")), "nothing");
    // Read as text, an unset name gives the word "null" and not an empty string, so a test for
    // emptiness would not notice it.
    EXPECT_EQ(GameState::getText("neverSet"), "null");
}

// Values from the configuration arrive as text and go through the same conversion. For a boolean
// any non-empty text is true, so "false" switches it on; for a number "0" is plainly 0.
TEST_F(GameVariables, ConfiguredValuesSwitchBooleansOnEvenWhenFalse) {
    GameState::setFromConfig("mobileApp", "false");
    EXPECT_EQ(describe(GameState::get("mobileApp")), "bool:true");
    GameState::setFromConfig("score", "0");
    EXPECT_EQ(describe(GameState::get("score")), "num:0");
    GameState::setFromConfig("font1", "Trajan Pro");
    EXPECT_EQ(describe(GameState::get("font1")), "text:Trajan Pro");
}

// Two texts compare letter by letter, so "1" and "1.0" differ. Against a number or a boolean the
// text is read as a number and true counts as 1, so "1" equals true while "true", which is NaN,
// does not. Undefined equals null but neither empty text nor the word "null".
TEST_F(GameVariables, ComparisonRules) {
    struct Case {
        rt::Value a, b;
        bool equal;
    } cases[] = {
        {"true", "true", true},
        {"1", "1.0", false},
        {"1", 1, true},
        {" 2 ", 2.0, true},
        {"true", true, false},
        {"1", true, true},
        {"0", false, true},
        {1, true, true},
        {0.0, false, true},
        {"", 0, true},
        {"abc", std::nan(""), false},
        {rt::Value(), rt::Value::null(), true},
        {rt::Value(), "", false},
        {rt::Value(), "null", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameState::equals(c.a, c.b), c.equal) << describe(c.a) << " vs " << describe(c.b);
        EXPECT_EQ(GameState::equals(c.b, c.a), c.equal)
            << "symmetric: " << describe(c.b) << " vs " << describe(c.a);
    }
}

TEST_F(GameVariables, ToggleAndSetActions) {
    GameState::init();
    ActionManager::doAction("toggleVar,fresh");
    EXPECT_EQ(describe(GameState::get("fresh")), "bool:true");
    // The toggle stored a real boolean here, so a condition that compares the variable with the
    // text "true" does not hold, but one that compares it with 1 does.
    EXPECT_FALSE(GameState::equals(GameState::get("fresh"), "true"));
    EXPECT_TRUE(GameState::equals(GameState::get("fresh"), 1));
    ActionManager::doAction("toggleVar,fresh");
    EXPECT_EQ(describe(GameState::get("fresh")), "bool:false");

    // A toggle turns off what counts as true, and that is the text "true" or anything equal to 1.
    // Everything else is switched on: "yes" becomes "true", and 5 hints become true, which the
    // numeric variable holds as 1. The new value is again converted to the declared kind.
    struct Case {
        const char* name;
        rt::Value before;
        const char* after;
    } cases[] = {
        {"musicOn", "true", "text:false"}, {"musicOn", "yes", "text:true"},
        {"musicOn", "1", "text:false"},    {"hintsLeft", 1, "num:0"},
        {"hintsLeft", 5, "num:1"},         {"allowResize", true, "bool:false"},
    };
    for (const auto& c : cases) {
        GameState::set(c.name, c.before);
        ActionManager::doAction(std::string("toggleVar,") + c.name);
        EXPECT_EQ(describe(GameState::get(c.name)), c.after) << c.name << " from " << describe(c.before);
    }

    // Semicolons separate actions and commas their arguments. "setVar,score," therefore passes
    // empty text, which a number reads as 0.
    ActionManager::doAction("setVar,allowResize,false;setVar,score,;setVar,hintsLeft,lots");
    EXPECT_EQ(describe(GameState::get("allowResize")), "bool:true");
    EXPECT_EQ(describe(GameState::get("score")), "num:0");
    EXPECT_EQ(describe(GameState::get("hintsLeft")), "num:NaN");

    GameState::set("previousMode", "interface_story");
    ActionManager::doAction("restoreMode");
    EXPECT_EQ(GameState::getText("currentMode"), "interface_story");
}

// The slot name is "saveState" plus the game name up to its first space, with its case kept.
// Without a name the bare prefix remains.
TEST_F(GameVariables, SlotIsNamedByTheFirstWordOfTheGameName) {
    struct Case {
        const char* config;
        const char* slot;
    } cases[] = {
        {"<brcGame><config><gameName name=\"larkspurquest\"/></config></brcGame>", "saveStatelarkspurquest"},
        {"<brcGame><config><gameName name=\"Larkspur Quest HD\"/></config></brcGame>", "saveStateLarkspur"},
        {"<brcGame><config/></brcGame>", "saveState"},
    };
    for (const auto& c : cases) {
        // The last row's state would otherwise still be there. After the reset the configuration
        // comes first and init second, because init reads the name.
        resetModuleState();
        DataXML::setText(c.config);
        GameState::init();
        EXPECT_EQ(GameState::slotName(), c.slot);
    }
}

class SavedProgress : public gametest::GameFixture {
protected:
    // Leaves out init on purpose of the tests: each calls it, or restart, after it has prepared
    // the slot.
    void SetUp() override {
        GameFixture::SetUp();
        DataXML::setText("<brcGame><config><gameName name=\"larkspurquest\"/></config></brcGame>");
    }
    // A second run of the program: everything but the storage folder starts again.
    void restart() {
        resetModuleState();
        // Ends the old runtime before the new one is built; assigning alone would have both alive
        // for a moment. The shared storage_ folder is what carries the save over, and the init
        // below loads it.
        runtime_.reset();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{.seed = 7, .storageDir = storage_});
        DataXML::setText("<brcGame><config><gameName name=\"larkspurquest\"/></config></brcGame>");
        GameState::init();
    }
};

TEST_F(SavedProgress, RoundTripKeepsKindsAndScores) {
    GameState::init();
    // NaN marks "nothing saved", because 0 is a valid level.
    EXPECT_TRUE(std::isnan(GameState::getNumber("savedLevel"))) << "no saved progress yet";
    EXPECT_TRUE(GameState::get("currentMode").isNullish());

    GameState::set("highestSceneReached", 4);
    GameState::set("currentLevel", 3);
    GameState::set("hintsLeft", 2);
    GameState::set("currentMode", "interface_picture");
    GameState::set("wordModeLocked", "false");
    GameState::set("pictureModeLocked", "true");
    // totalScenes sets how many score slots are written: 20 covers scene0score to scene19score.
    GameState::set("totalScenes", 20);
    GameState::set("scene0score", 1500);
    GameState::set("scene19score", 20);
    GameState::saveProgress();
    // Saving copies currentLevel into savedLevel, and hintsLeft into savedHints, which is read
    // after the restart. The working variables themselves are not stored.
    EXPECT_EQ(GameState::getNumber("savedLevel"), 3);
    EXPECT_NE(GameState::lastSaveGameXml().find("scene19score=\"20\""), std::string::npos);
    EXPECT_NE(GameState::lastSaveGameXml().find("highestSceneReached=\"4\""), std::string::npos);

    restart();
    EXPECT_EQ(describe(GameState::get("highestSceneReached")), "num:4");
    EXPECT_EQ(describe(GameState::get("savedLevel")), "num:3");
    EXPECT_EQ(describe(GameState::get("savedHints")), "num:2");
    EXPECT_EQ(describe(GameState::get("currentMode")), "text:interface_picture");
    EXPECT_EQ(describe(GameState::get("pictureModeLocked")), "text:true");
    EXPECT_EQ(GameState::getNumber("scene0score"), 1500);
    EXPECT_EQ(GameState::getNumber("scene19score"), 20);
    EXPECT_EQ(describe(GameState::get("scene20score")), "num:0") << "an absent score slot reads 0";
    EXPECT_EQ(describe(GameState::get("currentLevel")), "num:0") << "not a saved key";
}

TEST_F(SavedProgress, StoredValuesOfAnotherKindConvertOnLoad) {
    {
        // The block drops the slot handle before restart takes the runtime away.
        auto slot = rt::SharedObject::getLocal("saveStatelarkspurquest");
        slot->data()->set("savedLevel", "7");
        slot->data()->set("currentMode", 12);
        slot->data()->set("highestLevel", "high");
        slot->data()->set("scene3score", "kept as text");
        ASSERT_EQ(slot->flush(), "flushed");
    }
    restart();
    EXPECT_EQ(describe(GameState::get("savedLevel")), "num:7");
    EXPECT_EQ(describe(GameState::get("currentMode")), "text:12");
    EXPECT_EQ(describe(GameState::get("highestLevel")), "num:NaN");
    // Score slots are dynamic names with no declared kind, so the text comes through unchanged.
    EXPECT_EQ(describe(GameState::get("scene3score")), "text:kept as text");
}

TEST_F(SavedProgress, ScoresBeyondTheLevelCountAreLoadedButNotWrittenBack) {
    {
        auto slot = rt::SharedObject::getLocal("saveStatelarkspurquest");
        slot->data()->set("scene25score", 900);
        ASSERT_EQ(slot->flush(), "flushed");
    }
    restart();
    GameState::set("totalScenes", 20);
    // Changes the value in memory, so the 900 read at the end can only have come from the slot:
    // saving with 20 scenes neither writes index 25 nor removes it.
    GameState::set("scene25score", 1);
    GameState::saveProgress();
    restart();
    EXPECT_EQ(GameState::getNumber("scene25score"), 900);
}

TEST_F(SavedProgress, ACorruptSlotIsReportedAndStartsFresh) {
    std::string path;
    {
        auto slot = rt::SharedObject::getLocal("saveStatelarkspurquest");
        slot->data()->set("highestSceneReached", 5);
        ASSERT_EQ(slot->flush(), "flushed");
        path = slot->path();
    }
    // The path is kept and the runtime ended first, so the file is changed while no run has it in
    // use.
    runtime_.reset();
    // Cuts the JSON off inside a key. The temporary stream closes at the end of the statement, so
    // the text is on disk before the restart reads it.
    std::ofstream(path, std::ios::trunc) << "{\"highestSceneReached\": 5, \"cut";
    // Cleared here so that the check below sees what the restart reports and nothing earlier.
    logLines_.clear();
    restart();
    EXPECT_EQ(GameState::getNumber("highestSceneReached"), 0);
    EXPECT_FALSE(logLines_.empty()) << "the corrupt store is reported";

    GameState::set("highestSceneReached", 2);
    GameState::saveProgress();
    restart();
    EXPECT_EQ(GameState::getNumber("highestSceneReached"), 2) << "saving works again after the corrupt file";
}

TEST_F(SavedProgress, ScoresReadZeroWhenTheSlotCannotBeOpened) {
    // A game name the store refuses as a file name: no slot, but the scores still start at 0.
    DataXML::setText("<brcGame><config><gameName name=\"../escape\"/></config></brcGame>");
    // Both the start and an explicit load must get past the refused slot. The scores are read as
    // text, where a name left unset would show "null" instead of "0".
    GameState::init();
    GameState::loadPreviousGame();
    EXPECT_EQ(GameState::getText("scene0score"), "0");
    EXPECT_EQ(GameState::getText("scene99score"), "0");
}

}  // namespace
