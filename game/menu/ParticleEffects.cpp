/*
 * Sets up three particle emitters entirely in their constructors, and draws the flame picture for
 * one of them. Each constructor follows one pattern: a steady counter sets the birth rate,
 * initializers give a new particle its start values, and actions change it as time passes. Angles
 * and speeds count y downwards, so negative values point up.
 */
#include "menu/ParticleEffects.h"

#include <cmath>

#include "rt/display/Shape.h"
#include "rt/particles/Renderer.h"

namespace wrenfold::menu {

using namespace rt::particles;

Snowfall::Snowfall() {
    setCounter(std::make_unique<Steady>(150));
    addInitializer(std::make_shared<SharedImage>(makeRadialDot(2)));
    addInitializer(std::make_shared<Position>(std::make_shared<LineZone>(rt::Point{-5, -5}, rt::Point{655, -5})));
    addInitializer(std::make_shared<Velocity>(std::make_shared<PointZone>(rt::Point{0, 65})));
    addInitializer(std::make_shared<ScaleImageInit>(0.75, 2));
    addAction(std::make_shared<Move>());
    addAction(std::make_shared<RandomDrift>(20, 20));
    // Snow has no lifetime, so leaving this zone is what ends a dot. The start line at y -5 must
    // stay inside it. Falling from -5 to 470 at 65 px/s takes about 7.3 s, so at 150 a second some
    // 1100 dots are alive.
    addAction(std::make_shared<DeathZone>(std::make_shared<RectangleZone>(-10, -10, 670, 470), true));
}

Smoke::Smoke() {
    setCounter(std::make_unique<Steady>(10));
    addInitializer(std::make_shared<Lifetime>(11, 12));
    // Speeds of 30 to 40 within about 13 degrees either side of straight up.
    addInitializer(std::make_shared<Velocity>(
        std::make_shared<DiscSectorZone>(rt::Point{0, 0}, 40, 30, -4 * M_PI / 7, -3 * M_PI / 7)));
    addInitializer(std::make_shared<SharedImage>(makeRadialDot(6)));
    addAction(std::make_shared<Age>());
    addAction(std::make_shared<Move>());
    addAction(std::make_shared<LinearDrag>(0.01));
    addAction(std::make_shared<ScaleImage>(1, 15));
    addAction(std::make_shared<Fade>(0.15, 0));
    addAction(std::make_shared<RandomDrift>(15, 15));
}

Fire::Fire() {
    setCounter(std::make_unique<Steady>(60));
    addInitializer(std::make_shared<Lifetime>(2, 3));
    addInitializer(
        std::make_shared<Velocity>(std::make_shared<DiscSectorZone>(rt::Point{0, 0}, 30, 10, -M_PI, 0)));
    addInitializer(std::make_shared<Position>(std::make_shared<DiscZone>(rt::Point{0, 0}, 3)));
    addInitializer(std::make_shared<SharedImage>(fireBlob()));
    addAction(std::make_shared<Age>());
    addAction(std::make_shared<Move>());
    addAction(std::make_shared<LinearDrag>(1));
    addAction(std::make_shared<Accelerate>(0, -30));
    // The alpha byte runs from FF to 00, so the flame fades here without a Fade action.
    addAction(std::make_shared<ColorChange>(0xFFFFCC00, 0x00CC0000));
    addAction(std::make_shared<ScaleImage>(1, 1.2));
    addAction(std::make_shared<RotateToDirection>());
}

std::shared_ptr<rt::DisplayObject> fireBlob() {
    auto blob = std::make_shared<rt::Shape>();
    auto& g = blob->graphics();
    // A round head behind the point and a tip ahead of it: the flame licks the way it moves.
    g.beginGradientFill(rt::GradientType::Radial, {0xFFFFFF, 0xFFFFFF}, {1, 0.2}, {0, 255},
                        rt::Graphics::createGradientBox(16, 12, 0, -6, -6));
    // The outline is symmetric about the x axis, from the tip at x 10 to the back of the head at
    // about -5.5.
    g.moveTo(10, 0);
    g.curveTo(2, -6, -4, -4);
    g.curveTo(-7, 0, -4, 4);
    g.curveTo(2, 6, 10, 0);
    g.endFill();
    return blob;
}

}  // namespace wrenfold::menu
