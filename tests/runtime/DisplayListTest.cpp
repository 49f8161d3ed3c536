// The display tree: child order, the events of joining and leaving, coordinates, bounds and hits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"
#include "rt/display/MovieClip.h"
#include "rt/display/Shape.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"

namespace {

using rt::DisplayObjectPtr;

// The rectangle starts at the sprite's own origin and x and y move the sprite, so local
// coordinates run from 0. A fillAlpha of 0 gives a box that is unseen but still hit.
std::shared_ptr<rt::Sprite> box(double x, double y, double w, double h, double fillAlpha = 1) {
    auto s = std::make_shared<rt::Sprite>();
    s->graphics().beginFill(0x336699, fillAlpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setX(x);
    s->setY(y);
    return s;
}

std::vector<std::string> names(const rt::DisplayObjectContainer& c) {
    std::vector<std::string> out;
    for (const auto& k : c.children()) out.push_back(k->name());
    return out;
}

TEST(DisplayListTest, ChildIndexOperationsKeepPaintOrder) {
    auto parent = std::make_shared<rt::Sprite>();
    auto a = std::make_shared<rt::Sprite>(), b = std::make_shared<rt::Sprite>(),
         c = std::make_shared<rt::Sprite>();
    a->setName("a"), b->setName("b"), c->setName("c");
    parent->addChild(a);
    parent->addChildAt(b, 99);  // clamped to the top
    parent->addChildAt(c, -5);  // clamped to the bottom
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "a", "b"}));
    // The index is the place the child ends up in: c leaves 0, the others move down, and it lands
    // at 2.
    parent->setChildIndex(c, 2);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"a", "b", "c"}));
    parent->swapChildren(a, c);
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"c", "b", "a"}));
    parent->addChild(c);  // re-adding moves it to the top without a second copy
    EXPECT_EQ(names(*parent), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(parent->getChildByName("a"), a);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    // Lookups answer a bad index or a stranger with null or -1, whereas removing or moving one
    // raises an error.
    EXPECT_EQ(parent->getChildAt(7), nullptr);
    EXPECT_EQ(parent->getChildIndex(std::make_shared<rt::Sprite>()), -1);
    EXPECT_EQ(parent->removeChildAt(0), b);
    parent->removeChildren();
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(DisplayListTest, AddingToAnotherParentMovesTheChild) {
    auto p1 = std::make_shared<rt::Sprite>(), p2 = std::make_shared<rt::Sprite>();
    auto child = std::make_shared<rt::Shape>();
    p1->addChild(child);
    p2->addChild(child);
    EXPECT_EQ(p1->numChildren(), 0);
    EXPECT_EQ(child->parent(), p2);
}

// The cases share one parent and child, so a call that altered the tree before failing would also
// upset the checks after the loop. setChildIndex refuses an index past the end, where addChildAt
// clamps it.
TEST(DisplayListTest, WrongOperationsRaiseTheRuntimeErrors) {
    auto parent = std::make_shared<rt::Sprite>();
    auto child = std::make_shared<rt::Sprite>();
    parent->addChild(child);
    struct Case {
        const char* what;
        std::function<void()> run;
        int errorID;
    };
    std::vector<Case> cases = {
        {"remove a stranger", [&] { parent->removeChild(std::make_shared<rt::Sprite>()); }, 2025},
        {"remove past the end", [&] { parent->removeChildAt(3); }, 2006},
        {"add an ancestor below its descendant", [&] { child->addChild(parent); }, 2150},
        {"add to itself", [&] { parent->addChild(parent); }, 2024},
        {"move a stranger", [&] { parent->setChildIndex(std::make_shared<rt::Sprite>(), 0); }, 2025},
        {"move past the end", [&] { parent->setChildIndex(child, 4); }, 2006},
    };
    for (const auto& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.errorID(), c.errorID) << c.what;
        }
    }
    EXPECT_EQ(parent->numChildren(), 1);
    EXPECT_TRUE(parent->contains(child));
    // An object counts as containing itself. That the child does not contain its parent shows the
    // refused addition made no loop.
    EXPECT_TRUE(parent->contains(parent));
    EXPECT_FALSE(child->contains(parent));
}

TEST(DisplayListTest, StageEventsReachTheWholeSubtreeInOrder) {
    auto stage = rt::Stage::create(100, 100);
    auto outer = std::make_shared<rt::Sprite>(), inner = std::make_shared<rt::Sprite>();
    outer->setName("outer");
    inner->setName("inner");
    // Joined before any listener is attached, so the inner sprite's own added event stays out of
    // the log.
    outer->addChild(inner);
    std::vector<std::string> log;
    for (auto obj : {std::static_pointer_cast<rt::DisplayObject>(outer),
                     std::static_pointer_cast<rt::DisplayObject>(inner)})
        for (const char* type : {"added", "addedToStage", "removed", "removedFromStage"}) {
            // The listener is stored in the object it reports on; a shared pointer captured here
            // would make the object keep itself alive.
            std::weak_ptr<rt::DisplayObject> weak = obj;
            obj->addEventListener(type, [&log, weak, type](rt::Event& e) {
                auto self = weak.lock();
                auto target = std::dynamic_pointer_cast<rt::DisplayObject>(e.target());
                // Only the events aimed at this object, not ones bubbling from below.
                if (target != self) return;
                log.push_back(self->name() + ":" + type + (self->stage() ? "+stage" : ""));
            });
        }
    // The added event comes before the object has a stage, then addedToStage runs from parent to
    // child. The inner sprite gets no added event now, as its own parent does not change.
    stage->addChild(outer);
    EXPECT_EQ(log, (std::vector<std::string>{"outer:added", "outer:addedToStage+stage",
                                             "inner:addedToStage+stage"}));
    log.clear();
    // On leaving, the order turns round: the child hears removedFromStage before its parent does.
    stage->removeChild(outer);
    // Leaving listeners still see the stage.
    EXPECT_EQ(log, (std::vector<std::string>{"outer:removed+stage", "inner:removedFromStage+stage",
                                             "outer:removedFromStage+stage"}));
    EXPECT_EQ(inner->stage(), nullptr);
    log.clear();
    // The pair is already off the stage, so removed is the one event sent, and without the stage
    // suffix.
    outer->removeChild(inner);
    EXPECT_EQ(log, (std::vector<std::string>{"inner:removed"}));
}

TEST(DisplayListTest, AddedBubblesToTheParent) {
    auto parent = std::make_shared<rt::Sprite>();
    int heard = 0;
    parent->addEventListener("added", [&](rt::Event& e) {
        if (e.eventPhase() == rt::EventPhase::Bubbling) ++heard;
    });
    parent->addChild(std::make_shared<rt::Shape>());
    EXPECT_EQ(heard, 1);
}

// A container at (100, 50), scaled 2x and turned 90 degrees, holding a 10x20 box at (5, 0).
struct TurnedScene {
    rt::StagePtr stage = rt::Stage::create(400, 400);
    std::shared_ptr<rt::Sprite> holder = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> item = box(5, 0, 10, 20);
    // A holder point (x, y) lands on the stage at (100 - 2y, 50 + 2x). The tests using this scene
    // take their numbers from that: the item's corner, at (5, 0) in the holder, goes to (100, 60),
    // and its 10 by 20 box becomes 40 wide and 20 high.
    TurnedScene() {
        holder->setX(100);
        holder->setY(50);
        holder->setScaleX(2);
        holder->setScaleY(2);
        holder->setRotation(90);
        holder->addChild(item);
        stage->addChild(holder);
    }
};

TEST(DisplayListTest, CoordinatesAndBoundsThroughAScaledTurnedContainer) {
    TurnedScene s;
    // Local x runs down the stage, local y runs to the left, both doubled.
    rt::Point g = s.item->localToGlobal({0, 0});
    EXPECT_NEAR(g.x, 100, 1e-9);
    EXPECT_NEAR(g.y, 60, 1e-9);
    // Going back, 80 = 100 - 2y gives y 10 and 80 = 50 + 2x gives x 15 in the holder, less the
    // item's own x of 5.
    rt::Point back = s.item->globalToLocal({80, 80});
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);
    rt::Rectangle onStage = s.item->getBounds(nullptr);
    EXPECT_NEAR(onStage.x, 60, 1e-9);
    EXPECT_NEAR(onStage.y, 60, 1e-9);
    EXPECT_NEAR(onStage.width, 40, 1e-9);
    EXPECT_NEAR(onStage.height, 20, 1e-9);
    rt::Rectangle inHolder = s.item->getBounds(s.holder.get());
    EXPECT_EQ(inHolder, (rt::Rectangle{5, 0, 10, 20}));
    // Width in the parent's space, and setting it scales.
    EXPECT_NEAR(s.holder->width(), 40, 1e-9);
    // The drawing is 10 wide and the item itself is not turned, so a width of 30 means a scale of
    // 3.
    s.item->setWidth(30);
    EXPECT_NEAR(s.item->scaleX(), 3, 1e-9);
}

TEST(DisplayListTest, HitTestsThroughAScaledTurnedContainer) {
    TurnedScene s;
    struct Case {
        double x, y;
        bool bounds, shape;
    };
    // The item covers stage x 60..100, y 60..80.
    std::vector<Case> cases = {
        {70, 70, true, true}, {99, 79, true, true}, {101, 70, false, false}, {70, 59, false, false}};
    // After a quarter turn the item's box on the stage is the same as its shape, so both kinds of
    // test must agree. The two misses lie one unit beyond the right and top edges.
    for (const auto& c : cases) {
        EXPECT_EQ(s.item->hitTestPoint(c.x, c.y, false), c.bounds) << c.x << "," << c.y;
        EXPECT_EQ(s.item->hitTestPoint(c.x, c.y, true), c.shape) << c.x << "," << c.y;
        EXPECT_EQ(s.stage->hitTestInteractive({c.x, c.y}) == s.item, c.shape) << c.x << "," << c.y;
    }
}

TEST(DisplayListTest, ShapeHitsDifferFromBoundsHits) {
    auto ring = std::make_shared<rt::Shape>();
    ring->graphics().beginFill(0xFF0000);
    ring->graphics().drawCircle(50, 50, 50);
    ring->graphics().endFill();
    // Corner of the circle's box: inside the bounds, outside the shape.
    EXPECT_TRUE(ring->hitTestPoint(3, 3, false));
    // The point is about 66.5 from the centre at (50, 50), well past the radius of 50.
    EXPECT_FALSE(ring->hitTestPoint(3, 3, true));
    EXPECT_TRUE(ring->hitTestPoint(50, 50, true));
}

TEST(DisplayListTest, InvisibleFillsStillTakeThePointer) {
    auto stage = rt::Stage::create(200, 200);
    auto pad = box(10, 10, 50, 50, 0.0);
    stage->addChild(pad);
    EXPECT_TRUE(pad->hitTestPoint(20, 20, true));
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), pad.get());
    EXPECT_EQ(stage->hitTestInteractive({100, 100}).get(), stage.get());  // over nothing: the stage
}

TEST(DisplayListTest, PointerSwitchesDecideTheTarget) {
    auto stage = rt::Stage::create(200, 200);
    auto below = box(0, 0, 100, 100);
    auto panel = std::make_shared<rt::Sprite>();
    auto button = box(10, 10, 30, 30);
    auto deco = std::make_shared<rt::Shape>();
    deco->graphics().beginFill(0);
    deco->graphics().drawRect(50, 50, 20, 20);
    panel->addChild(button);
    panel->addChild(deco);
    stage->addChild(below);
    stage->addChild(panel);

    // A plain shape's hit goes to its interactive parent.
    EXPECT_EQ(stage->hitTestInteractive({60, 60}).get(), panel.get());
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), button.get());
    panel->setMouseChildren(false);
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), panel.get());
    panel->setMouseChildren(true);
    // Unlike a hit on the plain shape, one on a disabled button is not passed up to the panel.
    button->setMouseEnabled(false);
    // A disabled object lets the pointer through to what lies below it.
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), below.get());
    button->setMouseEnabled(true);
    button->setVisible(false);
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), below.get());
    button->setVisible(true);
    // The hit area takes the place of everything the panel shows. At (160, 160) the panel is hit
    // though nothing is drawn there, and (20, 20) falls through to the box below even though the
    // button is enabled and visible again. The area works without being in the display tree.
    panel->setHitArea(box(150, 150, 20, 20));
    EXPECT_EQ(stage->hitTestInteractive({160, 160}).get(), panel.get());
    EXPECT_EQ(stage->hitTestInteractive({20, 20}).get(), below.get());
}

TEST(DisplayListTest, MaskedAwayPartsAreNotHit) {
    auto stage = rt::Stage::create(200, 200);
    auto pic = box(0, 0, 100, 100);
    auto window = box(0, 0, 50, 50);
    stage->addChild(pic);
    stage->addChild(window);
    // The mask stays on the stage above the picture but takes no hits itself, so at (25, 25) the
    // picture underneath is the target.
    pic->setMask(window);
    EXPECT_EQ(stage->hitTestInteractive({25, 25}).get(), pic.get());
    EXPECT_EQ(stage->hitTestInteractive({75, 75}).get(), stage.get());
    EXPECT_FALSE(pic->hitTestPoint(75, 75, true));
}

TEST(DisplayListTest, PropertiesAreReachableByName) {
    auto s = box(0, 0, 10, 10);
    s->set("x", 12.5);
    s->set("rotation", 270);
    s->set("alpha", 0.25);
    s->set("visible", false);
    s->set("name", std::string("pic"));
    EXPECT_EQ(s->x(), 12.5);
    EXPECT_EQ(s->rotation(), -90);  // normalised to -180..180
    EXPECT_EQ(s->get("alpha").toNumber(), 0.25);
    EXPECT_FALSE(s->visible());
    EXPECT_EQ(s->get("name").toString(), "pic");
    // Width and height are measured in the parent's space, so the turn is undone first. Then 40
    // over a drawn width of 10 gives a scale of 4, and the height stays 10.
    s->set("rotation", 0);
    s->set("width", 40);
    EXPECT_EQ(s->scaleX(), 4);
    EXPECT_EQ(s->get("height").toNumber(), 10);
}

TEST(DisplayListTest, MatrixRoundTripsThroughItsParts) {
    auto s = std::make_shared<rt::Sprite>();
    rt::Matrix m =
        rt::Matrix::scaling(2, -3).then(rt::Matrix::rotation(0.5)).then(rt::Matrix::translation(7, 8));
    // The negative y scale mirrors the picture, and a mirrored matrix can be split into scale and
    // turn in more than one way. The coefficients are therefore compared, not the parts.
    s->setMatrix(m);
    rt::Matrix back = s->matrix();
    EXPECT_NEAR(back.a, m.a, 1e-9);
    EXPECT_NEAR(back.b, m.b, 1e-9);
    EXPECT_NEAR(back.c, m.c, 1e-9);
    EXPECT_NEAR(back.d, m.d, 1e-9);
    EXPECT_EQ(back.tx, 7);
}

TEST(DisplayListTest, StageSizeFrameRateAndScaling) {
    rt::test::TestRuntime runtime;
    auto stage = rt::Stage::create(600, 1024);
    EXPECT_EQ(runtime.stage(), stage);
    stage->setFrameRate(12);
    EXPECT_EQ(runtime.frameRate(), 12);
    int resized = 0;
    stage->addEventListener("resize", [&](rt::Event&) { ++resized; });
    stage->setStageSize(300, 512);
    stage->setStageSize(300, 512);
    EXPECT_EQ(resized, 1);
    // Fitting 300 by 512 into 600 by 600 allows a factor of 2 across but only about 1.17 down, and
    // the smaller one wins. The stage is then about 351.6 wide, leaving about 124.2 free on either
    // side.
    stage->setScreenSize(600, 600);
    rt::Matrix m = stage->stageToScreen();  // shows all: fit the height, centre across
    EXPECT_NEAR(m.a, 600.0 / 512, 1e-9);
    EXPECT_NEAR(m.tx, (600 - 300 * 600.0 / 512) / 2, 1e-9);
    stage->setAlign("tl");
    EXPECT_EQ(stage->stageToScreen().tx, 0);
    bool refused = false;
    // The event comes before the change, so preventing its default keeps the old orientation. The
    // flag shows that the event was sent at all.
    stage->addEventListener("orientationChanging", [&](rt::Event& e) {
        e.preventDefault();
        refused = true;
    });
    stage->setOrientation(rt::StageOrientation::RotatedLeft);
    EXPECT_TRUE(refused);
    EXPECT_EQ(stage->orientation(), rt::StageOrientation::Default);
}

TEST(DisplayListTest, MovieClipStepsItsFramesOnEnterFrame) {
    rt::test::TestRuntime runtime{{.frameRate = 10}};
    auto stage = rt::Stage::create(100, 100);
    auto clip = std::make_shared<rt::MovieClip>();
    auto f1 = box(0, 0, 1, 1), f2 = box(0, 0, 2, 2), f3 = box(0, 0, 3, 3);
    clip->addFrame(f1);
    clip->addFrame(f2, "middle");
    clip->addFrame(f3);
    int entered3 = 0;
    clip->addFrameScript(3, [&] { ++entered3; });
    stage->addChild(clip);
    EXPECT_EQ(clip->currentFrame(), 1);
    runtime.advance(150);  // frames at 0 and 100 ms
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(entered3, 1);
    EXPECT_EQ(clip->getChildAt(0), f3);
    // At ten frames a second the next step falls at 200 ms and wraps frame 3 round to 1.
    runtime.advance(100);  // loops
    EXPECT_EQ(clip->currentFrame(), 1);
    clip->gotoAndStop("middle");
    runtime.advance(300);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(clip->numChildren(), 1);
    // A number past the end is held to the last frame, while an unknown label raises an error.
    clip->gotoAndStop(99);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_THROW(clip->gotoAndPlay("nowhere"), rt::Error);

    // Frame numbers from script become 32-bit integers the script way, then are kept in range.
    struct Case {
        // Conversion wraps modulo 2^32 before the range is applied: 4294967298 is 2^32 + 2 and
        // becomes 2, 1e10 becomes 1410065408 and is held to 3, and -1e10 stays negative and is
        // held to 1. NaN and infinity become 0, which also ends at 1.
        double frame;
        int expected;
    } cases[] = {{std::nan(""), 1}, {-5, 1},           {2.9, 2},     {1e10, 3},
                 {-1e10, 1},        {4294967298.0, 2}, {INFINITY, 1}};
    for (auto& c : cases) {
        // Starting from frame 3 means that a result of 1 or 2 must come from the call.
        clip->gotoAndStop(3);
        clip->call("gotoAndStop", {rt::Value(c.frame)});
        EXPECT_EQ(clip->currentFrame(), c.expected) << c.frame;
    }
}

}  // namespace

namespace {

TEST(DisplayListTest, AMaskMasksOneObjectAtATime) {
    auto window = box(0, 0, 10, 10);
    auto first = box(0, 0, 50, 50), second = box(0, 0, 50, 50);
    first->setMask(window);
    // Giving the mask to a second object takes it from the first, whose mask becomes null without
    // a call on it.
    second->setMask(window);
    EXPECT_EQ(first->mask(), nullptr);
    EXPECT_EQ(second->mask(), window);
    EXPECT_TRUE(window->isMask());
    // The sprite has no parent, so this drops its last reference and destroys it.
    second.reset();  // its object gone, the mask is an ordinary object again
    EXPECT_FALSE(window->isMask());
    first->setMask(window);
    first->setMask(nullptr);
    EXPECT_FALSE(window->isMask());
}

}  // namespace
