/*
 * Tests tweens of tint, glow, saturation and named display properties by moving a simulated clock
 * and reading the target after each step. The fixture supplies a runtime at 100 frames a second
 * and one shape. A tween starts from the clock's current time, so a second one in the same test
 * counts from where the last at() stopped. The expected numbers follow from eased progress: the
 * default ease has covered 0.75 of the way at half time, a linear one 0.5.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestRuntime.h"
#include "rt/core/Runtime.h"
#include "rt/display/ColorMatrixFilter.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/GlowFilter.h"
#include "rt/display/Shape.h"
#include "rt/tween/Ease.h"
#include "rt/tween/Tween.h"

namespace {

// The runtime is declared first, so it exists before the shape is made and is destroyed after the
// fixture lets go of the shape.
class TweenEffectsTest : public ::testing::Test {
protected:
    rt::test::TestRuntime runtime{{.frameRate = 100}};
    std::shared_ptr<rt::Shape> shape = std::make_shared<rt::Shape>();

    // Takes an absolute time and advances by the difference, so times within a test must not
    // decrease.
    void at(double ms) { runtime.advance(ms - runtime.now()); }
    template <class F>
    std::shared_ptr<F> filter() const {
        // Searches the current list on each call and gives the first filter of the wanted kind, or
        // null. Fetch it again after moving the clock rather than relying on an earlier pointer.
        for (const auto& f : shape->filters())
            if (auto found = std::dynamic_pointer_cast<F>(f)) return found;
        return nullptr;
    }
};

TEST_F(TweenEffectsTest, TintMixesTheColourInByAmountAndLeavesOpacityAlone) {
    rt::ColorTransform faded;
    faded.alphaMultiplier = 0.5;
    shape->setColorTransform(faded);
    rt::Tween::to(shape, 0.5, {.tint = rt::TintVars{0xFFFFFF}});
    at(250);  // quad out at half time: three quarters of the way
    // A full tint takes the multipliers from 1 to 0 and white's offsets from 0 to 255. At 0.75
    // that gives 1 - 0.75 = 0.25 and 255 * 0.75 = 191.25.
    EXPECT_DOUBLE_EQ(shape->colorTransform().redMultiplier, 0.25);
    EXPECT_DOUBLE_EQ(shape->colorTransform().blueOffset, 191.25);
    at(500);
    EXPECT_DOUBLE_EQ(shape->colorTransform().greenMultiplier, 0);
    EXPECT_DOUBLE_EQ(shape->colorTransform().greenOffset, 255);
    EXPECT_DOUBLE_EQ(shape->colorTransform().alphaMultiplier, 0.5);

    // With an amount of 0.5 the multipliers end at 1 - 0.5 = 0.5 and the red offset at 255 * 0.5 =
    // 127.5, while green, absent from the colour, returns to 0.
    rt::Tween::to(shape, 1, {.tint = rt::TintVars{0xFF0000, 0.5}});
    at(1500);
    const auto& ct = shape->colorTransform();
    EXPECT_DOUBLE_EQ(ct.redMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(ct.redOffset, 127.5);
    EXPECT_DOUBLE_EQ(ct.greenOffset, 0);
    EXPECT_DOUBLE_EQ(ct.alphaMultiplier, 0.5);
}

TEST_F(TweenEffectsTest, HintPulseRestartsFromWhiteUntilTheFoundTintTakesOver) {
    // The tint and the glow end at 500 ms, so the pulse, whose delay ends at 1000 ms, finds white
    // as its start. Half a run later the offset is 127.5.
    rt::Tween::to(shape, 0.5, {.tint = rt::TintVars{0xFFFFFF}});
    rt::Tween::to(shape, 0.5, {.glow = rt::GlowVars{.color = 0xFFFFFF, .blurX = 5, .blurY = 5}});
    rt::Tween::to(shape, 1,
                  {.tint = rt::TintVars{0x000000}, .delay = 1, .ease = rt::ease::linear, .repeat = -1});
    at(1500);
    EXPECT_DOUBLE_EQ(shape->colorTransform().redOffset, 127.5);
    at(2000);
    EXPECT_DOUBLE_EQ(shape->colorTransform().redOffset, 255);  // the next run starts at white again
    at(2750);
    EXPECT_DOUBLE_EQ(shape->colorTransform().redOffset, 63.75);
    // Found: tint back to white, and the pulse is over.
    rt::Tween::to(shape, 0.5, {.tint = rt::TintVars{0xFFFFFF}});
    // The fade waits until 3500 ms and drives alpha, which the tint does not touch, so both can
    // finish.
    rt::Tween::to(shape, 0.5, {.props = {{"alpha", 0}}, .delay = 0.75});
    at(3250);
    EXPECT_DOUBLE_EQ(shape->colorTransform().redOffset, 255);
    // Several pulse lengths later, a surviving endless tween would show up in isTweening.
    at(9000);
    EXPECT_DOUBLE_EQ(shape->colorTransform().redOffset, 255);
    EXPECT_DOUBLE_EQ(shape->alpha(), 0);
    EXPECT_FALSE(rt::Tween::isTweening(shape.get()));
}

TEST_F(TweenEffectsTest, SaturationTweensTheColourMatrixInPlaceAmongOtherFilters) {
    auto shadow = std::make_shared<rt::DropShadowFilter>();
    shape->setFilters(
        {shadow, std::make_shared<rt::ColorMatrixFilter>(rt::ColorMatrixFilter::saturation(0))});
    rt::Tween::to(shape, 1, {.saturation = 1.0, .ease = rt::ease::linear});
    at(500);
    // Size and order are both checked: the matrix filter is updated in its slot, behind the
    // shadow, rather than appended again.
    ASSERT_EQ(shape->filters().size(), 2u);
    EXPECT_EQ(shape->filters()[0]->className(), "DropShadowFilter");
    auto half = rt::ColorMatrixFilter::saturation(0.5);
    auto matrix = filter<rt::ColorMatrixFilter>()->matrix;
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(matrix[i], half[i], 1e-12) << i;
    at(1000);
    EXPECT_EQ(filter<rt::ColorMatrixFilter>()->matrix, rt::ColorMatrixFilter::identity());

    auto plain = std::make_shared<rt::Shape>();  // no filter yet: starts from full colour
    rt::Tween::to(plain, 1, {.saturation = 0.0, .ease = rt::ease::linear});
    // This tween began at 1000 ms, so it is halfway from 1 down to 0.
    at(1500);
    ASSERT_EQ(plain->filters().size(), 1u);
    auto m = std::dynamic_pointer_cast<rt::ColorMatrixFilter>(plain->filters()[0])->matrix;
    EXPECT_NEAR(m[0], rt::ColorMatrixFilter::saturation(0.5)[0], 1e-12);
}

TEST_F(TweenEffectsTest, GlowGrowsFromInvisibleAndKeepsItsShape) {
    shape->setFilters({std::make_shared<rt::DropShadowFilter>()});
    rt::Tween::to(shape, 0.5,
                  {.glow = rt::GlowVars{.color = 0xFFFFFF,
                                        .alpha = 1,
                                        .blurX = 5,
                                        .blurY = 5,
                                        .strength = 2,
                                        .quality = 2,
                                        .inner = true}});
    at(250);
    auto glow = filter<rt::GlowFilter>();
    ASSERT_TRUE(glow);
    EXPECT_EQ(shape->filters().size(), 2u);
    EXPECT_EQ(glow->color, 0xFFFFFFu);
    // Alpha, blur and strength grow from 0, so at 0.75 they are 1 * 0.75, 5 * 0.75 = 3.75 and 2 *
    // 0.75 = 1.5. Colour, quality and the inner flag have no halfway state here and hold their
    // targets from the start.
    EXPECT_DOUBLE_EQ(glow->alpha, 0.75);
    EXPECT_DOUBLE_EQ(glow->blurX, 3.75);
    EXPECT_DOUBLE_EQ(glow->strength, 1.5);
    EXPECT_EQ(glow->quality, 2);
    EXPECT_TRUE(glow->inner);
    // A glow already there is the start: its colour moves channel by channel.
    rt::Tween::to(shape, 1, {.glow = rt::GlowVars{.color = 0x000000}, .ease = rt::ease::linear});
    at(750);
    // Each channel is halfway from 255 to 0, and 127.5 is rounded up to 0x80.
    EXPECT_EQ(filter<rt::GlowFilter>()->color, 0x808080u);
    EXPECT_EQ(shape->filters().size(), 2u);
}

TEST_F(TweenEffectsTest, ColourEffectsOnAPlainObjectAreSkippedAndTheRestRuns) {
    // Has an x property but neither a colour transform nor filters, so the tint finds nothing to
    // act on.
    class Plain : public rt::Object {
    public:
        Plain() {
            defineProperty(
                "x", [this] { return rt::Value(x); }, [this](const rt::Value& v) { x = v.toNumber(); });
        }
        double x = 0;
    };
    auto plain = std::make_shared<Plain>();
    int completed = 0;
    rt::Tween::to(plain, 1,
                  {.props = {{"x", 10}}, .tint = rt::TintVars{0xFF}, .onComplete = [&] { ++completed; }});
    at(1000);
    EXPECT_DOUBLE_EQ(plain->x, 10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenEffectsTest, DisplayPropertiesByName) {
    rt::Tween::to(shape, 1,
                  {.props = {{"x", 100}, {"y", -50}, {"scaleX", 2}, {"rotation", 90}, {"alpha", 0}},
                   .ease = rt::ease::linear});
    at(500);
    // A fresh shape starts with x, y and rotation at 0 and with scaleX and alpha at 1, hence 1 +
    // (2 - 1) * 0.5 = 1.5 for the scale.
    EXPECT_DOUBLE_EQ(shape->x(), 50);
    EXPECT_DOUBLE_EQ(shape->y(), -25);
    EXPECT_DOUBLE_EQ(shape->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(shape->rotation(), 45);
    EXPECT_DOUBLE_EQ(shape->alpha(), 0.5);
}

}  // namespace
