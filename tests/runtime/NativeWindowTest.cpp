// Further native windows: offered only by the window backend, fed their own input, gone with their holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "rt/backend/Application.h"
#include "rt/backend/Backend.h"
#include "rt/backend/NativeWindow.h"
#include "rt/backend/SdlBackend.h"
#include "rt/core/Log.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"

namespace {

// Drives an application by hand to check when further windows can be made and which window a click
// reaches. The settings made here give it a manual clock and a storage folder of its own, and
// choose between headless and window mode. Tests put a counting box on a stage, inject pointer
// events marked with a window id, step the application and then read the counters. The window
// factory and the SDL driver variable are shared by the whole process, so each test has to leave
// further windows unsupported again.
rt::Application::Options options(const TempDir& folder, bool headless) {
    rt::Application::Options o;
    o.manualClock = true;
    o.headless = headless;
    o.width = 200;
    o.height = 100;
    o.storageDir = folder.str();
    return o;
}

// The box covers 0 to 50 both ways from its stage's corner, so a click at (10, 10) hits it. The
// counter is held by reference, so no click may be dispatched once it has gone out of scope.
rt::SpritePtr clickCounter(int& clicks) {
    auto box = std::make_shared<rt::Sprite>();
    box->graphics().beginFill(0x336699);
    box->graphics().drawRect(0, 0, 50, 50);
    box->addEventListener(rt::MouseEvent::CLICK, [&clicks](rt::Event&) { ++clicks; });
    return box;
}

// A click needs the press and the release at one point, so all three events share their
// coordinates. Window 0 means the application's own window.
void clickAt(rt::Application& app, unsigned window, double x, double y) {
    for (auto kind : {rt::InputEvent::Kind::PointerMove, rt::InputEvent::Kind::PointerDown,
                      rt::InputEvent::Kind::PointerUp}) {
        auto e = rt::InputEvent::pointer(kind, x, y);
        e.window = window;
        app.backend().inject(e);
    }
    app.step(40);
}

TEST(NativeWindowTest, OnlyTheWindowBackendOffersFurtherWindows) {
    EXPECT_FALSE(rt::NativeWindow::isSupported());
    TempDir folder;
    {
        rt::Application app(options(folder, true));
        EXPECT_FALSE(rt::NativeWindow::isSupported());
        // Without a factory, create gives null and does not throw, so callers have to test the
        // result.
        EXPECT_EQ(rt::NativeWindow::create({.title = "x"}), nullptr);
    }
    // A token of an earlier installer does not remove a later factory.
    int first = rt::NativeWindow::setFactory([](const rt::NativeWindow::Options&) { return nullptr; });
    int second = rt::NativeWindow::setFactory(
        [](const rt::NativeWindow::Options& o) { return std::make_shared<rt::NativeWindow>(o); });
    // The first token is out of date once the second factory is set, so this call must change
    // nothing.
    rt::NativeWindow::removeFactory(first);
    ASSERT_TRUE(rt::NativeWindow::isSupported());
    auto plain = rt::NativeWindow::create({.width = 30, .height = 20});
    EXPECT_EQ(plain->stage()->stageWidth(), 30);
    // The current token does remove the factory, which also leaves the process as the next test
    // needs it.
    rt::NativeWindow::removeFactory(second);
    EXPECT_FALSE(rt::NativeWindow::isSupported());
}

TEST(NativeWindowTest, AFurtherSdlWindowGetsItsOwnClicksAndEndsWithItsHolder) {
    // SDL's off-screen driver stands in for a display: the window backend accepts it when asked for.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string previous = before ? before : "";
    // Has to come before the application is made, because SDL reads the variable when its video
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir folder;
    {
        rt::Application app(options(folder, false));
        // An application asked for a window may still come up headless, so this is settled before
        // anything that needs an SDL window.
        if (app.headless()) {
            setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
            GTEST_SKIP() << "SDL has no off-screen video driver here";
        }
        ASSERT_TRUE(rt::NativeWindow::isSupported());
        int gameClicks = 0, consoleClicks = 0;
        app.stage()->addChild(clickCounter(gameClicks));

        auto console =
            rt::NativeWindow::create({.title = "Console", .width = 120, .height = 80, .utility = true});
        ASSERT_NE(console, nullptr);
        // The same box at the same place as on the game's stage, so only the window id can decide
        // which counter moves.
        console->stage()->addChild(clickCounter(consoleClicks));
        console->activate();
        // The cast result is a temporary, so it does not keep the window alive past this line; the
        // reset further down relies on console being the only holder. The id must not be 0, as
        // that would address the game's window.
        auto id = std::dynamic_pointer_cast<rt::SdlWindow>(console)->id();
        ASSERT_NE(id, 0u);

        clickAt(app, id, 10, 10);
        EXPECT_EQ(consoleClicks, 1);
        EXPECT_EQ(gameClicks, 0);
        clickAt(app, 0, 10, 10);
        EXPECT_EQ(gameClicks, 1);
        EXPECT_EQ(consoleClicks, 1);

        // A window with no room beside the game's still shows, at the screen's edge, and says where.
        std::vector<std::string> lines;
        // Listens only around the create call, so the message has to come from there and not from
        // activate.
        int sink = rt::addLogSink([&](rt::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
        auto wide = rt::NativeWindow::create({.title = "Wide", .width = 4000, .height = 80});
        rt::removeLogSink(sink);
        ASSERT_NE(wide, nullptr);
        wide->activate();
        EXPECT_TRUE(wide->active());
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("\"Wide\" opens at the screen's right edge, over the game's window") != std::string::npos;
        })) << (lines.empty() ? "" : lines.back());

        console.reset();  // nobody holds it: it closes, and its clicks go nowhere
        // Uses the id saved earlier, since the window is gone. The game's count stays at 1, so a
        // click for a closed window is not passed on to the game.
        clickAt(app, id, 10, 10);
        EXPECT_EQ(gameClicks, 1);
    }
    if (previous.empty())
        unsetenv("SDL_VIDEODRIVER");
    else
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    // The application ended with the block above, and its window factory must have gone with it.
    EXPECT_FALSE(rt::NativeWindow::isSupported());
}

}  // namespace
