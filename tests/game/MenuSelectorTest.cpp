/*
 * Checks the grids of level thumbnails in menus: which thumbs are open, how they are drawn and
 * placed, and where their pictures come from. One selector takes its number of levels from
 * "totalScenes", the other from the list of scene pictures. GameState and AssetLibrary are the
 * shared inputs, so the tests fill them before the render that builds the grid. AssetLibrary also
 * receives results: a picture the grid makes itself is registered as "sceneThumb" and the level
 * number, while a ready one is used as it stands.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/HiddenObjectSceneSelectorItem.h"
#include "menu/SceneSelectorItem.h"
#include "menu/SceneThumb.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;
using wrenfold::menu::HiddenObjectSceneSelectorItem;
using wrenfold::menu::SceneSelectorItem;

class LevelSelector : public gametest::MenuFixture {
protected:
    // Both action names are routed into the log, so a click on a thumb shows up as text such as
    // "setScene,3".
    void SetUp() override {
        MenuFixture::SetUp();
        record("newGame");
        record("setScene");
    }
    // Sets the number of levels before rendering, then unwraps the item from the only holder of
    // the menu. The cast gives null if the holder has an item of another type, which is why
    // callers check the result before using it.
    std::shared_ptr<HiddenObjectSceneSelectorItem> selector(int levels, const std::string& attrs = "") {
        GameState::set("totalScenes", levels);
        menus("<menu id=\"root\"><item type=\"hoSceneSelector\" " + attrs + "/></menu>");
        manager->renderMenu("root");
        return std::dynamic_pointer_cast<HiddenObjectSceneSelectorItem>(
            manager->currentMenu()->menuList().front()->myItem());
    }
};

// Levels count from 0 and the highest one reached is itself open: with 3, thumbs 0 to 3 open and 4
// and 5 stay locked.
TEST_F(LevelSelector, ThumbsOpenUpToTheHighestSceneReached) {
    GameState::set("highestSceneReached", 3);
    auto grid = selector(6);
    ASSERT_TRUE(grid);
    const auto& thumbs = grid->sceneThumbArray();
    ASSERT_EQ(thumbs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(thumbs[i]->locked(), i > 3) << i;
        EXPECT_EQ(thumbs[i]->active(), i <= 3) << i;
    }
    EXPECT_TRUE(AssetLibrary::getBitmap("sceneThumb4")) << "a level without a picture gets a made card";

    // Bounds are taken in stage coordinates, since the pointer calls below work on the stage and
    // not inside the grid.
    auto centre = [&](int i) {
        auto b = thumbs[i]->getBounds(stage.get());
        return rt::Point{b.x + b.width / 2, b.y + b.height / 2};
    };
    auto locked = centre(4);
    click(locked.x, locked.y);
    EXPECT_TRUE(log.empty()) << "a locked thumb ignores the pointer";
    // Called directly as well, so the refusal is shown to lie in the thumb and not only in the way
    // pointer input reaches it.
    EXPECT_FALSE(thumbs[4]->registerClick(0, 0));
    input->pointerMove(locked);
    EXPECT_FALSE(thumbs[4]->mouseIsOver());

    auto open = centre(3);
    // Thumb 3 is the last open one. The new game has to start before the scene is set, so the
    // order in the log matters.
    click(open.x, open.y);
    EXPECT_EQ(log, (std::vector<std::string>{"newGame", "setScene,3"}));
    // The type is checked apart from the value, so the text "true" stored in its place would fail.
    EXPECT_TRUE(GameState::get("zazazResetScore").isBoolean());
    EXPECT_TRUE(GameState::get("zazazResetScore").toBoolean());
    EXPECT_EQ(GameState::getText("mouseEmulatedMoveAmount"), "25");
}

TEST_F(LevelSelector, ALockedThumbShowsItsSceneDimmedUnderAPadlock) {
    GameState::set("highestSceneReached", 0);
    // A scene of one light colour, 150 by 205 as the pack's thumbnails are.
    auto scene = std::make_shared<rt::BitmapData>(150, 205, false, 0xFFC8B4A0);
    rt::Renderer renderer;
    // Draws one thumb alone over black at the size of the scene. The thumb is taken off the stage
    // afterwards, or it would show in the next drawing too.
    auto draw = [&](int level) {
        auto thumb = wrenfold::menu::SceneThumb::create(level, false);
        thumb->receiveBitmapData(scene);
        stage->addChild(thumb);
        auto frame = std::make_shared<rt::BitmapData>(150, 205, false, 0xFF000000);
        renderer.render(*stage, *frame);
        stage->removeChild(thumb);
        return frame;
    };
    // Adds up the three colour channels and ignores alpha. The scene colour gives 200 + 180 + 160
    // = 540.
    auto brightness = [](uint32_t argb) {
        return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF));
    };
    auto open = draw(0), locked = draw(1);
    const int sceneLight = brightness(0xFFC8B4A0);
    EXPECT_EQ(brightness(open->getPixel32(10, 10)), sceneLight) << "an open thumb is the scene as it is";
    // Locked: the corner is the scene shaded, still far from black.
    int corner = brightness(locked->getPixel32(10, 10));
    // With the scene at 540, the corner has to fall between 162 and 324: clearly darker, but not
    // blacked out.
    EXPECT_LT(corner, sceneLight * 0.6);
    EXPECT_GT(corner, sceneLight * 0.3) << "the scene shows through the shade";
    // A padlock in the middle: its body and its shackle are much lighter than the shade around them.
    int body = brightness(locked->getPixel32(60, 125));
    // A margin of 150 over three channels is 50 for each on average, more than a small difference
    // in shading would give.
    EXPECT_GT(body, corner + 150) << "no padlock over the middle";
    int shackleTop = 0;
    // Takes the brightest pixel along the middle column, so the test does not depend on the exact
    // row where the shackle is drawn.
    for (int y = 50; y < 85; ++y) shackleTop = std::max(shackleTop, brightness(locked->getPixel32(75, y)));
    EXPECT_GT(shackleTop, corner + 150) << "no shackle above the body";
}

// The default grid has seven columns and four rows, so 28 thumbs are placed. All 30 are created,
// but those past the first page have no parent.
TEST_F(LevelSelector, ThirtyLevelsFillOnePageOfTheDefaultGrid) {
    auto grid = selector(30);
    ASSERT_EQ(grid->sceneThumbArray().size(), 30u);
    EXPECT_NEAR(grid->maxSceneWidth(), 134.2857, 1e-3);
    EXPECT_DOUBLE_EQ(grid->maxSceneHeight(), 155);
    int placed = 0;
    for (const auto& t : grid->sceneThumbArray()) placed += t->parent() ? 1 : 0;
    EXPECT_EQ(placed, 28);
    EXPECT_FALSE(grid->sceneThumbArray()[28]->parent());
    const auto& t8 = grid->sceneThumbArray()[8];  // column 1 of row 1
    // One column to the right is a cell width plus a gap of 10: 134.2857 + 10. The row below
    // follows the same rule, 155 + 10 = 165.
    EXPECT_NEAR(t8->x(), 144.2857, 1e-3);
    EXPECT_DOUBLE_EQ(t8->y(), 165);
    auto b = t8->getBounds(grid.get());
    // A thumb is scaled to fit inside its cell on both sides; the small tolerance only absorbs
    // rounding.
    EXPECT_LE(b.width, grid->maxSceneWidth() + 1e-6);
    EXPECT_LE(b.height, 155 + 1e-6);
}

TEST_F(LevelSelector, ReadyThumbnailsAreUsedAndMadeOnesRegisteredOnce) {
    auto ready = std::make_shared<rt::BitmapData>(40, 30, false, 0xFF00FF00);
    AssetLibrary::registerBitmap("images/thumbs/0.jpg", ready);
    auto grid = selector(2, "hCount=\"2\" vCount=\"1\" width=\"210\" height=\"100\"");
    // Compares the pointers: the grid uses the registered picture itself, so no "sceneThumb0" is
    // made for level 0.
    EXPECT_EQ(grid->sceneThumbArray()[0]->myBitmapData(), ready);
    EXPECT_FALSE(AssetLibrary::has("sceneThumb0"));
    auto made = AssetLibrary::getBitmap("sceneThumb1");
    ASSERT_TRUE(made);
    // Builds a second grid for the same levels. The old one is still held by this test, which lets
    // the last check look at its emptied list.
    manager->renderMenu("root");
    EXPECT_EQ(AssetLibrary::getBitmap("sceneThumb1"), made) << "the first drawing's card stays registered";
    EXPECT_TRUE(grid->sceneThumbArray().empty()) << "the old grid let its thumbs go";
}

TEST_F(LevelSelector, ASceneSelectorCutsThumbnailsFromTheScenePictures) {
    auto scene = [](uint32_t colour) {
        return std::make_shared<rt::Bitmap>(std::make_shared<rt::BitmapData>(100, 50, false, colour));
    };
    AssetLibrary::registerDataArray("images", std::make_shared<rt::List>(rt::List{
                                                  rt::Value(scene(0xFFFF0000)), rt::Value(scene(0xFF00FF00)),
                                                  rt::Value(scene(0xFF0000FF))}));
    auto ready = std::make_shared<rt::BitmapData>(10, 10, false, 0xFFFFFF00);
    AssetLibrary::registerBitmap("images/thumb_2.png", ready);
    // The thumb area stands in an imageSet beside the menu, so this test sets the whole document
    // itself and creates its manager after that.
    wrenfold::core::DataXML::setText(R"(<brcGame><config/>
        <imageSet><thumbArea x="80" y="10" width="40" height="20"/></imageSet>
        <menu id="root"><item type="sceneSelector" hCount="3" vCount="1" width="320" height="100"/></menu></brcGame>)");
    manager = wrenfold::menu::MenuScreenManager::create();
    stage->addChild(manager);
    GameState::set("highestSceneReached", 5);
    manager->renderMenu("root");
    auto grid =
        std::dynamic_pointer_cast<SceneSelectorItem>(manager->currentMenu()->menuList().front()->myItem());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->sceneThumbArray().size(), 3u) << "one per picture of the list";

    auto area = grid->sceneThumbArray()[0]->myBitmapData();
    // The area spans columns 80 to 119 of a picture 100 wide. Only its first 20 columns hold
    // picture, so x = 5 is red and x = 35 is black.
    ASSERT_EQ(area->width(), 40) << "the thumb area keeps its size";
    EXPECT_EQ(area->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(area->getPixel32(35, 5), 0xFF000000u) << "beyond the picture stays black";
    EXPECT_EQ(AssetLibrary::getBitmap("sceneThumb0"), area);

    // No thumb area is given for this picture. At 100 by 50 it doubles to exactly 200 by 100,
    // which leaves columns 50 to 149 as the cut.
    auto cut = grid->sceneThumbArray()[1]->myBitmapData();
    // Fitted into twice the 100 by 100 cell (200 by 100), then the middle half of its width.
    EXPECT_EQ(cut->width(), 100);
    EXPECT_EQ(cut->height(), 100);
    EXPECT_EQ(cut->getPixel32(50, 50), 0xFF00FF00u);

    // A ready thumbnail wins over cutting one from the scene picture, and nothing is registered
    // for it.
    EXPECT_EQ(grid->sceneThumbArray()[2]->myBitmapData(), ready);
    EXPECT_FALSE(AssetLibrary::has("sceneThumb2"));
}

TEST_F(LevelSelector, TheDefaultCutIsAHalfWindowMovedByItsOffset) {
    // 8 by 4: columns 0-1 red, 2-3 green, 4-5 blue, 6-7 white.
    rt::BitmapData picture(8, 4, false, 0xFFFFFFFF);
    picture.fillRect({0, 0, 2, 4}, 0xFFFF0000);
    picture.fillRect({2, 0, 2, 4}, 0xFF00FF00);
    picture.fillRect({4, 0, 2, 4}, 0xFF0000FF);
    struct Case {
        // The shift from the middle, as a share of the window's width. The window is 4 wide and
        // starts at column 2, so 0.5 starts it at 2 + 0.5 * 4 = 4 and -0.5 at 0.
        double percent;
        uint32_t left, right;
    };
    const Case cases[] = {
        {0, 0xFF00FF00, 0xFF0000FF},     // the middle half
        {0.5, 0xFF0000FF, 0xFFFFFFFF},   // the right half
        {-0.5, 0xFFFF0000, 0xFF00FF00},  // the left half
        {1, 0xFFFFFFFF, 0xFF000000},     // pushed beyond the picture: black there
    };
    for (const auto& c : cases) {
        auto cut = SceneSelectorItem::window(picture, c.percent);
        // The size stays half the picture's width by its full height, even when the window reaches
        // past the edge.
        ASSERT_EQ(cut->width(), 4);
        ASSERT_EQ(cut->height(), 4);
        // The outermost columns tell where the window begins and ends. At an offset of 1 it starts
        // at column 6: white on the left, black on the right.
        EXPECT_EQ(cut->getPixel32(0, 1), c.left) << c.percent;
        EXPECT_EQ(cut->getPixel32(3, 1), c.right) << c.percent;
    }
}

}  // namespace
