// Levels played through the real application as a player plays them: menus clicked at their
// items' positions, every object of a scene tapped at its scene-XML position.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ApplicationRun.h"
#include "LevelScript.h"

namespace fs = std::filesystem;

namespace {

using namespace levelscript;

nlohmann::json savedProgress(const fs::path& store) {
    std::ifstream in(store / "saveStatelarkspurquest.json");
    return nlohmann::json::parse(in, nullptr, false);
}

class PlayThroughTest : public apptest::ApplicationRun {};

TEST_F(PlayThroughTest, ALevelOfEachPlayModeIsPlayedToItsEndAndSaved) {
    struct Mode {
        const char* name;
        int buttonY;
    } modes[] = {{"interface_story", 410}, {"interface_picture", 510}, {"interface_shape", 610}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        fs::remove_all(dir() / "store");
        fs::create_directories(dir() / "store");
        auto script = intoFirstLevel(mode.buttonY);
        append(script, playLevel(0));
        auto run = start(script);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(inOrder(run.output, {"loading:larkspurquest/0.mod", "Game state is:playing",
                                         "achievement granted:level0completed", "loading:larkspurquest/1.mod"}))
            << run.output;
        auto saved = savedProgress(dir() / "store");
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("currentMode", ""), mode.name);
        EXPECT_EQ(saved.value("savedLevel", -1), 1);
    }
}

TEST_F(PlayThroughTest, PlayingEveryLevelOfTheStoryEndsInWon) {
    auto script = intoFirstLevel(410);
    for (int scene = 0; scene < 20; ++scene) append(script, playLevel(scene));
    append(script, {"click 300 780", "wait 3000", "screenshot " + shot("won")});
    auto run = start(script);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> expected;
    for (int scene = 0; scene < 20; ++scene)
        expected.push_back("achievement granted:level" + std::to_string(scene) + "completed");
    expected.push_back("Game state is:game_end");
    EXPECT_TRUE(inOrder(run.output, expected)) << run.output;
    EXPECT_EQ(run.output.find("Game state is:level_end"), std::string::npos) << "no level was lost";
    EXPECT_EQ(savedProgress(dir() / "store").value("highestLevel", -1), 20) << "every level done";
}

TEST_F(PlayThroughTest, ASecondRunContinuesWhereTheFirstStopped) {
    auto script = intoFirstLevel(410);
    append(script, playLevel(0));
    ASSERT_EQ(start(script).status, 0);
    ASSERT_EQ(savedProgress(dir() / "store").value("savedLevel", -1), 1);
    auto again = start({"wait 7000", "click 300 560", "wait 3000"});  // "Continue"
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(inOrder(again.output, {"Game state is:main_menu", "loading:larkspurquest/1.mod",
                                       "Game state is:playing"}))
        << again.output;
    EXPECT_EQ(again.output.find("loading:larkspurquest/0.mod"), std::string::npos);
}

TEST_F(PlayThroughTest, LeavingTheWindowInALevelPausesIt) {
    auto script = intoFirstLevel(410);
    append(script, playLevel(0));  // level 1 is reached and saved
    append(script, {"wait 2000", "click 300 556", "wait 2500"});
    std::vector<std::string> taps = tapEveryObject(1);
    taps.resize(8);  // a few objects of level 1
    append(script, taps);
    append(script, {"deactivate", "wait 500", "screenshot " + shot("away"), "wait 3000", "activate", "wait 500",
                    "screenshot " + shot("back"), "wait 3000", "screenshot " + shot("later")});
    auto run = start(script);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(inOrder(run.output, {"loading:larkspurquest/1.mod", "Game state is:playing"}));
    auto saved = savedProgress(dir() / "store");
    EXPECT_EQ(saved.value("savedLevel", -1), 1);
    auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    ASSERT_FALSE(bytes(shot("away")).empty());
    // Back in the window the level stays paused until the player resumes it: the clock stands still.
    EXPECT_EQ(bytes(shot("back")), bytes(shot("later")));
}

TEST_F(PlayThroughTest, EscapeInALevelPausesItAndTheClockStops) {
    auto script = intoFirstLevel(410);
    append(script, {"click 300 556", "wait 2000", "key 27", "wait 500", "screenshot " + shot("paused"), "wait 3000",
                    "screenshot " + shot("later")});
    auto run = start(script);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(inOrder(run.output, {"Game state is:playing", "Back Button Pressed:"}));
    EXPECT_EQ(run.output.find("quitGame"), std::string::npos) << "a level is paused, not quit";
    // The level's clock (right of the find-these list) reads the same three seconds later.
    std::ifstream a(shot("paused"), std::ios::binary), b(shot("later"), std::ios::binary);
    std::string first((std::istreambuf_iterator<char>(a)), {}), second((std::istreambuf_iterator<char>(b)), {});
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "nothing moves while the level is paused";
}

}  // namespace
