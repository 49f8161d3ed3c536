// Adverts through the real application on the desktop descriptor: the level advert's testing
// message over the game, the game going on once it is closed, and a rewarded video through the
// desktop's video panel.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "ApplicationRun.h"
#include "LevelScript.h"

namespace {

using namespace levelscript;

/// Whether the screenshot's pixel at (x, y) is mostly green, as the panel's "Watched it all" is.
bool greenAt(const std::string& png, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    bool green = false;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
        int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        green = g > r + 40 && g > b + 20;
    }
    cairo_surface_destroy(s);
    return green;
}

class AdvertRunTest : public apptest::ApplicationRun {
protected:
    /// A level played with the taps under the top panel first, so that none of the taps left after
    /// the level's end lands on the testing message that the end brings up.
    static std::vector<std::string> levelTappingTheTopFirst(int scene) {
        auto taps = tapEveryObject(scene);
        std::vector<std::string> top, rest;
        for (size_t i = 0; i + 1 < taps.size(); i += 2) {
            int x = 0, y = 0;
            std::sscanf(taps[i].c_str(), "click %d %d", &x, &y);
            auto& into = y < 250 ? top : rest;
            into.push_back(taps[i]);
            into.push_back(taps[i + 1]);
        }
        append(top, rest);
        std::vector<std::string> lines = {"wait 2000", "click 300 556", "wait 2500"};
        append(lines, top);
        append(lines, {"wait 3000", "click 300 780", "wait 1500"});
        append(lines, top);
        append(lines, {"wait 6000"});
        return lines;
    }
};

TEST_F(AdvertRunTest, TheThirdLevelsEndShowsTheAdvertsTestingMessageAndTheGameGoesOnAfterItIsClosed) {
    // A level's end brings the desktop's testing message (its achievement's, and on every third
    // level the advert's first), which holds every tap until its Close is used; then the tap goes on.
    auto script = intoFirstLevel(410);
    for (int scene = 0; scene < 2; ++scene) append(script, playLevel(scene));
    append(script, levelTappingTheTopFirst(2));
    // The achievement's message waits behind the advert's and comes when that one is closed.
    append(script, {"wait 300", "screenshot " + shot("advert-message"), kCloseMessage, "wait 500",
                    "screenshot " + shot("achievement-message"), kCloseMessage, "wait 500",
                    "screenshot " + shot("advert-closed"), "click 300 780", "wait 2000"});
    append(script, playLevel(3));
    auto run = start(script);
    EXPECT_EQ(run.status, 0);
    // The level advert of the third level asks the host, which on the desktop shows its testing
    // message through the "message" overlay; the level's achievement message follows it.
    EXPECT_TRUE(inOrder(run.output, {"achievement granted:level1completed", "show advertisement:",
                                     "Check overlay with location of:message", "message Check Overlay true",
                                     "achievement granted:level2completed",
                                     "The testing message waits until the one before it is closed.",
                                     "achievement granted:level3completed"}))
        << run.output;
    EXPECT_EQ(run.output.find("No Ad Providers Available"), std::string::npos) << "no network is asked";
    EXPECT_EQ(run.output.find("ShowAd Request"), std::string::npos);
}

TEST_F(AdvertRunTest, TheStartAdvertOfTheDesktopDescriptorShowsItsOwnTestingMessageOverTheTitle) {
    // The shipped desktop descriptor with the start advert switched on.
    std::ifstream in(std::filesystem::path(APP_DIR) / "larkspurquest.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string ctx = R"(<text xml:lang="ctx">desktop</text>)";
    ASSERT_NE(text.find(ctx), std::string::npos);
    text.replace(text.find(ctx), ctx.size(), ctx + R"(<text xml:lang="gsa">true</text>)");
    const auto descriptor = dir() / "desktop-gsa.xml";
    std::ofstream(descriptor) << text;
    auto run = start({"wait 7000", "screenshot " + shot("start-advert"), kCloseMessage, "wait 500",
                      "screenshot " + shot("start-advert-closed"), "click 300 470", "wait 1500",
                      "click 300 410", "wait 1500"},
                     APP_DIR, {"--descriptor", descriptor.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(inOrder(run.output, {"show advertisement:gameStart", "message Check Overlay true",
                                     "Game state is:level_select"}))
        << run.output;
}

TEST_F(AdvertRunTest, ARewardedVideoThroughTheDesktopsPanelGivesTheGameItsRewardOrItsFailure) {
    // This build's game never asks for a rewarded video; a stand-in newer client does, by name, in
    // an application folder of its own with the shipped desktop descriptor and overlays.
    namespace fs = std::filesystem;
    const fs::path app = dir() / "app";
    fs::create_directories(app);
    for (const char* file : {"larkspur-quest", "libzkruntime.so", "larkspurquest.xml", "directLinks.xml",
                             "zkSplashAnim.dat", "message.mod", "rewardedVideoTesting.mod", "notifyDynamic.mod"})
        fs::copy_file(fs::path(APP_DIR) / file, app / file);
    fs::copy_file(REWARD_CLIENT_MODULE, app / "game.mod");
    const std::string watch = "click 300 885", watchedItAll = "click 177 596", skippedIt = "click 422 596";
    auto run = start({"wait 7000", watch, "wait 500", "screenshot " + shot("video-panel"), watchedItAll, "wait 500",
                      "screenshot " + shot("video-rewarded"), watch, "wait 500", skippedIt, "wait 500"},
                     app);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(inOrder(run.output, {"rewarded video available:true", "the game heard:rewardVideoComplete",
                                     "rewarded video available:true", "the game heard:rewardVideoFail"}))
        << run.output;
    // One outcome per video, and no network is asked on the desktop.
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (auto at = run.output.find(part); at != std::string::npos; at = run.output.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("the game heard:reward"), 2u);
    EXPECT_TRUE(greenAt(shot("video-panel"), 110, 580)) << "the panel is over the game";
    EXPECT_FALSE(greenAt(shot("video-rewarded"), 110, 580)) << "and gone once the player chose";
    EXPECT_EQ(run.output.find("IntersitialAdManager::requestRewardedVideo"), std::string::npos);
}

}  // namespace
