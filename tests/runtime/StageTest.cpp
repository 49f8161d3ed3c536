// The stage's scale modes: what size it reports, when it sends "resize", and how it maps to the window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt/backend/Application.h"
#include "rt/backend/HeadlessBackend.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "TempDir.h"
#include "TestRuntime.h"

namespace {

using rt::StageScaleMode;

// The window is 900/600 = 1.5 times the content's width but 700/1024 = 0.68 times its height.
// ExactFit uses both factors, ShowAll the smaller and NoBorder the larger. ShowAll is then 410
// wide and centred 245 from the left. NoBorder is 1536 high, 836 too many, so "B" shifts it by
// -836 and the centre by -418.
TEST(StageTest, EachScaleModeMapsTheContentToTheWindowAsItSays) {
    rt::test::TestRuntime runtime;
    // Content 600 x 1024 in a 900 x 700 window.
    struct Case {
        StageScaleMode mode;
        const char* align;
        int stageWidth, stageHeight;  // what the stage reports
        // A stage point x lands in the window at sx * x + tx, and y likewise.
        double sx, sy, tx, ty;        // stage to window
    } cases[] = {
        {StageScaleMode::ExactFit, "", 600, 1024, 900.0 / 600, 700.0 / 1024, 0, 0},
        {StageScaleMode::ShowAll, "", 600, 1024, 700.0 / 1024, 700.0 / 1024, (900 - 600 * 700.0 / 1024) / 2, 0},
        {StageScaleMode::ShowAll, "TL", 600, 1024, 700.0 / 1024, 700.0 / 1024, 0, 0},
        {StageScaleMode::NoBorder, "B", 600, 1024, 1.5, 1.5, 0, 700 - 1024 * 1.5},
        {StageScaleMode::NoBorder, "", 600, 1024, 1.5, 1.5, 0, (700 - 1024 * 1.5) / 2},
        {StageScaleMode::NoScale, "TL", 900, 700, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        auto stage = rt::Stage::create(600, 1024);
        stage->setScreenSize(900, 700);
        stage->setScaleMode(c.mode);
        stage->setAlign(c.align);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + c.align);
        EXPECT_EQ(stage->stageWidth(), c.stageWidth);
        EXPECT_EQ(stage->stageHeight(), c.stageHeight);
        rt::Matrix m = stage->stageToScreen();
        EXPECT_NEAR(m.a, c.sx, 1e-9);
        EXPECT_NEAR(m.d, c.sy, 1e-9);
        EXPECT_NEAR(m.tx, c.tx, 1e-9);
        EXPECT_NEAR(m.ty, c.ty, 1e-9);
    }
}

TEST(StageTest, UnscaledTheStageFollowsTheWindowAndEveryChangeOfSizeIsAResize) {
    rt::test::TestRuntime runtime;
    auto stage = rt::Stage::create(600, 1024);
    std::vector<std::string> sizes;
    // The listener reads the size from the stage during the event, so the stage must have updated
    // it before dispatching.
    stage->addEventListener("resize", [&](rt::Event&) {
        sizes.push_back(std::to_string(stage->stageWidth()) + "x" + std::to_string(stage->stageHeight()));
    });
    stage->setScreenSize(900, 700);
    EXPECT_TRUE(sizes.empty()) << "a scaled stage keeps the content's size";
    stage->setScaleMode(StageScaleMode::NoScale);
    stage->setScreenSize(900, 700);  // the same size again is no resize
    stage->setScreenSize(1000, 500);
    // Going back to a scaled mode makes the reported size 600x1024 again, which counts as a resize
    // although the window did not change. The window change after it is silent.
    stage->setScaleMode(StageScaleMode::ExactFit);
    stage->setScreenSize(800, 800);
    EXPECT_EQ(sizes, (std::vector<std::string>{"900x700", "1000x500", "600x1024"}));
}

// A PNG file read back; null when unreadable.
std::shared_ptr<rt::BitmapData> readPng(const std::string& path) {
    // A file that cannot be opened gives no bytes here, so decode alone decides whether there is a
    // picture.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return rt::BitmapData::decode(bytes);
}

TEST(StageTest, AHeadlessWindowOfAnotherSizeShowsTheStageThroughItsScaleMode) {
    TempDir dir;
    rt::Application::Options o;
    o.headless = true;
    o.manualClock = true;
    o.width = 200;
    o.height = 100;
    o.windowWidth = 400;
    o.windowHeight = 100;
    o.storageDir = dir / "store";
    rt::Application app(o);
    // A red left half and a blue right half.
    auto halves = std::make_shared<rt::Sprite>();
    halves->graphics().beginFill(0xFF0000);
    halves->graphics().drawRect(0, 0, 100, 100);
    halves->graphics().beginFill(0x0000FF);
    halves->graphics().drawRect(100, 0, 100, 100);
    app.stage()->setColor(0x000000);
    app.stage()->addChild(halves);

    struct Case {
        // The window is twice as wide as the content. ExactFit doubles x, so 150 shows content 75,
        // red, and 350 shows 175, blue. ShowAll stays at scale 1 with 100 on each side, so 150
        // shows content 50. Under NoScale the content ends at 200, and 350 shows the black stage
        // colour.
        StageScaleMode mode;
        uint32_t at50, at150, at350;  // window pixels along y = 50
    } cases[] = {
        {StageScaleMode::ExactFit, 0xFF0000, 0xFF0000, 0x0000FF},  // stretched across
        {StageScaleMode::ShowAll, 0x000000, 0xFF0000, 0x000000},   // centred with bars: 100..300
        {StageScaleMode::NoScale, 0xFF0000, 0x0000FF, 0x000000},   // 1:1 at the top left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        app.stage()->setScaleMode(c.mode);
        // The stage is shared by all cases, so the alignment is set each time and none is
        // inherited from the case before.
        app.stage()->setAlign(c.mode == StageScaleMode::NoScale ? "TL" : "");
        // Runs the application on so that a frame is drawn in the new mode before it is saved.
        app.step(40);
        auto shot = dir / "shot.png";
        ASSERT_TRUE(app.saveFrame(shot));
        auto picture = readPng(shot);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 400);
        EXPECT_EQ(picture->height(), 100);
        EXPECT_EQ(picture->getPixel(50, 50), c.at50);
        EXPECT_EQ(picture->getPixel(150, 50), c.at150);
        EXPECT_EQ(picture->getPixel(350, 50), c.at350);
        // The cast holds because the options asked for a headless application. The mask below
        // leaves the 24 colour bits and drops the top byte.
        auto& screen = static_cast<rt::HeadlessBackend&>(app.backend());
        EXPECT_EQ(screen.pixel(150, 50) & 0xFFFFFF, c.at150) << "the headless screen shows the same";
        EXPECT_EQ(screen.pixel(350, 50) & 0xFFFFFF, c.at350);
    }
}

}  // namespace
