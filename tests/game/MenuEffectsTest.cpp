/*
 * Builds menus from XML text, moves the runtime's clock by hand and checks what the particle
 * effects and advert boxes do: particle counts, positions, colours, drawn pixels and log lines.
 * The helper effect() makes a root menu with one effect item beside an empty menu, so a test can
 * leave the screen while it still holds the item. Time passes only through seconds() or frame(),
 * so the order of setup, render and advance decides the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MenuFixture.h"
#include "Preloader.h"
#include "menu/CPMStarItem.h"
#include "menu/CPMStarItem2.h"
#include "menu/FlintEffectItem.h"
#include "rt/display/BitmapData.h"
#include "rt/particles/Renderer.h"

namespace {

using wrenfold::core::GameState;
using wrenfold::menu::CPMStarItem;
using wrenfold::menu::CPMStarItem2;
using wrenfold::menu::FlintEffectItem;

class MenuEffects : public gametest::MenuFixture {
protected:
    // The name goes into the XML unescaped, so it must hold no quotes or ampersands. Each call
    // makes a new manager and item, so the effect starts afresh.
    std::shared_ptr<FlintEffectItem> effect(const std::string& name) {
        menus("<menu id=\"root\"><item type=\"flintEffect\" name=\"fx\" effectName=\"" + name +
              "\"/></menu><menu id=\"other\"/>");
        manager->renderMenu("root");
        return item<FlintEffectItem>("fx");
    }
    void seconds(double s) { runtime_->advance(s * 1000); }
    static size_t count(const std::vector<std::shared_ptr<rt::particles::Emitter>>& emitters) {
        size_t n = 0;
        for (const auto& e : emitters) n += e->particles().size();
        return n;
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MenuEffects, ParticleCountsFollowTheClock) {
    // Births at the steady rates (a frame's worth early or late: the effect starts between frames),
    // deaths at the end of the lifetimes.
    struct Case {
        // Smoke is born at 10 a second, so 5 s give up to 50; later births and deaths balance at
        // 10 times 11 to 12 s, about 110 to 120. Fire gives 240 a second over all its emitters:
        // 232 is one second less the 8 births of a 30th of a second, and lifetimes of 2 to 3 s
        // hold 480 to 720.
        const char* effect;
        double atSeconds;
        size_t min, max;
    } cases[] = {
        {"smoke", 1, 9, 10},    {"smoke", 5, 49, 50},   {"smoke", 11, 108, 110},
        {"smoke", 20, 108, 121},  // lifetimes of 11 to 12 s
        {"fire", 1, 232, 240},  {"fire", 2, 470, 480},  {"fire", 6, 470, 721},  // 2 to 3 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " at " + std::to_string(c.atSeconds) + " s");
        auto fx = effect(c.effect);
        ASSERT_TRUE(fx);
        seconds(c.atSeconds);
        size_t n = fx->smoke() ? fx->smoke()->particles().size() : count(fx->fires());
        EXPECT_GE(n, c.min);
        EXPECT_LE(n, c.max);
    }
}

TEST_F(MenuEffects, SnowCoversItsAreaFromTheFirstFrameAndStaysInIt) {
    auto fx = effect("snow");
    ASSERT_TRUE(fx && fx->emitter());
    auto canvas = std::dynamic_pointer_cast<rt::particles::BitmapRenderer>(fx->renderer());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->canvas(), (rt::Rectangle{-10, -10, 680, 480})) << "the whole area where snow lives";
    // About 7 s of fall from the top line to the bottom edge at 150 a second.
    size_t before = fx->emitter()->particles().size();
    EXPECT_GT(before, 900u);
    // No time has passed yet, so the canvas is painted by hand before its pixels are read.
    canvas->paint();
    int lit = 0;
    // The canvas starts at -10, so a particle at (-10, -10) lies in pixel (0, 0). The shift by 24
    // keeps the alpha byte, which is nonzero where a dot was drawn.
    for (const auto& p : fx->emitter()->particles())
        if (canvas->bitmapData()->getPixel32(static_cast<int>(p->x) + 10, static_cast<int>(p->y) + 10) >> 24) ++lit;
    EXPECT_GT(lit, static_cast<int>(before) * 9 / 10) << "every dot is drawn where its particle is";
    double lowest = 0;
    for (const auto& p : fx->emitter()->particles()) lowest = std::max(lowest, p->y);
    EXPECT_GT(lowest, 400) << "already near the bottom before the first frame";
    seconds(3);
    for (const auto& p : fx->emitter()->particles()) {
        ASSERT_GE(p->y, -10);
        ASSERT_LE(p->y, 470);
        ASSERT_GE(p->x, -10);
        ASSERT_LE(p->x, 670);
    }
    // Births and deaths roughly balance; the margin of 150 is one second of births.
    EXPECT_NEAR(static_cast<double>(fx->emitter()->particles().size()), static_cast<double>(before), 150);
}

TEST_F(MenuEffects, FlamesRiseAndFadeToTransparentRedInsideTheirCanvas) {
    auto fx = effect("fire");
    ASSERT_TRUE(fx);
    auto canvas = std::dynamic_pointer_cast<rt::particles::BitmapRenderer>(fx->renderer());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->bitmapData()->width(), 400);
    EXPECT_EQ(canvas->bitmapData()->height(), 400);
    seconds(2);
    for (const auto& fire : fx->fires())
        for (const auto& p : fire->particles()) {
            ASSERT_LT(p->y, 298) << "flames go up";
            ASSERT_NEAR(p->alpha, p->energy, 1.0 / 255) << "opaque at birth, transparent at death";
            // The colour goes from 0xFFCC00 at energy 1 to 0xCC0000 at energy 0; at 0.5 red is
            // 229.5, rounded to 230, and green is 102.
            ASSERT_EQ((p->color >> 16) & 0xFF, static_cast<uint32_t>(std::lround(0xCC + 0x33 * p->energy)));
            ASSERT_EQ((p->color >> 8) & 0xFF, static_cast<uint32_t>(std::lround(0xCC * p->energy)));
            ASSERT_EQ(p->color & 0xFF, 0u);
        }
    canvas->paint();
    auto& pixels = *canvas->bitmapData();
    // Mask 0xFF000000 with colour 0 and false asks for the bounds of the pixels whose alpha is not
    // zero; a width of 0 would mean a blank canvas.
    EXPECT_NE(pixels.getColorBoundsRect(0xFF000000, 0, false).width, 0) << "something is drawn";
}

TEST_F(MenuEffects, EmittersStopWithTheirScreen) {
    for (const char* name : {"snow", "smoke", "fire"}) {
        SCOPED_TRACE(name);
        auto fx = effect(name);
        seconds(1);
        manager->renderMenu("other");
        auto emitters = fx->fires();
        emitters.push_back(fx->emitter());
        emitters.push_back(fx->smoke());
        // An effect need not have all of these emitters, and count() dereferences each entry, so
        // nulls go first. The check for an empty list keeps the loop below from passing with
        // nothing to look at.
        std::erase(emitters, nullptr);
        ASSERT_FALSE(emitters.empty());
        size_t before = count(emitters);
        seconds(1);
        // Running smoke would grow from about 10 to 20 here. Snow keeps a nearly steady number
        // even while it runs, so running() is checked as well.
        EXPECT_EQ(count(emitters), before);
        for (const auto& e : emitters) EXPECT_FALSE(e->running());
    }
}

TEST_F(MenuEffects, AnUnknownEffectShowsNothingAndSaysSo) {
    auto fx = effect("rain");
    ASSERT_TRUE(fx);
    EXPECT_FALSE(fx->renderer());
    EXPECT_EQ(fx->numChildren(), 0);
    EXPECT_TRUE(logged("no effect named \"rain\""));
}

TEST_F(MenuEffects, AdvertUnitsAreBlackBoxesThatLoadNothing) {
    // Set before the render, since the hidden advert is judged when it is created.
    GameState::set("adsOn", "false");
    menus(R"(<menu id="root">
        <item type="cpmstar" name="pool" poolID="7"/>
        <item type="cpmstar2" name="spot" contentSpotId="a b&amp;c"/>
        <item type="cpmstar2" name="hidden" contentSpotId="zzz" visibleVar="adsOn"/>
      </menu>)");
    manager->renderMenu("root");
    auto pool = item<CPMStarItem>("pool");
    auto spot = item<CPMStarItem2>("spot");
    ASSERT_TRUE(pool && spot);
    EXPECT_EQ(pool->adUnitQuery(), "poolid=7&subpoolid=0");
    EXPECT_EQ(spot->adUnitQuery(), "contentspotid=a%20b%26c");
    for (const auto& ad : {std::static_pointer_cast<wrenfold::menu::MenuItemBase>(pool),
                           std::static_pointer_cast<wrenfold::menu::MenuItemBase>(spot)}) {
        // Larger than the 300 by 250 box and transparent at first, so the probes at (299, 249) and
        // (300, 100) fall just inside and just outside its edge.
        rt::BitmapData picture(310, 260, true, 0);
        picture.draw(*ad);
        EXPECT_EQ(picture.getPixel32(0, 0), 0xFF000000u);
        EXPECT_EQ(picture.getPixel32(299, 249), 0xFF000000u);
        EXPECT_EQ(picture.getPixel32(300, 100), 0u);
        EXPECT_EQ(picture.getPixel32(100, 250), 0u);
        EXPECT_EQ(ad->numChildren(), 0) << "no unit is put above the box";
    }
    EXPECT_FALSE(pool->loaded());
    EXPECT_TRUE(logged("poolid=7&subpoolid=0 shows its box"));
    EXPECT_FALSE(logged("zzz")) << "an advert hidden at its creation is never asked for";
    GameState::set("adsOn", "true");
    frame();
    EXPECT_FALSE(logged("zzz")) << "not even when it shows later";
}

TEST_F(MenuEffects, InAuthoringModeAdvertsAreNotEvenNamed) {
    Preloader::gameInBuilder = true;
    menus(R"(<menu id="root"><item type="cpmstar" name="pool" poolID="3" subPoolID="4"/></menu>)");
    manager->renderMenu("root");
    // The flag is static and would reach later tests, so it is put back before the check.
    Preloader::gameInBuilder = false;
    EXPECT_FALSE(logged("poolid=3"));
}

}  // namespace
