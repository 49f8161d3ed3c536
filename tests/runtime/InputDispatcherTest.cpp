/*
 * Drives an InputDispatcher over a small display tree and checks which objects hear which events,
 * and in what order. Pointer, key, text and window focus input goes in through the dispatcher;
 * listeners on the tree append to lists or fill locals, which the test then compares with what it
 * expects. The fixture builds a fresh tree for each test, but the dispatcher remembers the pointer
 * and the press between calls, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/FocusEvent.h"
#include "rt/input/InputDispatcher.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/input/TextEvent.h"
#include "rt/text/TextField.h"

namespace {

using Kind = rt::InputEvent::Kind;

// A stage with two sibling boxes a (0..100) and b (100..200) inside a container at (0, 0).
class InputTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the runtime is there before the
    // stage and the dispatcher and outlives them both.
    rt::test::TestRuntime runtime{{.stageWidth = 400, .stageHeight = 400}};
    rt::StagePtr stage = rt::Stage::create(400, 400);
    rt::SpritePtr box = std::make_shared<rt::Sprite>();
    rt::SpritePtr a = square("a", 0), b = square("b", 100);
    rt::InputDispatcher input{stage};
    std::vector<std::string> seen;

    // gtest calls this before each test, and RefreshSeesEveryChangeUnderAStillPointer calls it
    // again by hand after replacing box, a and b. The container has no drawing of its own.
    void SetUp() override {
        box->setName("box");
        stage->addChild(box);
        box->addChild(a);
        box->addChild(b);
    }
    static rt::SpritePtr square(const char* name, double x) {
        auto s = std::make_shared<rt::Sprite>();
        s->setName(name);
        s->graphics().beginFill(0xFF0000);
        s->graphics().drawRect(0, 0, 100, 100);
        s->graphics().endFill();
        s->setX(x);
        return s;
    }
    // Records "<object>:<type>[:<phase>]" for the given types on every object of the tree.
    void record(std::initializer_list<const char*> types, bool phases = false) {
        for (rt::DisplayObjectPtr o : std::initializer_list<rt::DisplayObjectPtr>{stage, box, a, b})
            for (const char* t : types)
                for (bool capture : {true, false}) {
                    // Without phases a single non-capture listener per object and type is enough;
                    // adding the capture one as well would record an ancestor twice for one event.
                    if (capture && !phases) continue;
                    std::string name = o->name();
                    o->addEventListener(
                        t,
                        [this, name, phases](rt::Event& e) {
                            std::string s = name + ":" + e.type();
                            if (phases) s += ":" + std::to_string(static_cast<int>(e.eventPhase()));
                            seen.push_back(s);
                        },
                        capture);
                }
    }
};

TEST_F(InputTest, ClickRunsCaptureTargetBubbleForDownUpAndClick) {
    // b has a capture and a bubble listener for each type, yet the expected list holds it once per
    // event: a capture listener does not run on the target itself.
    record({rt::MouseEvent::MOUSE_DOWN, rt::MouseEvent::MOUSE_UP, rt::MouseEvent::CLICK}, true);
    input.pointerDown({150, 50});
    input.pointerUp({150, 50});
    std::vector<std::string> expected;
    for (const char* t : {"mouseDown", "mouseUp", "click"})
        for (const char* s : {"stage:%:1", "box:%:1", "b:%:2", "box:%:3", "stage:%:3"}) {
            std::string line = s;
            // Puts the type in place of the mark, so "box:%:1" becomes "box:mouseDown:1".
            line.replace(line.find('%'), 1, t);
            expected.push_back(line);
        }
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, ClickNeedsPressAndReleaseOnTheSameObject) {
    record({rt::MouseEvent::MOUSE_UP, rt::MouseEvent::CLICK});
    input.pointerDown({50, 50});
    input.pointerMove({150, 50});
    input.pointerUp({150, 50});
    // The release over b still counts as b's mouseUp (buttons act on it); no click anywhere.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:mouseUp", "box:mouseUp", "stage:mouseUp"}));
    seen.clear();
    input.pointerDown({150, 50});
    input.pointerUp({150, 50});
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "b:click"), 1);
}

TEST_F(InputTest, OverOutAndRollFollowThePointer) {
    record({rt::MouseEvent::MOUSE_OVER, rt::MouseEvent::MOUSE_OUT, rt::MouseEvent::ROLL_OVER,
            rt::MouseEvent::ROLL_OUT});
    std::vector<std::string> related;
    a->addEventListener(rt::MouseEvent::MOUSE_OUT, [&](rt::Event& e) {
        auto* me = dynamic_cast<rt::MouseEvent*>(&e);
        related.push_back(me && me->relatedObject ? me->relatedObject->name() : "none");
    });
    // The steps run in order, and each expects the events of the move from the previous step's
    // point, so they cannot be reordered.
    struct Step {
        rt::Point at;
        std::vector<std::string> events;
    } steps[] = {
        // Into a: over bubbles from a; roll over reaches box, then a (the stage takes no roll events).
        {{50, 50}, {"a:mouseOver", "box:mouseOver", "stage:mouseOver", "box:rollOver", "a:rollOver"}},
        // Moving inside a: nothing.
        {{60, 60}, {}},
        // a to its sibling b: box is neither left nor entered.
        {{150, 50},
         {"a:mouseOut", "box:mouseOut", "stage:mouseOut", "a:rollOut", "b:mouseOver", "box:mouseOver",
          "stage:mouseOver", "b:rollOver"}},
        // b out to the bare stage: the stage becomes the target.
        {{300, 300},
         {"b:mouseOut", "box:mouseOut", "stage:mouseOut", "b:rollOut", "box:rollOut", "stage:mouseOver"}},
    };
    for (auto& s : steps) {
        seen.clear();
        input.pointerMove(s.at);
        EXPECT_EQ(seen, s.events) << s.at.x << "," << s.at.y;
    }
    EXPECT_EQ(related, (std::vector<std::string>{"b"}));
    // A tree that changes under a still pointer is noticed on refresh.
    input.pointerMove({50, 50});
    seen.clear();
    a->setVisible(false);
    input.refresh();
    EXPECT_EQ(seen.front(), "a:mouseOut");
}

// A still pointer is looked under again only after something changed; every kind of change that
// can move the target is seen, the switches that draw nothing included.
TEST_F(InputTest, RefreshSeesEveryChangeUnderAStillPointer) {
    using P = const rt::SpritePtr&;
    // Each change must take a away from the point (50, 50). Moved to 200 it covers 200..300; b
    // moved to 0 lies above a as the later child; with children switched off the hit goes to box;
    // and a hit area at 300 replaces the drawn square for hit testing.
    struct Case {
        const char* change;
        std::function<void(P box, P a, P b)> apply;
    } cases[] = {
        {"moved away", [](P, P a, P) { a->setX(200); }},
        {"hidden", [](P, P a, P) { a->setVisible(false); }},
        {"removed", [](P box, P a, P) { box->removeChild(a); }},
        {"pointer switched off", [](P, P a, P) { a->setMouseEnabled(false); }},
        {"children switched off", [](P box, P, P) { box->setMouseChildren(false); }},
        {"covered by b", [](P, P, P b) { b->setX(0); }},
        {"hit area elsewhere", [](P, P a, P) { a->setHitArea(square("area", 300)); }},
    };
    for (const auto& c : cases) {
        // Every case starts from a new tree because the changes are not undone. The dispatcher is
        // kept, so it also has to let go of the objects of the case before.
        stage->removeChildren();
        box = std::make_shared<rt::Sprite>();
        box->setName("box");
        a = square("a", 0);
        b = square("b", 100);
        SetUp();
        input.pointerMove({50, 50});
        ASSERT_EQ(input.overTarget(), a) << c.change;
        input.refresh();  // nothing changed: still a
        EXPECT_EQ(input.overTarget(), a) << c.change;
        c.apply(box, a, b);
        input.refresh();
        // What a first look there finds.
        rt::InputDispatcher fresh{stage};
        fresh.pointerMove({50, 50});
        // Makes sure the change does move the target; otherwise the comparison below would hold
        // even if refresh did nothing.
        EXPECT_NE(fresh.overTarget(), a) << c.change;
        EXPECT_EQ(input.overTarget(), fresh.overTarget()) << c.change;
    }
}

TEST_F(InputTest, HitsGoThroughScaledContainersWithLocalCoordinates) {
    // The container now turns a local point p into 100 + 2p on the stage, so a covers 100..300 and
    // b 300..500 across, both 100..300 down.
    box->setX(100);
    box->setY(100);
    box->setScaleX(2);
    box->setScaleY(2);
    double localX = -1, localY = -1;
    std::string target;
    // The press bubbles, so one listener on the stage sees all of them; target and local
    // coordinates stay those of the object hit.
    stage->addEventListener(rt::MouseEvent::MOUSE_DOWN, [&](rt::Event& e) {
        auto& me = static_cast<rt::MouseEvent&>(e);
        target = std::static_pointer_cast<rt::DisplayObject>(me.target())->name();
        localX = me.localX;
        localY = me.localY;
    });
    // x 290 gives (290 - 100) / 2 = 95 in a, and 310 gives 105 in box, which is 5 in b after its
    // offset of 100. At 99 the pointer is just left of box. At y 520 the local 210 is below the
    // squares, and the stage takes the hit even beyond its own height of 400.
    struct Case {
        rt::Point at;
        const char* target;
        double localX, localY;
    } cases[] = {{{115, 115}, "a", 7.5, 7.5},
                 {{290, 150}, "a", 95, 25},
                 {{310, 150}, "b", 5, 25},
                 {{99, 150}, "stage", 99, 150},
                 {{150, 520}, "stage", 150, 520}};
    for (auto& c : cases) {
        input.pointerDown(c.at);
        input.pointerUp(c.at);
        EXPECT_EQ(target, c.target) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(localX, c.localX, 1e-9);
        EXPECT_NEAR(localY, c.localY, 1e-9);
    }
    // A window twice the stage's size: window pixels map back to stage pixels.
    stage->setScreenSize(800, 800);
    // 230 * 400 / 800 = 115, the point of the first case. handle takes window pixels, whereas
    // pointerDown was given stage coordinates.
    input.handle(rt::InputEvent::pointer(Kind::PointerDown, 230, 230));
    EXPECT_EQ(target, "a");
    EXPECT_NEAR(localX, 7.5, 1e-9);
}

TEST_F(InputTest, PointerSwitchesDecideWhoTakesTheHit) {
    std::string target;
    stage->addEventListener(rt::MouseEvent::CLICK, [&](rt::Event& e) {
        target = std::static_pointer_cast<rt::DisplayObject>(e.target())->name();
    });
    auto clickAt = [&](rt::Point p) {
        target.clear();
        input.pointerDown(p);
        input.pointerUp(p);
        return target;
    };
    // With its children switched off box answers for them: the point lies on a, but box becomes
    // the target.
    box->setMouseChildren(false);
    EXPECT_EQ(clickAt({50, 50}), "box");
    box->setMouseChildren(true);
    a->setMouseEnabled(false);
    EXPECT_EQ(clickAt({50, 50}), "stage");  // passes through to what lies beneath
    a->setMouseEnabled(true);
    EXPECT_EQ(clickAt({50, 50}), "a");
}

TEST_F(InputTest, HandCursorOverButtonModeObjects) {
    std::vector<rt::MouseCursor> cursors;
    // The handler is told of changes only. Over a the arrow is already showing, so nothing is
    // reported; entering b gives Hand, moving within b nothing, and going back to a gives Arrow.
    input.setCursorHandler([&](rt::MouseCursor c) { cursors.push_back(c); });
    b->setButtonMode(true);
    input.pointerMove({50, 50});
    input.pointerMove({150, 50});
    input.pointerMove({160, 50});
    input.pointerMove({50, 50});
    // b stays in button mode but no longer asks for the hand, so entering it again changes
    // nothing.
    b->setUseHandCursor(false);
    input.pointerMove({150, 50});
    EXPECT_EQ(cursors, (std::vector<rt::MouseCursor>{rt::MouseCursor::Hand, rt::MouseCursor::Arrow}));
}

TEST_F(InputTest, KeysGoToTheFocusedFieldAndTheBackKeyIsNamed) {
    auto tf = rt::TextField::create();
    tf->setType(rt::TextFieldType::Input);
    tf->setX(0);
    tf->setY(200);
    tf->setWidth(200);
    tf->setHeight(30);
    stage->addChild(tf);
    std::vector<int> stageKeys;
    stage->addEventListener(rt::KeyboardEvent::KEY_DOWN, [&](rt::Event& e) {
        stageKeys.push_back(static_cast<rt::KeyboardEvent&>(e).keyCode);
    });
    // Typing before the field has focus goes nowhere.
    input.textInput("lost");
    EXPECT_EQ(tf->text(), "");
    input.pointerDown({10, 210});
    input.pointerUp({10, 210});
    EXPECT_EQ(stage->focus(), tf);
    // "Ab" loses its last letter to the backspace and then gains the c, giving "Ac".
    input.textInput("Ab");
    input.keyDown(rt::Keyboard::BACKSPACE, 8);
    input.textInput("c");
    EXPECT_EQ(tf->text(), "Ac");
    // A listener that prevents the default keeps text out and keeps the key from editing.
    auto key = tf->addEventListener(rt::TextEvent::TEXT_INPUT, [](rt::Event& e) { e.preventDefault(); });
    input.textInput("zzz");
    tf->removeEventListener(rt::TextEvent::TEXT_INPUT, key);
    // The capture listener on the stage runs before the event reaches the field, so the backspace
    // no longer edits. Preventing the default does not stop the event from travelling, which is
    // why stageKeys still gains a second BACKSPACE.
    stage->addEventListener(
        rt::KeyboardEvent::KEY_DOWN, [](rt::Event& e) { e.preventDefault(); }, true);
    input.keyDown(rt::Keyboard::BACKSPACE, 8);
    EXPECT_EQ(tf->text(), "Ac");
    // Escape arrives as the device's back key, F1 as the menu key; both bubble to the stage.
    input.keyDown(rt::Keyboard::ESCAPE, 27);
    input.keyDown(rt::Keyboard::F1, 0);
    EXPECT_EQ(stageKeys, (std::vector<int>{rt::Keyboard::BACKSPACE, rt::Keyboard::BACKSPACE,
                                           rt::Keyboard::BACK, rt::Keyboard::MENU}));
    // A press elsewhere takes the focus away.
    input.pointerDown({300, 300});
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(InputTest, WindowFocusSendsActivateAndDeactivateOncePerChange) {
    // Stands outside the display tree and hears window focus only because it is registered here.
    // It has no ACTIVATE listener, so the final list shows activation for the stage alone.
    auto listener = std::make_shared<rt::EventDispatcher>();
    input.addActivationTarget(listener);
    std::vector<std::string> events;
    stage->addEventListener(rt::Event::ACTIVATE, [&](rt::Event&) { events.push_back("stage:activate"); });
    stage->addEventListener(rt::Event::DEACTIVATE, [&](rt::Event&) { events.push_back("stage:deactivate"); });
    listener->addEventListener(rt::Event::DEACTIVATE,
                               [&](rt::Event&) { events.push_back("app:deactivate"); });
    rt::InputEvent lost, gained;
    lost.kind = Kind::FocusLost;
    gained.kind = Kind::FocusGained;
    input.handle(lost);
    // The second loss in a row changes nothing and sends nothing.
    input.handle(lost);
    input.handle(gained);
    EXPECT_EQ(events, (std::vector<std::string>{"stage:deactivate", "app:deactivate", "stage:activate"}));
}

}  // namespace
