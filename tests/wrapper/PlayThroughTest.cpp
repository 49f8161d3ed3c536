// Levels played through the real application as a player plays them: menus clicked at their
// items' positions, every object of a scene tapped at its scene-XML position.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ApplicationRun.h"
#include "LevelScript.h"
#include "rt/display/BitmapData.h"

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

TEST_F(PlayThroughTest, SigtermOrSigintDuringALevelEndsAsClosingTheWindowDoesAndTheSaveHolds) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dir() / "store");
        fs::create_directories(dir() / "store");
        // The first level played, then the second begun and left running for long.
        auto script = intoFirstLevel(410);
        append(script, playLevel(0));
        append(script, {kStayUntilEnded});
        auto running = launch(script);
        ASSERT_GT(running.pid, 0);
        // The second level's pack is read while the first one's end shows; the level has begun
        // once its screen reports play.
        ASSERT_TRUE(running.readUntil("loading:larkspurquest/1.mod")) << running.seen;
        ASSERT_TRUE(running.readUntil("Game state is:playing")) << running.seen;
        ::kill(running.pid, signal);
        EXPECT_EQ(running.finish(), 0) << running.seen;
        // The game heard that it is quitting, as on the window's close.
        EXPECT_TRUE(inOrder(running.seen, {"ending as the window's close does", "events and variables cleared"}))
            << running.seen;
        auto saved = savedProgress(dir() / "store");
        ASSERT_TRUE(saved.is_object());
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

namespace {

using namespace levelscript;

// The colour of one pixel of a screenshot (0xRRGGBB), or 0 when it cannot be read.
uint32_t pixelOf(const fs::path& shotFile, int x, int y) {
    std::ifstream in(shotFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    auto picture = rt::BitmapData::decode(bytes);
    return picture ? picture->getPixel(x, y) : 0;
}

TEST_F(PlayThroughTest, TheOverlaysShowWhereTheyAreListedAndTheirButtonsWork) {
    // The title menu: the opt-in in its corner; a tap on it toggles the answer into the device store.
    // Then the options and the play modes, screens off the title, where it is not listed.
    std::vector<std::string> script = {"wait 7000", "screenshot " + shot("title"), "click 250 100", "wait 500",
                                       "screenshot " + shot("opted-in"), "click 300 650", "wait 1500",
                                       "screenshot " + shot("options"), "click 300 790", "wait 1500",
                                       "screenshot " + shot("title-again"), "click 300 470", "wait 1500",
                                       "screenshot " + shot("modes")};
    auto level = intoFirstLevel(410);
    level.erase(level.begin(), level.begin() + 3);  // the play modes are already up
    append(script, level);
    append(script, {"screenshot " + shot("playing")});
    // The level's end grants its achievement, which the desktop shows as a testing message; the tap
    // that would go on to the next level is the message's until it is closed.
    auto play = playLevel(0);
    play.resize(play.size() - 4);
    append(script, play);
    append(script, {"screenshot " + shot("message"), "click 300 780", "wait 1500", "screenshot " + shot("held"),
                    "click 300 208", "wait 500", "screenshot " + shot("closed"), "click 300 780", "wait 3000",
                    "screenshot " + shot("next")});
    auto run = start(script);
    EXPECT_EQ(run.status, 0);

    std::ifstream storeFile;
    for (const auto& f : fs::directory_iterator(dir() / "store"))
        if (f.path().filename().string().rfind("dso_", 0) == 0) storeFile.open(f.path());
    auto record = nlohmann::json::parse(storeFile, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.value("notifyLarkspurQuest", ""), "true");

    // The opt-in's close button (a red disc) is in the corner on the title, and nowhere else.
    const uint32_t closeRed = pixelOf(shot("title"), 574, 40);
    EXPECT_GT(closeRed >> 16, 0x80u);
    EXPECT_LT(closeRed & 0xFF, 0x80u);
    EXPECT_EQ(pixelOf(shot("title-again"), 574, 40), closeRed);
    for (const char* screen : {"options", "modes", "playing", "message", "next"})
        EXPECT_NE(pixelOf(shot(screen), 574, 40), closeRed) << screen;
    EXPECT_TRUE(inOrder(run.output, {"Game state is:level_select", "notifyDynamic Check Overlay false",
                                     "Game state is:main_menu", "notifyDynamic Check Overlay true",
                                     "Game state is:level_select", "Game state is:playing",
                                     "achievement granted:level0completed", "message Check Overlay true"}))
        << run.output;
    // The message panel's header colour, over the level; still there after the tap beside it, gone
    // after Close; then the tap goes on to the next level, which loads.
    const uint32_t header = pixelOf(shot("message"), 450, 30);
    EXPECT_EQ(header, 0x4B2F7Au);
    EXPECT_EQ(pixelOf(shot("held"), 450, 30), header);
    EXPECT_NE(pixelOf(shot("closed"), 450, 30), header);
    EXPECT_NE(pixelOf(shot("next"), 450, 30), header);
    // The held tap left the level's end as it was (the scene under the dimming unchanged).
    for (auto [x, y] : {std::pair{100, 650}, std::pair{450, 500}})
        EXPECT_EQ(pixelOf(shot("held"), x, y), pixelOf(shot("message"), x, y)) << x << "," << y;
    EXPECT_TRUE(inOrder(run.output, {"message Check Overlay true", "loading:larkspurquest/1.mod"})) << run.output;
}

}  // namespace
