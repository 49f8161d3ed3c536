// The multi-game build run as a player runs it, against a local stand-in for the statistics
// service: the picker shows, a level of Larkspur Quest is played and left, Bubble Pop is picked and
// quit, and each game's load and play time reach the service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ApplicationRun.h"
#include "LevelScript.h"
#include "ServicePeer.h"
#include "rt/module/ZipWriter.h"
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLarkspur = "com.brindlecove.larkspurquest";
constexpr const char* kBubblePop = "com.brindlecove.bubblepop";

class MultiGameRunTest : public apptest::ApplicationRun {
protected:
    // The shipped multi-game descriptor with the statistics service pointed at the peer.
    std::string descriptor(const std::string& extra = {}) {
        std::ifstream in(fs::path(WRAPPER_CONTENT_DIR) / "larkspurquest-multi.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = text.find("</description>");
        text.insert(at, "<text xml:lang=\"dataHost\">" + peer_.base() + "</text>" + extra);
        auto path = dir() / "multi.xml";
        std::ofstream(path) << text;
        return path.string();
    }
    // The statistics of one code, in the order they arrived.
    std::vector<testsupport::ServicePeer::Request> stats(int code) const {
        std::vector<testsupport::ServicePeer::Request> found;
        for (const auto& r : peer_.requests())
            if (r.path == "/api/logStat" && r.param("stat") == std::to_string(code)) found.push_back(r);
        return found;
    }

    testsupport::ServicePeer peer_;
};

TEST_F(MultiGameRunTest, BothGamesArePickedPlayedAndLeftAndTheirPlayTimeIsReported) {
    std::vector<std::string> script = {"wait 2500", "screenshot " + shot("picker"), "click 165 500"};
    levelscript::append(script, levelscript::intoFirstLevel(410));
    levelscript::append(script, levelscript::playLevel(0));
    // Escape where the game leaves the key to the wrapper: back to the picker.
    levelscript::append(script, {"key 27", "wait 800", "screenshot " + shot("back"), "click 435 500", "wait 4500",
                                 "screenshot " + shot("bubblepop"), "click 130 300", "click 300 260", "wait 2000",
                                 "click 515 48", "wait 800", "screenshot " + shot("again"),
                                 // Larkspur Quest once more: its loading leaves the last report time to go out.
                                 "click 165 500", "wait 7000"});
    auto run = start(script, APP_DIR, {"--descriptor", descriptor()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(inOrder(run.output, {"loading the game picker combopicker", "Loading game:game.mod",
                                     "achievement granted:level0completed", "showing picker",
                                     "Loading game:bubblepop.mod", "Game ready:com.brindlecove.bubblepop",
                                     "shutting down game", "showing picker", "Loading game:game.mod"}))
        << run.output;

    auto loads = stats(31), unloads = stats(32);
    ASSERT_EQ(loads.size(), 3u);
    std::string seen;
    for (const auto& r : peer_.requests()) seen += r.path + " " + r.param("stat") + " " + r.param("data") + "\n";
    ASSERT_EQ(unloads.size(), 2u) << "the second close of each game's play time sends nothing\n" << seen;
    EXPECT_EQ(loads[0].param("data"), kLarkspur);
    EXPECT_EQ(loads[1].param("data"), kBubblePop);
    for (const auto& r : loads) EXPECT_EQ(r.param("game_id"), kLarkspur) << "sent before the game takes over";
    for (const auto& r : unloads) EXPECT_EQ(r.param("game_id"), kLarkspur) << "sent once the main id is back";
    // "<id>,<whole seconds>": the level took far more than ten seconds, the bubbles a few.
    auto seconds = [](const std::string& data, const std::string& id) {
        EXPECT_EQ(data.rfind(id + ",", 0), 0u) << data;
        return std::stoi(data.substr(id.size() + 1));
    };
    EXPECT_GT(seconds(unloads[0].param("data"), kLarkspur), 10);
    int bubbles = seconds(unloads[1].param("data"), kBubblePop);
    EXPECT_GE(bubbles, 2);
    EXPECT_LE(bubbles, 5);
    // While a picked game runs, its statistics carry its id.
    bool played = false;
    for (const auto& r : peer_.requests())
        if (r.param("stat") == "8" && r.param("game_id") == kBubblePop) played = true;
    EXPECT_TRUE(played);
    for (const char* picture : {"picker", "back", "bubblepop", "again"}) EXPECT_TRUE(fs::exists(shot(picture))) << picture;
}

// A picker as the publisher might send one for the day: data only, with its own look.
std::string fetchedPicker() {
    using nlohmann::json;
    json text = {{"type", "text"}, {"name", "fetched_title"}, {"x", 50}, {"y", 400}, {"width", 500},
                 {"height", 60}, {"size", 40}, {"color", "0xFFD54F"}, {"align", "center"},
                 {"text", "Today's picker"}};
    json quit = {{"type", "container"}, {"name", "btn_quit"}, {"children", json::array({text})}};
    json manifest = {{"format", 1}, {"documentClass", "rt.DisplayModule"}, {"frameRate", 30}, {"width", 600},
                     {"height", 1024}, {"entries", json::array()},
                     {"layout", {{"children", json::array({{{"type", "container"}, {"name", "frame"},
                                                            {"children", json::array({quit})}}})}}}};
    rt::ZipWriter zip;
    zip.add("manifest.json", manifest.dump());
    return zip.finish();
}

TEST_F(MultiGameRunTest, DailyLevelsComeFirstAndAFetchedPickerTakesThePackagedOnesPlace) {
    std::string picker = fetchedPicker();
    peer_.reply("/daily_level/lgr/", "<files><file name=\"combopicker.mod\" md5=\"day1\" size=\"" +
                                         std::to_string(picker.size()) + "\"/></files>");
    peer_.reply("/daily_level/lgr/combopicker.mod", picker);
    auto withDaily = descriptor("<text xml:lang=\"dup\">true</text>");

    // First the download stops halfway: the panel shows its bar half full until the player skips
    // to the packaged picker.
    peer_.next("/daily_level/lgr/combopicker.mod", testsupport::ServicePeer::Fault::HoldHalfway);
    auto skipped = start({"wait 1800", "screenshot " + shot("daily-panel"), "click 470 770", "wait 800",
                          "screenshot " + shot("daily-skipped")},
                         APP_DIR, {"--descriptor", withDaily});
    peer_.release();
    EXPECT_EQ(skipped.status, 0);
    EXPECT_TRUE(inOrder(skipped.output, {"[DailyUpdater] Need to update 1 files", "[DailyUpdater] skipped",
                                         "loading the game picker combopicker", "child name: btn_loadgame_game"}))
        << skipped.output;
    EXPECT_FALSE(fs::exists(dir() / "store" / "combopicker.mod")) << "a skipped download writes nothing";

    // The next start fetches it, and the picker shown is the fetched one.
    auto fetched = start({"wait 2500", "screenshot " + shot("daily-picker")}, APP_DIR, {"--descriptor", withDaily});
    EXPECT_EQ(fetched.status, 0);
    EXPECT_TRUE(inOrder(fetched.output, {"[DailyUpdater] Load complete", "the picker is the stored copy",
                                         "child name: fetched_title"}))
        << fetched.output;
    EXPECT_EQ(fetched.output.find("child name: btn_loadgame_game"), std::string::npos);
    for (const char* picture : {"daily-panel", "daily-skipped", "daily-picker"})
        EXPECT_TRUE(fs::exists(shot(picture))) << picture;
}

}  // namespace
