/*
 * Runs rt::Application under a hand-driven clock and checks what comes out of it: pixels, saved
 * pictures, log lines and parsed options. headlessOptions builds the settings and addToggle puts a
 * known square on the stage, so the colour at stage (60, 40) tells whether a click arrived. Input
 * enters either straight through the backend, where a following step() has to process it, or as a
 * script file that run() plays. Script files are written, and a LogCapture is opened, before the
 * Application they concern is built.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "LogCapture.h"
#include "TempDir.h"
#include "rt/backend/Application.h"
#include "rt/backend/HeadlessBackend.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"

namespace fs = std::filesystem;

namespace {

// Extra arguments are parsed on top of the preset base, so a test can add flags and still keep the
// manual clock and the 200x100 stage that the pixel positions below rely on.
rt::Application::Options headlessOptions(const TempDir& dir, std::vector<std::string> args = {}) {
    rt::Application::Options base;
    base.manualClock = true;
    base.width = 200;
    base.height = 100;
    base.storageDir = dir.str();
    // Always present, so a test that wants the window backend has to clear the headless option
    // after parsing.
    args.insert(args.begin(), "--headless");
    return rt::Application::parseArgs(args, base);
}

// A square that turns green when clicked, in a container shifted and scaled.
rt::SpritePtr addToggle(rt::Application& app) {
    auto holder = std::make_shared<rt::Sprite>();
    holder->setX(40);
    holder->setY(20);
    holder->setScaleX(2);
    holder->setScaleY(2);
    auto sq = std::make_shared<rt::Sprite>();
    sq->graphics().beginFill(0xFF0000);
    sq->graphics().drawRect(0, 0, 20, 20);
    sq->graphics().endFill();
    sq->setButtonMode(true);
    // The square holds this listener; capturing a shared_ptr to itself would form a cycle that
    // keeps the square alive for good.
    std::weak_ptr<rt::Sprite> weak = sq;
    sq->addEventListener(rt::MouseEvent::CLICK, [weak](rt::Event&) {
        if (auto s = weak.lock()) {
            s->graphics().clear();
            s->graphics().beginFill(0x00FF00);
            s->graphics().drawRect(0, 0, 20, 20);
            s->graphics().endFill();
        }
    });
    holder->addChild(sq);
    app.stage()->addChild(holder);
    return sq;
}

TEST(HeadlessTest, ClickChangesThePixelsOfTheNextFrame) {
    TempDir dir;
    rt::Application app(headlessOptions(dir));
    ASSERT_TRUE(app.headless());
    auto& screen = dynamic_cast<rt::HeadlessBackend&>(app.backend());
    addToggle(app);
    app.step(40);
    EXPECT_EQ(screen.pixel(60, 40), 0xFFFF0000u);   // inside the square (40..80, 20..60)
    EXPECT_EQ(screen.pixel(100, 40), 0xFFFFFFFFu);  // the stage's white
    // Taken after the first frame, as a baseline: an idle step must leave it unchanged, and the
    // repaint after the click must raise it.
    int presents = screen.presentCount();
    app.step(100);
    EXPECT_EQ(screen.presentCount(), presents);  // nothing changed, nothing presented

    screen.click(100, 40);  // beside it: no change
    app.step(40);
    EXPECT_EQ(screen.pixel(60, 40), 0xFFFF0000u);
    // Maps to ((75-40)/2, (55-20)/2) = (17.5, 17.5) in the square. It is a hit only if the
    // holder's scale is applied, since an unscaled square would end at stage (60, 40).
    screen.click(75, 55);
    app.step(40);
    EXPECT_EQ(screen.pixel(60, 40), 0xFF00FF00u);
    EXPECT_EQ(screen.cursor(), rt::MouseCursor::Hand);
    EXPECT_GT(screen.presentCount(), presents);
}

// The 200x100 stage fits 400x400 at scale min(2, 4) = 2 and covers 400x200. The 200 rows left over
// are split into bars of 100 above and below.
TEST(HeadlessTest, ResizedScreenShowsTheStageScaled) {
    TempDir dir;
    rt::Application app(headlessOptions(dir));
    auto& screen = dynamic_cast<rt::HeadlessBackend&>(app.backend());
    addToggle(app);
    app.step(40);
    screen.resize(400, 400);  // twice as wide; show-all scaling centres the stage vertically
    app.step(40);
    EXPECT_EQ(app.stage()->fullScreenWidth(), 400);
    EXPECT_EQ(screen.pixel(120, 100 + 80), 0xFFFF0000u);  // stage (60, 40) at 2x, shifted down 100
    EXPECT_EQ(screen.pixel(200, 50), 0xFF000000u);        // letterbox bar
    // A click in window pixels reaches the square through the same mapping.
    screen.click(150, 100 + 110);
    app.step(40);
    EXPECT_EQ(screen.pixel(120, 180), 0xFF00FF00u);
}

// Both pictures must show green: mid.png is asked for 50 after the click, so the click has to be
// rendered by then, and last.png is kept when the run ends. The odd closing script line must not
// change the zero result of run().
TEST(HeadlessTest, FramesLimitAndScriptDriveARun) {
    TempDir dir;
    std::ofstream(dir / "input.txt") << "# click the square, then keep a picture\n"
                                        "wait 100\n"
                                        "click 60 40\n"
                                        "wait 50\n"
                                        "screenshot "
                                     << dir / "mid.png"
                                     << "\n"
                                        "jump 1 2\n";
    rt::Application app(headlessOptions(
        dir, {"--frames", "12", "--script", dir / "input.txt", "--screenshot", dir / "last.png"}));
    addToggle(app);
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.framesRendered(), 12);
    for (const char* name : {"mid.png", "last.png"}) {
        auto pic = rt::BitmapData::load(dir / name);
        ASSERT_TRUE(pic) << name;
        EXPECT_EQ(pic->width(), 200);
        // getPixel is compared without alpha, unlike the backend's pixel(), whose values carry
        // 0xFF on top.
        EXPECT_EQ(pic->getPixel(60, 40), 0x00FF00u) << name;
    }
}

// Fixes the order at the end of a run: the last frame is counted, the stage hears EXITING, then
// the picture is written. The checks sit inside the listener because only there can the state
// between those steps be seen.
TEST(HeadlessTest, TheStageHearsOnceThatTheApplicationIsEndingBeforeItsLastPictureIsKept) {
    TempDir dir;
    rt::Application app(headlessOptions(dir, {"--frames", "3", "--screenshot", dir / "last.png"}));
    addToggle(app);
    int exiting = 0;
    app.stage()->addEventListener(rt::Event::EXITING, [&](rt::Event&) {
        ++exiting;
        EXPECT_EQ(app.framesRendered(), 3) << "after the last frame";
        EXPECT_FALSE(fs::exists(dir / "last.png")) << "before the picture is written";
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(exiting, 1);
}

// Without --frames, the end of the script has to stop run(), or this test would never return.
TEST(HeadlessTest, ScriptWithoutFrameLimitEndsTheHeadlessRun) {
    TempDir dir;
    std::ofstream(dir / "input.txt") << "wait 1000\nclick 60 40\n";
    rt::Application app(headlessOptions(dir, {"--script", dir / "input.txt"}));
    addToggle(app);
    app.run();
    EXPECT_GE(app.runtime().now(), 1000);
    // The wait of 1000 may take at most 33 frames, so the clock must advance by about 30 or more
    // per frame on average rather than in tiny steps.
    EXPECT_LE(app.framesRendered(), 33);
}

// SDL reads the driver name from the environment when its video part starts, so it is set before
// the Application exists. The dummy driver needs no display.
TEST(HeadlessTest, WindowBackendRunsTheSameProgramOnTheDummyDriver) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    TempDir dir;
    rt::Application::Options o = headlessOptions(dir);
    // headlessOptions has already switched this on through its flag. The manual clock from the
    // same options stays in force, so step() works as in the other tests.
    o.headless = false;
    rt::Application app(o);
    ASSERT_FALSE(app.headless());
    EXPECT_EQ(app.backend().name(), "window");
    auto sq = addToggle(app);
    int clicks = 0;
    sq->addEventListener(rt::MouseEvent::CLICK, [&](rt::Event&) { ++clicks; });
    app.step(40);
    // Window pixels map to stage pixels through the window's own size.
    rt::Matrix m = app.stage()->stageToScreen();
    rt::Point at = m.apply({60, 40});
    // A click needs both halves, down and then up, at the same spot. They are injected through the
    // general backend interface because click() is called here only on HeadlessBackend.
    app.backend().inject(rt::InputEvent::pointer(rt::InputEvent::Kind::PointerDown, at.x, at.y));
    app.backend().inject(rt::InputEvent::pointer(rt::InputEvent::Kind::PointerUp, at.x, at.y));
    app.step(40);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(app.frame().getPixel(60, 40), 0x00FF00u);
}

TEST(HeadlessTest, ClickedInputFieldShowsCaretThenTypedText) {
    TempDir dir;
    rt::Application app(headlessOptions(dir));
    auto& screen = dynamic_cast<rt::HeadlessBackend&>(app.backend());
    auto tf = rt::TextField::create();
    tf->setType(rt::TextFieldType::Input);
    tf->setDefaultTextFormat(rt::TextFormat("Arial", 20, 0x000000));
    tf->setX(20);
    tf->setY(20);
    tf->setWidth(150);
    tf->setHeight(30);
    app.stage()->addChild(tf);
    // Counts pixels with a blue byte below 100 inside the field's 150x30 box. Black text on the
    // white stage makes that a measure of ink, without depending on exact glyph shapes.
    auto dark = [&] {
        int n = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 170; ++x) n += (screen.pixel(x, y) & 0xff) < 100;
        return n;
    };
    app.step(40);
    EXPECT_EQ(dark(), 0);
    screen.click(60, 35);
    app.step(40);
    int caret = dark();
    EXPECT_GT(caret, 10);  // a one-pixel line as tall as the text
    EXPECT_LT(caret, 40);
    // Key presses and typeText feed the same field in order. The key code is a capital letter, yet
    // without Shift it has to give a small one.
    screen.key('A');  // types "a"
    screen.typeText("bc");
    screen.key(rt::Keyboard::ESCAPE);  // the back key types nothing
    app.step(40);
    EXPECT_EQ(tf->text(), "abc");
    // Compared with the caret's own count, so that the caret alone cannot satisfy the check.
    EXPECT_GT(dark(), caret + 40);
}

TEST(HeadlessTest, CommandLineOptions) {
    rt::Application::Options base;
    const char* argv[] = {"game",  "--frames", "5",        "--storage", "/tmp/s",    "--screenshot",
                          "a.png", "--extra",  "--script", "s.txt",     "--headless"};
    // The count must match the array's 11 entries. The program name in front is skipped, which is
    // why rest holds only the unknown flag.
    auto o = rt::Application::parseArgs(11, argv, base);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.storageDir, "/tmp/s");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.rest, (std::vector<std::string>{"--extra"}));
    // This overload takes no program name. A value that is not a number leaves frames at -1, and a
    // trailing --storage with nothing after it leaves the directory empty.
    auto bad = rt::Application::parseArgs({"--frames", "many", "--storage"}, base);
    EXPECT_EQ(bad.frames, -1);
    EXPECT_EQ(bad.storageDir, "");
}

}  // namespace

namespace {

// 4294967296 is 2^32, which would wrap to 0 in a 32-bit int. For "-1" the result alone cannot tell
// refusal from acceptance, so the log line is checked as well. The largest 32-bit int is still
// accepted.
TEST(HeadlessTest, OutOfRangeNumbersInOptionsAreRefused) {
    rt::Application::Options base;
    for (const char* frames : {"1e20", "-1", "NaN", "Infinity", "4294967296"}) {
        // A new capture per value, so a message from an earlier round cannot satisfy this one.
        LogCapture log;
        auto o = rt::Application::parseArgs({"--frames", frames}, base);
        EXPECT_EQ(o.frames, -1) << frames;
        EXPECT_TRUE(log.mentions("--frames needs")) << frames;
    }
    EXPECT_EQ(rt::Application::parseArgs({"--frames", "2147483647"}, base).frames, 2147483647);
}

TEST(HeadlessTest, ScriptLinesOutOfRangeAreRefusedWithTheirLineNumber) {
    TempDir dir;
    std::ofstream(dir / "input.txt") << "wait 1e308\n"
                                        "key 99999999999\n"
                                        "wait -5\n"
                                        "click nan 3\n"
                                        "click 60 40\n";
    LogCapture log;
    rt::Application app(headlessOptions(dir, {"--script", dir / "input.txt"}));
    auto square = addToggle(app);
    app.run();
    // Numbering starts at 1 and counts refused lines too, so each message points at the real place
    // in the file.
    for (const char* line : {"input.txt:1: a wait needs", "input.txt:2: a key needs",
                             "input.txt:3: a wait needs", "input.txt:4: not understood"})
        EXPECT_TRUE(log.mentions(line)) << line << "\n" << log.text();
    // The refused waits did not stall the run: the click on line 5 happened at once.
    EXPECT_LT(app.runtime().now(), 1000);
    EXPECT_EQ(app.frame().getPixel(60, 40), 0x00FF00u);
}

TEST(HeadlessTest, TheRuntimesIdleModeReachesTheBackendsScreenSaverSwitch) {
    TempDir dir;
    rt::Application app(headlessOptions(dir));
    auto& backend = static_cast<rt::HeadlessBackend&>(app.backend());
    // Switches on, off and on again, so a backend that only ever set the flag, or never changed
    // it, would fail. The step lets the application pass the mode on before it is read.
    for (auto mode : {rt::Runtime::IdleMode::KeepAwake, rt::Runtime::IdleMode::Normal,
                      rt::Runtime::IdleMode::KeepAwake}) {
        app.runtime().setIdleMode(mode);
        app.step(100);
        EXPECT_EQ(backend.keepAwake(), mode == rt::Runtime::IdleMode::KeepAwake);
    }
}

TEST(HeadlessTest, ARefusedScriptLineIsEchoedEscaped) {
    TempDir dir;
    // Terminal escapes and a carriage return that would draw a fake line over the real one.
    std::ofstream(dir / "input.txt", std::ios::binary) << "\x1b[2Jjump\r[error] forged line\x07\n";
    LogCapture log;
    rt::Application app(headlessOptions(dir, {"--frames", "1", "--script", dir / "input.txt"}));
    app.run();
    // In a raw string the backslashes are literal characters, so this looks for the escaped
    // spelling; the two checks after it look for the real control bytes.
    EXPECT_TRUE(
        log.mentions(R"(input.txt:1: not understood: 29 bytes "\x1b[2Jjump\r[error] forged line\x07")"))
        << log.text();
    EXPECT_FALSE(log.mentions("\x1b")) << log.text();
    EXPECT_FALSE(log.mentions("\r")) << log.text();
}

TEST(HeadlessTest, AScriptWithoutLineEndsIsReadWithinItsBounds) {
    TempDir dir;
    {
        std::ofstream out(dir / "endless.txt", std::ios::binary);
        std::string zeros(1 << 20, '\0');
        // The <= writes one more block when the limit is met exactly, so the file always ends up
        // larger than the limit. The enclosing block closes the stream before the script is read.
        for (size_t written = 0; written <= rt::Application::kScriptByteLimit; written += zeros.size())
            out << zeros;
    }
    LogCapture log;
    rt::Application app(headlessOptions(dir, {"--frames", "1", "--script", dir / "endless.txt"}));
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(log.mentions("endless.txt:1: line longer than")) << log.text();
    EXPECT_TRUE(log.mentions("the script stops after")) << log.text();
}

// Opening a FIFO for writing normally blocks until a reader appears, and none does here, so run()
// returning at all is part of the check. A failed screenshot still leaves its result at 0.
TEST(HeadlessTest, AScreenshotNeverReplacesALinkOrAFifo) {
    TempDir dir;
    std::ofstream(dir / "mine.txt") << "someone's own";
    fs::create_symlink(dir / "mine.txt", dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    for (const char* name : {"link.png", "fifo.png"}) {
        // symlink_status describes the link itself, where status would follow it to mine.txt and
        // miss a replaced link.
        auto type = fs::symlink_status(dir / name).type();
        LogCapture log;
        // From the option and from a script line alike.
        std::ofstream(dir / "input.txt") << "screenshot " << (dir / name) << "\n";
        rt::Application app(headlessOptions(
            dir, {"--frames", "2", "--script", dir / "input.txt", "--screenshot", (dir / name)}));
        EXPECT_EQ(app.run(), 0);
        EXPECT_TRUE(log.mentions("could not write the screenshot " + (dir / name))) << log.text();
        EXPECT_TRUE(log.mentions("not replaced")) << log.text();
        EXPECT_EQ(fs::symlink_status(dir / name).type(), type) << name;
    }
    std::ifstream in(dir / "mine.txt");
    // Writing through the link would have changed this target even with the link still in place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's own");
}

TEST(HeadlessTest, AScreenshotThatCannotBeWrittenLeavesTheOldFile) {
    TempDir dir;
    std::string shot = dir / "shot.png";
    std::ofstream(shot) << "earlier picture";
    rt::Application app(headlessOptions(dir, {"--frames", "1", "--screenshot", shot}));
    {
        // A file-size limit makes the write fail part-way, even for root (a full disk, in effect).
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. Keeping the hard limit lets the process raise the soft
        // one again afterwards without privileges.
        rlimit lowered = saved;
        lowered.rlim_cur = 64;
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // turns into a failed write that the application can handle, so it is ignored before the
        // limit drops and restored after the limit is back.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &lowered);
        app.run();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    std::ifstream in(shot);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "earlier picture");
}

}  // namespace
