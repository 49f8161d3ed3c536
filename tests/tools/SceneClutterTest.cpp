/*
 * Checks the clutter code on tiny pictures painted in memory. One test follows the tint arithmetic
 * pixel by pixel, one the difficulty derived from the level order, and one plans clutter around
 * two objects at both ends of the difficulty range. The plan must give each object enough
 * neighbours, leave enough of it visible and stay inside the scene.
 */
#include <gtest/gtest.h>

#include "SceneClutter.h"

using contenttools::Color;
using contenttools::SceneClutter;
using contenttools::SceneXml;
using contenttools::Surface;

TEST(SceneClutter, TintMultipliesColoursTowardsTheLightAndKeepsAlpha) {
    Surface picture(2, 1);
    cairo_t* cr = picture.context();
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);  // the second pixel stays transparent
    // At strength 0.5 each channel moves half the way to its product with the light. Green is
    // scaled by 0.75, so 255 becomes 191.25 and is stored as 191; blue is scaled by 0.5, giving
    // 127.5, stored as 128.
    SceneClutter::tint(picture, Color{1, 0.5, 0}, 0.5);
    cairo_surface_flush(picture.raw());
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture.raw()));
    EXPECT_EQ(px[0] >> 24, 255u);
    EXPECT_EQ((px[0] >> 16) & 0xff, 255u);  // red untouched by a red light
    EXPECT_EQ((px[0] >> 8) & 0xff, 191u);   // green halfway to half
    EXPECT_EQ(px[0] & 0xff, 128u);          // blue halfway to none
    EXPECT_EQ(px[1], 0u);
}

TEST(SceneClutter, DifficultyFollowsTheLevelOrderNotTheSceneNumber) {
    // The levels run 2, 0, 1, and difficulty is the position divided by the last position: 0/2,
    // 1/2 and 2/2. Scene 9 is in no level and gets the middle value.
    const SceneXml xml = SceneXml::parse(R"(<scenes><scene name="0"/><scene name="1"/><scene name="2"/>
      <scene name="9"/><levelOrder><level id="0" name="2"/><level id="1" name="0"/><level id="2" name="1"/>
      </levelOrder></scenes>)");
    EXPECT_DOUBLE_EQ(SceneClutter::difficulty(xml, "2"), 0.0);
    EXPECT_DOUBLE_EQ(SceneClutter::difficulty(xml, "0"), 0.5);
    EXPECT_DOUBLE_EQ(SceneClutter::difficulty(xml, "1"), 1.0);
    EXPECT_DOUBLE_EQ(SceneClutter::difficulty(xml, "9"), 0.5);  // in no level
}

TEST(SceneClutter, EveryObjectGetsItsNeighboursAndEdgesStayMostlyInSight) {
    Surface owl(40, 40), cup(40, 40);
    for (Surface* s : {&owl, &cup}) {
        cairo_set_source_rgb(s->context(), 0.5, 0.3, 0.2);
        cairo_paint(s->context());
    }
    // The spots point at the two pictures above, which must therefore outlive them.
    const std::vector<contenttools::ObjectSpot> spots = {{"Owl", 100, 600, &owl}, {"Cup", 400, 300, &cup}};
    for (double difficulty : {0.0, 1.0}) {
        SCOPED_TRACE(difficulty);
        SceneClutter clutter(nlohmann::json::parse(R"({"shapes": ["pebble", "leaf"]})"), 3, difficulty,
                             Color{1, 1, 1});
        clutter.plan(spots, {}, 0);
        for (const auto& spot : spots) {
            // The least number of neighbours grows with difficulty: 3 at the easy end, 5 at the
            // hard end.
            EXPECT_GE(clutter.near(spot), difficulty > 0 ? 5 : 3) << spot.name;
            // Works on a copy because coverObject changes the picture it is given, and the
            // originals are needed again for the second difficulty.
            Surface copy(40, 40);
            cairo_set_source_surface(copy.context(), spot.picture->raw(), 0, 0);
            cairo_paint(copy.context());
            clutter.coverObject(spot, copy);
            EXPECT_GE(copy.countOpaque(127), static_cast<long>(40 * 40 * SceneClutter::kLeastShown))
                << spot.name;
        }
        for (const auto& thing : clutter.things()) {
            EXPECT_GE(thing.x, 0);
            EXPECT_GE(thing.y, 0);
            // Position plus size is checked, so a thing may touch the right or bottom edge of the
            // 600 x 820 scene but not cross it.
            EXPECT_LE(thing.x + thing.picture.width(), 600);
            EXPECT_LE(thing.y + thing.picture.height(), 820);
        }
    }
}
