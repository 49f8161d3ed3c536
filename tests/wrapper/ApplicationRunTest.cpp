// The real application, started as a player starts it (headless, on the manual clock, driven by a
// script): splash, loading screen, title menu, quitting, and a start that fails.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ApplicationRun.h"

namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r = 0, g = 0, b = 0;
};

// The colour at (x, y) of a screenshot; black when the file cannot be read.
Pixel pixelAt(const fs::path& png, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    Pixel p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
        p = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
             static_cast<int>(argb & 0xFF)};
    }
    cairo_surface_destroy(s);
    return p;
}

// How many pixels of a screenshot are near white; 0 when the file cannot be read.
int whitePixels(const fs::path& png) {
    int count = 0;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        for (int y = 0; y < cairo_image_surface_get_height(s); ++y) {
            auto row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                         y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
                count += ((row[x] >> 16) & 0xFF) > 200 && ((row[x] >> 8) & 0xFF) > 200 && (row[x] & 0xFF) > 200;
        }
    }
    cairo_surface_destroy(s);
    return count;
}

bool dark(const Pixel& p) { return p.r < 16 && p.g < 16 && p.b < 16; }
bool purple(const Pixel& p) { return p.b > p.g + 20 && p.r > p.g && p.b > 60; }
bool orange(const Pixel& p) { return p.r > 200 && p.g > 60 && p.b < 80; }
bool cream(const Pixel& p) { return p.r > 200 && p.g > 190 && p.b > 150; }
bool teal(const Pixel& p) { return p.g > p.r + 15 && p.g + 10 >= p.b; }

class ApplicationRunTest : public apptest::ApplicationRun {};

TEST_F(ApplicationRunTest, SplashThenLoadingThenTheTitleMenuWhoseQuitEndsTheApplication) {
    auto run = start({"wait 2500", "screenshot " + shot("splash"), "wait 1530", "screenshot " + shot("loading"),
                      "wait 3000", "screenshot " + shot("title"), "click 300 830", "wait 1000"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The splash: the emblem in the middle of the background colour.
    EXPECT_TRUE(dark(pixelAt(shot("splash"), 5, 5)));
    EXPECT_FALSE(dark(pixelAt(shot("splash"), 300, 470)));
    // The game's loading screen, then its title menu, both on the game's own background.
    EXPECT_TRUE(purple(pixelAt(shot("loading"), 20, 300)));
    EXPECT_TRUE(orange(pixelAt(shot("loading"), 300, 908))) << "the loading bar";
    EXPECT_TRUE(purple(pixelAt(shot("title"), 20, 300)));
    EXPECT_FALSE(orange(pixelAt(shot("title"), 300, 908)));
    EXPECT_TRUE(inOrder(run.output, {"Loading game:game.mod", "onSplashComplete::", "Game Loaded successfully.",
                                     "Game state is:main_menu", "quitGame", "shutting down game",
                                     "events and variables cleared"}));
}

TEST_F(ApplicationRunTest, EscapeOnTheTitleMenuQuits) {
    auto run = start({"wait 7000", "key 27", "wait 1000", "screenshot " + shot("after")});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(inOrder(run.output, {"Game state is:main_menu", "Back Button Pressed:", "quitGame",
                                     "shutting down game", "events and variables cleared"}));
    EXPECT_FALSE(fs::exists(shot("after"))) << "the application ended at the key";
}

TEST_F(ApplicationRunTest, ASecondInstanceOnTheSameFolderSaysSoAndEndsWithoutWriting) {
    // The first waits on the title menu, holding the folder.
    auto first = launch({kStayUntilEnded});
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(first.readUntil("Game state is:main_menu")) << first.seen;
    auto listing = [&] {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(dir() / "store"))
            out.push_back(entry.path().filename().string() + " " +
                          std::to_string(entry.last_write_time().time_since_epoch().count()) + " " +
                          (entry.is_regular_file() ? std::to_string(entry.file_size()) : "-"));
        std::sort(out.begin(), out.end());
        return out;
    };
    auto before = listing();
    ASSERT_FALSE(before.empty());
    auto second = start({"wait 100"}, APP_DIR, {"--screenshot", shot("second")});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.output.find("is in use by another instance"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("Starting DSO"), std::string::npos) << "the second started nothing";
    EXPECT_EQ(listing(), before) << "the second wrote nothing";
    EXPECT_GT(whitePixels(shot("second")), 500) << "the second's screen says why it ends";
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(first.finish(), 0) << first.seen;
    // Once the first is gone, the folder is free again.
    auto third = start({"wait 100"});
    EXPECT_EQ(third.status, 0) << third.output;
    EXPECT_EQ(third.output.find("in use by another instance"), std::string::npos) << third.output;
}

TEST_F(ApplicationRunTest, AMissingGameModuleIsShownAndEndsWithAFailedStatus) {
    const fs::path app = dir() / "app";
    fs::create_directories(app);
    for (const char* file : {"larkspur-quest", "libzkruntime.so", "larkspurquest.xml", "directLinks.xml",
                             "zkSplashAnim.dat"})
        fs::copy_file(fs::path(APP_DIR) / file, app / file);
    auto run = start({"wait 6000", "screenshot " + shot("failed")}, app);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(inOrder(run.output, {"[ERROR] could not load game:", "the game could not be started"}));
}

TEST_F(ApplicationRunTest, MenusChangeThroughTheirTransitionsWhichHoldTheClicksOnlyWhileTheyRun) {
    // Options on the title fades through black to the options (0.25 s); a click on Back during the
    // fade is held; one after it fades back to the title.
    auto run = start({"wait 7000", "screenshot " + shot("before"), "click 300 652", "wait 120",
                      "screenshot " + shot("fading"), "click 300 792", "wait 300", "screenshot " + shot("options"),
                      "click 300 792", "wait 400", "screenshot " + shot("title"), "wait 100"});
    EXPECT_EQ(run.status, 0) << run.output;
    // During the fade the title shows darkened.
    Pixel before = pixelAt(shot("before"), 20, 300), fading = pixelAt(shot("fading"), 20, 300);
    EXPECT_TRUE(purple(before));
    EXPECT_LT(fading.b, before.b * 3 / 4);
    EXPECT_TRUE(cream(pixelAt(shot("options"), 300, 720))) << "the click during the fade went nowhere";
    EXPECT_TRUE(purple(pixelAt(shot("title"), 20, 300)));
    EXPECT_FALSE(cream(pixelAt(shot("title"), 300, 720)));
}

TEST_F(ApplicationRunTest, MoreGamesShowsThePicturePageAndEscapeClosesItBackToTheTitle) {
    auto run = start({"wait 7000", "click 300 742", "wait 600", "screenshot " + shot("page"), "key 27", "wait 600",
                      "screenshot " + shot("title"), "wait 100"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The packaged page of the desktop build (no more-games site is configured): the games' cards.
    EXPECT_TRUE(teal(pixelAt(shot("page"), 200, 640))) << "the second game's card";
    EXPECT_TRUE(purple(pixelAt(shot("title"), 20, 300)));
    EXPECT_FALSE(teal(pixelAt(shot("title"), 200, 640)));
    EXPECT_TRUE(inOrder(run.output, {"MoreGames URL:", "Back Button Pressed:"}));
    EXPECT_EQ(run.output.find("quitGame"), std::string::npos) << "Escape closed the page, not the game";
}

TEST_F(ApplicationRunTest, TheModeMenuShowsAHouseAdvertThatAdvancesAndGoesWithTheMenu) {
    auto run = start({"wait 7000", "click 300 472", "wait 1500", "screenshot " + shot("first"), "wait 8000",
                      "screenshot " + shot("second"), "click 300 972", "wait 1000", "screenshot " + shot("title"),
                      "wait 100"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(orange(pixelAt(shot("first"), 200, 650))) << "the first advert's picture";
    Pixel second = pixelAt(shot("second"), 200, 650);
    EXPECT_FALSE(orange(second));
    EXPECT_FALSE(cream(second)) << "the next advert, not an empty place";
    EXPECT_TRUE(purple(pixelAt(shot("title"), 20, 300)));
    EXPECT_FALSE(orange(pixelAt(shot("title"), 200, 650)));
    EXPECT_TRUE(inOrder(run.output, {"showing ad", "loading:ads/adverts-desktop.xml", "loading ad", "shutting down ad"}));
}

}  // namespace

namespace {

// The shipped desktop descriptor with another window size and these further settings.
std::string desktopDescriptor(const fs::path& dir, const std::string& name, int width, int height,
                              const std::string& extra) {
    std::ifstream in(fs::path(APP_DIR) / "larkspurquest.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string shipped = R"(<text xml:lang="wid">600</text>
    <text xml:lang="hei">1024</text>)";
    auto at = text.find(shipped);
    if (at == std::string::npos) return "";
    text.replace(at, shipped.size(),
                 R"(<text xml:lang="wid">)" + std::to_string(width) + R"(</text><text xml:lang="hei">)" +
                     std::to_string(height) + "</text>" + extra);
    auto path = dir / (name + ".xml");
    std::ofstream(path) << text;
    return path.string();
}

int pngWidth(const fs::path& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    int width = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? cairo_image_surface_get_width(s) : 0;
    cairo_surface_destroy(s);
    return width;
}

}  // namespace

TEST_F(ApplicationRunTest, AnUnknownOptionIsNamedInAWarningAndTheRunGoesOn) {
    auto run = start({"wait 100"}, APP_DIR, {"--bogus"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("unknown option \"--bogus\" ignored"), std::string::npos) << run.output;
}

TEST_F(ApplicationRunTest, TheScaleModeMapsTheGameToAWindowOfAnotherSize) {
    // The shipped descriptor's window is the game's own size: the title as the game draws it.
    auto plain = start({"wait 7000", "screenshot " + shot("plain")});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(pngWidth(shot("plain")), 600);
    // A 900 x 700 window: exact fit stretches the game over it, and so does the host for an unscaled
    // stage of a size it cannot centre on; bottom alignment fills the width and cuts the top off.
    struct Case {
        const char* name;
        const char* stg;
        std::vector<std::string> logged;
        double sx, sy, ty;  // game pixels to window pixels
    } cases[] = {
        {"exact", "exactFit", {"600 x 1024", "Width at game loaded:600", "Height at game loaded:1024"},
         1.5, 700.0 / 1024, 0},
        {"noscale", "noScale", {"600 x 1024", "900 x 700", "600 x 1024", "Width at game loaded:600"},
         1.5, 700.0 / 1024, 0},
        {"bottom", "noScaleBottomAlign", {"600 x 1024", "Width at game loaded:600"}, 1.5, 1.5, 700 - 1024 * 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto descriptor = desktopDescriptor(dir(), c.name, 900, 700,
                                            std::string(R"(<text xml:lang="stg">)") + c.stg + "</text>");
        ASSERT_FALSE(descriptor.empty()) << "the shipped descriptor names its window size";
        auto run = start({"wait 7000", "screenshot " + shot(c.name)}, APP_DIR, {"--descriptor", descriptor});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(inOrder(run.output, c.logged)) << run.output;
        EXPECT_EQ(pngWidth(shot(c.name)), 900);
        for (auto [x, y] : {std::pair{20, 300}, {150, 700}, {300, 470}, {450, 900}, {580, 1000}}) {
            double wy = y * c.sy + c.ty;
            if (wy < 0) continue;  // cut off
            Pixel game = pixelAt(shot("plain"), x, y);
            Pixel window = pixelAt(shot(c.name), static_cast<int>(x * c.sx), static_cast<int>(wy));
            EXPECT_LT(std::abs(game.r - window.r) + std::abs(game.g - window.g) + std::abs(game.b - window.b), 60)
                << "game pixel " << x << "," << y;
        }
    }
}
