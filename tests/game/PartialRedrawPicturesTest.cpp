// A frame drawn by a renderer that keeps what it drew (redrawing only what changed, mending kept
// group pictures) must be the frame a fresh renderer draws whole, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>

#include "PlayFixture.h"
#include "rt/input/InputDispatcher.h"

namespace {

class PartialRedraw : public gametest::PlayFixture, public ::testing::WithParamInterface<const char*> {
protected:
    rt::Renderer kept;
    rt::BitmapData frame{600, 1024, false, 0xFF000000};

    // Draws the frame with the kept renderer and compares it with a whole redraw by a new one.
    void expectSameAsWhole(const std::string& what) {
        kept.render(*stage, frame);
        rt::Renderer fresh;
        rt::BitmapData whole(600, 1024, false, 0xFF000000);
        fresh.render(*stage, whole);
        for (int y = 0; y < 1024; ++y) {
            auto* a = reinterpret_cast<const uint32_t*>(frame.data() + static_cast<ptrdiff_t>(y) * frame.stride());
            auto* b = reinterpret_cast<const uint32_t*>(whole.data() + static_cast<ptrdiff_t>(y) * whole.stride());
            for (int x = 0; x < 600; ++x)
                if (a[x] != b[x]) {
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << a[x]
                                  << " where the whole redraw has " << b[x];
                    return;
                }
        }
    }
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectItem> shownObject() {
        std::vector<std::shared_ptr<wrenfold::hiddenObject::HiddenObjectItem>> out;
        for (const auto& item : ho->currentItems)
            if (item->visible() && item->myBitmap) out.push_back(item);
        return out.empty() ? nullptr : out[out.size() / 2];
    }
};

// Each play screen through the changes of play: an object's fade, a 1-pixel move, the clock, a find,
// a zoom and a pan of the scene, an object changing inside the zoomed scene.
TEST_P(PartialRedraw, EachFrameOfAPlayScreenIsTheWholeRedraw) {
    start();
    enter(GetParam());
    if (GameState::getText("showStoryText") == "true") clickItem("storyStart");
    runtime_->advance(3000);
    expectSameAsWhole("the screen at rest");
    auto object = shownObject();
    ASSERT_TRUE(object);
    for (double alpha : {0.7, 0.35, 1.0}) {
        object->setAlpha(alpha);
        expectSameAsWhole("an object's fade to " + std::to_string(alpha));
    }
    object->setX(object->x() + 1);
    expectSameAsWhole("an object moved 1 pixel");
    object->setX(object->x() - 1);
    object->setVisible(false);
    expectSameAsWhole("an object hidden");
    object->setVisible(true);
    runtime_->advance(1000);
    expectSameAsWhole("the clock's next second");
    tapListed(1);
    for (int i = 0; i < 6; ++i) {
        runtime_->advance(100);
        expectSameAsWhole("a find, frame " + std::to_string(i));
    }
    if (ho->zoomOn()) {
        rt::Point at{150, 200};
        input->pointerMove(at);
        input->wheel(at, 3);
        expectSameAsWhole("the scene zoomed");
        input->pointerDown({300, 400});
        input->pointerMove({290, 395});
        input->pointerUp({290, 395});
        expectSameAsWhole("the zoomed scene panned");
        object->setAlpha(0.5);
        expectSameAsWhole("an object's fade in the zoomed scene");
        object->setY(object->y() + 1);
        expectSameAsWhole("an object moved in the zoomed scene");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PartialRedraw,
                         ::testing::Values("interface_story", "interface_picture", "interface_shape"),
                         [](const auto& info) { return std::string(info.param).substr(10); });

class PartialRedrawOfTransitions : public PartialRedraw {};

// Every frame of each transition between two screens, as the menus run it.
TEST_P(PartialRedrawOfTransitions, EachFrameOfATransitionIsTheWholeRedraw) {
    // The size the preloader sets from the descriptor, which gives the layer its area.
    GameState::set("nativeGameWidth", 600);
    GameState::set("nativeGameHeight", 1024);
    start();
    settle();
    expectSameAsWhole("the title");
    auto layer = flow->menuManager()->transitionLayer();
    ASSERT_TRUE(layer);
    enter("interface_picture");
    GameState::set("useCustomTransition", "true");
    GameState::set("transitionToUse", GetParam());
    flow->menuManager()->renderMenu("root");
    runtime_->advance(1000.0 / 30);
    ASSERT_TRUE(layer->isRunning());
    for (int i = 0; i < 200 && layer->isRunning(); ++i) {
        runtime_->advance(1000.0 / 30);
        if (i % 3 == 0) expectSameAsWhole(std::string(GetParam()) + ", frame " + std::to_string(i));
    }
    expectSameAsWhole("after the transition");
}

INSTANTIATE_TEST_SUITE_P(Transitions, PartialRedrawOfTransitions,
                         ::testing::Values("crossFade", "slideLeftSplit", "flipPlane", "pageTurn", "ripple"));

}  // namespace
