/*
 * Tests the menu items that show pictures: the gallery row of thumbnails, the scene viewer and the
 * framed shared picture. The fixture's images() puts bitmaps in the asset library, gives each a
 * matching imageSet in the configuration and renders at once, so variables needed at creation must
 * be set before it. The items work through GameState: a clicked thumbnail writes galleryScene, and
 * gallery and viewer pick up outside changes to it on the next frame. Framing tests use bands of
 * red, green and blue to tell which part of a picture was kept.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/GallerySelectorItem.h"
#include "menu/ImageSelectorThumb.h"
#include "menu/SceneViewItem.h"
#include "menu/SharedPictureItem.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"

namespace {

using wrenfold::core::ActionManager;
using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;
using wrenfold::menu::GallerySelectorItem;
using wrenfold::menu::SceneViewItem;
using wrenfold::menu::SharedPictureItem;

// The colour is ARGB with alpha in the top byte, so the default is an opaque grey.
std::shared_ptr<rt::BitmapData> plain(int w, int h, uint32_t argb = 0xFF808080) {
    return std::make_shared<rt::BitmapData>(w, h, true, argb);
}

class MenuPictures : public gametest::MenuFixture {
protected:
    /// The "images" list of these pictures and, for each, an `imageSet` whose `thumbArea` is the
    /// given rectangle (or the whole picture).
    void images(const std::vector<std::shared_ptr<rt::BitmapData>>& pictures, const std::string& menuXml,
                const std::vector<std::string>& areas = {}) {
        rt::List list;
        std::string sets;
        // Set i describes picture i, so both lists are filled in the same order. Pictures past the
        // end of `areas` get an area of their whole size.
        for (size_t i = 0; i < pictures.size(); ++i) {
            list.push_back(rt::Value(std::make_shared<rt::Bitmap>(pictures[i])));
            std::string area = i < areas.size() ? areas[i]
                                                 : "x=\"0\" y=\"0\" width=\"" + std::to_string(pictures[i]->width()) +
                                                       "\" height=\"" + std::to_string(pictures[i]->height()) + "\"";
            sets += "<imageSet><thumbArea " + area + "/></imageSet>";
        }
        // Registered before the render, because the items take their pictures while the screen is
        // built.
        AssetLibrary::registerDataArray("images", std::make_shared<rt::List>(std::move(list)));
        wrenfold::core::DataXML::setText("<brcGame><config/>" + sets + menuXml + "</brcGame>");
        manager = wrenfold::menu::MenuScreenManager::create();
        stage->addChild(manager);
        manager->renderMenu("root");
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MenuPictures, TheGalleryRowShowsTheFirstPicturesCentredAndFramed) {
    // Two thumbnails of 150 and three margins of 10 make 330, centred in 1000 at (1000 - 330) / 2
    // = 335. Seven of 200 with eight margins make 1480, wider than the box, so the layer stays at
    // 0. With its own sizes the last row is 3 * 100 + 4 * 20 = 380 wide, and (600 - 380) / 2 =
    // 110.
    struct Case {
        const char* what;
        int pictures, pictureW, pictureH;
        std::string attrs;
        std::string area;  // the thumbArea of every picture; empty: the whole picture
        int shown;
        double thumbW, thumbH, layerX, background;  // background: its width, 0 for none
    } cases[] = {
        {"defaults over nine", 9, 800, 600, "", "", 7, 200, 150, 0, 0},
        {"a narrow row is centred", 2, 300, 300, R"(backgroundColor="0x102030")", "", 2, 150, 150, 335, 330},
        {"no colour, no background", 2, 300, 300, "", "", 2, 150, 150, 335, 0},
        {"a wide cut is bound by 1000", 1, 2400, 200, "", R"(x="0" y="0" width="2000" height="100")", 1, 1000, 50,
         0, 0},
        {"own counts and box", 5, 100, 100, R"(width="600" height="120" hCount="3" vCount="1" hMargin="20" vMargin="10")",
         "", 3, 100, 100, 110, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case registers the same list name; the reset drops the pictures of the case before.
        AssetLibrary::reset();
        std::vector<std::shared_ptr<rt::BitmapData>> pictures;
        for (int i = 0; i < c.pictures; ++i) pictures.push_back(plain(c.pictureW, c.pictureH));
        images(pictures, "<menu id=\"root\"><item type=\"gallerySelector\" name=\"g\" " + c.attrs + "/></menu>",
               std::vector<std::string>(c.area.empty() ? 0 : c.pictures, c.area));
        auto gallery = item<GallerySelectorItem>("g");
        ASSERT_TRUE(gallery);
        EXPECT_EQ(static_cast<int>(gallery->sceneThumbArray().size()), c.pictures) << "every picture is built";
        ASSERT_EQ(gallery->thumbLayer()->numChildren(), c.shown);
        // One margin comes before the first thumbnail and one between neighbours, so each step is
        // a thumbnail's width plus a margin.
        double x = gallery->hMarginForTest();
        for (int i = 0; i < c.shown; ++i) {
            auto thumb = gallery->sceneThumbArray()[i];
            EXPECT_EQ(thumb->parent(), gallery->thumbLayer());
            EXPECT_DOUBLE_EQ(thumb->width(), c.thumbW);
            EXPECT_DOUBLE_EQ(thumb->height(), c.thumbH);
            EXPECT_DOUBLE_EQ(thumb->x(), x);
            x += c.thumbW + gallery->hMarginForTest();
        }
        EXPECT_DOUBLE_EQ(gallery->thumbLayer()->x(), c.layerX);
        // These are the bounds of the layer's own drawing without its children, so the width is 0
        // when no background is drawn.
        auto drawn = gallery->thumbLayer()->graphics().bounds();
        EXPECT_DOUBLE_EQ(drawn.width, c.background);
        if (c.background > 0) {
            EXPECT_DOUBLE_EQ(drawn.height, 650);
        }
    }
}

TEST_F(MenuPictures, ChoosingAThumbnailWritesTheVariablesAndCoversTheOthers) {
    images({plain(100, 100), plain(100, 100), plain(100, 100)},
           R"(<menu id="root"><item type="gallerySelector" name="g"/></menu>)");
    auto gallery = item<GallerySelectorItem>("g");
    const auto& thumbs = gallery->sceneThumbArray();
    for (const auto& t : thumbs) EXPECT_DOUBLE_EQ(t->cover()->alpha(), 0.8);

    // Pointer input is in stage coordinates, while the thumbnail sits inside a layer that may be
    // shifted, so its box is taken relative to the stage.
    auto box = thumbs[1]->getBounds(stage.get());
    input->pointerMove({box.x + 5, box.y + 5});
    EXPECT_DOUBLE_EQ(thumbs[1]->cover()->alpha(), 0) << "hovering uncovers";
    input->pointerMove({1, 1});
    EXPECT_DOUBLE_EQ(thumbs[1]->cover()->alpha(), 0.8) << "leaving covers again";

    click(box.x + 5, box.y + 5);
    EXPECT_EQ(GameState::getText("galleryScene"), "1");
    EXPECT_EQ(GameState::getNumber("selectedImageId"), 1) << "the id of the picture chosen";
    // Leaving a thumbnail that is not chosen would put its cover back to 0.8, as above.
    input->pointerMove({1, 1});
    EXPECT_DOUBLE_EQ(thumbs[1]->cover()->alpha(), 0) << "the chosen one stays uncovered";

    // Changes the variable from outside the gallery; on the next frame the row moves its selection
    // and writes selectedImageId to match.
    ActionManager::doAction("setVar,galleryScene,2");
    EXPECT_TRUE(thumbs[1]->selected()) << "nothing changes before the next frame";
    frame();
    EXPECT_TRUE(thumbs[2]->selected());
    EXPECT_DOUBLE_EQ(thumbs[2]->cover()->alpha(), 0);
    EXPECT_FALSE(thumbs[1]->selected());
    EXPECT_DOUBLE_EQ(thumbs[1]->cover()->alpha(), 0.8);
    EXPECT_EQ(GameState::getNumber("selectedImageId"), 2);
}

TEST_F(MenuPictures, AGalleryWithoutPicturesOrAreasShowsNothingAndSaysSo) {
    images({}, R"(<menu id="root"><item type="gallerySelector" name="g"/></menu>)");
    EXPECT_EQ(item<GallerySelectorItem>("g")->thumbLayer()->numChildren(), 0);
    EXPECT_TRUE(logged("no pictures in the images list"));

    AssetLibrary::reset();
    // Only the first picture gets the flat area; the second falls back to its whole size.
    images({plain(50, 50), plain(50, 50)}, R"(<menu id="root"><item type="gallerySelector" name="g"/></menu>)",
           {R"(x="0" y="0" width="50" height="0")"});
    auto gallery = item<GallerySelectorItem>("g");
    // The empty slot stays in the array, so an index still equals the picture's number.
    EXPECT_FALSE(gallery->sceneThumbArray()[0]) << "an area without height gives no thumbnail";
    ASSERT_TRUE(gallery->sceneThumbArray()[1]);
    EXPECT_EQ(gallery->thumbLayer()->numChildren(), 1);
    EXPECT_TRUE(logged("thumbArea of picture 0 has no size"));
}

TEST_F(MenuPictures, TheViewerFitsItsPictureAndFollowsItsExpression) {
    GameState::set("galleryScene", "0");
    images({plain(2000, 1000), plain(100, 400)}, R"(<menu id="root">
        <item type="sceneViewer" name="v" id="{galleryScene}"/>
        <item type="sceneViewer" name="fixed" id="{galleryScene}" skipUpdate="true" visibleVar="showFixed"/>
        <item type="sceneViewer" name="raw" id="1" contrainImageWithinBounds="false"/>
      </menu>)");
    auto viewer = item<SceneViewItem>("v");
    ASSERT_TRUE(viewer && viewer->myBitmapData());
    EXPECT_EQ(viewer->myBitmapData()->width(), 2000);
    // The box is 1000 by 650: the scale is the smaller of 1000 / 2000 and 650 / 1000, so 0.5, and
    // the result, 500 high, is centred at (650 - 500) / 2 = 75.
    EXPECT_DOUBLE_EQ(viewer->myBitmapSprite()->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(viewer->myBitmapSprite()->x(), 0);
    EXPECT_DOUBLE_EQ(viewer->myBitmapSprite()->y(), 75);
    auto raw = item<SceneViewItem>("raw");
    // Fitted, this 100 by 400 picture would be scaled by 650 / 400, so a scale of 1 shows that the
    // attribute works with just this spelling.
    EXPECT_DOUBLE_EQ(raw->myBitmapSprite()->scaleX(), 1) << "without fitting: its own size at the origin";
    EXPECT_DOUBLE_EQ(raw->myBitmapSprite()->x(), 0);

    GameState::set("showFixed", "false");
    ActionManager::doAction("setVar,galleryScene,1");
    frame();
    EXPECT_EQ(viewer->myBitmapData()->width(), 100);
    EXPECT_DOUBLE_EQ(viewer->myBitmapSprite()->scaleX(), 650.0 / 400);
    // The picture becomes 162.5 wide, so x is (1000 - 162.5) / 2 = 418.75. Fitting enlarges small
    // pictures too.
    EXPECT_DOUBLE_EQ(viewer->myBitmapSprite()->x(), (1000 - 100 * 650.0 / 400) / 2);
    auto fixed = item<SceneViewItem>("fixed");
    EXPECT_EQ(fixed->myBitmapData()->width(), 2000) << "skipUpdate keeps the first picture";
    EXPECT_TRUE(fixed->visible()) << "and ignores visibleVar";

    logLines_.clear();
    ActionManager::doAction("setVar,galleryScene,7");
    frame();
    EXPECT_FALSE(viewer->myBitmapData());
    EXPECT_EQ(viewer->myBitmapSprite()->numChildren(), 0) << "a number past the list shows nothing";
    EXPECT_TRUE(logged("no picture 7 among the 2"));
    GameState::set("galleryScene", rt::Value());
    frame();
    // The frame before may report the unset variable once; the log is cleared after it so that
    // only repeats would be found.
    logLines_.clear();
    frame();
    frame();
    EXPECT_FALSE(logged("no picture")) << "an unset variable is said once, not every frame";
}

/// A picture whose left, middle and right parts differ, to see which part a framing shows.
std::shared_ptr<rt::BitmapData> bands(int w, int h, int left, int right) {
    // Green everywhere first, then red from 0 up to `left` and blue from `right` to the edge.
    // `right` is where blue starts, not a width, so green remains only while `left` is below it.
    auto pic = plain(w, h, 0xFF00FF00);
    pic->fillRect({0, 0, static_cast<double>(left), static_cast<double>(h)}, 0xFFFF0000);
    pic->fillRect({static_cast<double>(right), 0, static_cast<double>(w - right), static_cast<double>(h)},
                  0xFF0000FF);
    return pic;
}

TEST_F(MenuPictures, SharedPicturesAreFramedByStyle) {
    constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000;
    struct Probe {
        int x, y;
        uint32_t argb;
    };
    // Probes are in box coordinates. At 4:3, style 1 keeps 80 to 720 of the 800, which is just the
    // green. At 2:1, style 3 scales the left 500 square by 0.8, so red ends at 250 * 0.8 = 200,
    // between its probes. Style 0 scales the whole by 0.4 to 400 by 200, which leaves bands 100
    // high above and below.
    struct Case {
        const char* what;
        int w, h, left, right;  // the picture and its bands
        int boxW, boxH;
        double style;
        std::vector<Probe> probes;
    } cases[] = {
        // 800 by 600: the alternate framing. Red is the left tenth, blue the right tenth.
        {"4:3 style 0, the whole stretched", 800, 600, 80, 720, 200, 100, 0, {{1, 50, R}, {198, 50, B}}},
        {"4:3 style 1, the middle 80 %", 800, 600, 80, 720, 200, 100, 1, {{1, 50, G}, {198, 50, G}}},
        {"4:3 style 4, the left edge", 800, 600, 80, 720, 200, 100, 4, {{1, 50, R}, {198, 50, G}}},
        {"4:3 style 5, the right edge", 800, 600, 80, 720, 200, 100, 5, {{1, 50, G}, {198, 50, B}}},
        // 1000 by 500 in 400 by 400: red below 250, blue from 750.
        {"2:1 style 3, the left square", 1000, 500, 250, 750, 400, 400, 3, {{100, 200, R}, {300, 200, G}}},
        {"2:1 style 5, the right square", 1000, 500, 250, 750, 400, 400, 5, {{100, 200, G}, {300, 200, B}}},
        {"2:1 style 4, the middle square", 1000, 500, 250, 750, 400, 400, 4, {{5, 200, G}, {395, 200, G}}},
        {"2:1 style 0, white bands", 1000, 500, 250, 750, 400, 400, 0, {{200, 50, W}, {5, 200, R}, {395, 200, B}}},
        {"2:1 style 1, black bands", 1000, 500, 250, 750, 400, 400, 1, {{200, 350, K}, {200, 200, G}}},
        {"2:1 style 2, stretched", 1000, 500, 250, 750, 400, 400, 2, {{5, 5, R}, {395, 395, B}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Rectangle r1, r2;
        auto framed = SharedPictureItem::frame(*bands(c.w, c.h, c.left, c.right), c.boxW, c.boxH, c.style, &r1, &r2);
        ASSERT_TRUE(framed);
        EXPECT_EQ(framed->width(), c.boxW);
        EXPECT_EQ(framed->height(), c.boxH);
        for (const auto& p : c.probes) EXPECT_EQ(framed->getPixel32(p.x, p.y), p.argb) << p.x << "," << p.y;
        // Only the 2:1 pictures are 1000 wide; their r1 and r2 are the left and right squares
        // whatever the style.
        if (c.w == 1000) {
            EXPECT_EQ(r1, (rt::Rectangle{0, 0, 500, 500}));
            EXPECT_EQ(r2, (rt::Rectangle{500, 0, 500, 500}));
        }
    }
}

TEST_F(MenuPictures, ASharedPictureButtonShowsItsFramingOrNone) {
    AssetLibrary::registerBitmap("pic", bands(800, 600, 80, 720));
    std::string menu = R"(<menu id="root">
        <item type="sharedPicture" name="p" source="pic" x="0" y="0" width="200" height="100" action="record,p"/>
        <item type="sharedPicture" name="flat" source="pic" width="200" height="0"/>
        <item type="sharedPicture" name="none" source="missing" width="200" height="100"/>
      </menu>)";
    // The order matters: a variable set in one round stays set, so the unset case has to come
    // first. Style 6 gives no framing, just as no style at all does.
    for (const char* style : {"unset", "6", "1"}) {
        SCOPED_TRACE(style);
        if (std::string(style) != "unset") GameState::set("sharedPictureCropStyle", style);
        // Without this the stage would keep the manager of the round before beneath the new one.
        if (manager) stage->removeChild(manager);
        wrenfold::core::DataXML::setText("<brcGame><config/>" + menu + "</brcGame>");
        manager = wrenfold::menu::MenuScreenManager::create();
        stage->addChild(manager);
        manager->renderMenu("root");
        auto picture = item<SharedPictureItem>("p");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->framed() != nullptr, std::string(style) == "1");
        EXPECT_EQ(picture->numChildren(), std::string(style) == "1" ? 1 : 0);
        // Means that with style 1 this 800 by 600 picture must take the alternate framing; in the
        // other rounds the flag is left open.
        EXPECT_TRUE(picture->useAlternateFraming() || std::string(style) != "1");
        EXPECT_FALSE(item<SharedPictureItem>("flat")->framed());
        EXPECT_FALSE(item<SharedPictureItem>("none")->framed());
    }
    EXPECT_TRUE(logged("needs a width and a height"));
    // Comes after the last round, where style 1 shows the picture; (100, 50) is its middle. The
    // single log entry shows that the action ran once.
    click(100, 50);
    EXPECT_EQ(log, std::vector<std::string>{"record,p"}) << "a click runs its action as any button's";
}

}  // namespace
