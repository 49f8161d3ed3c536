// The things of a scene that are not to be found: glyphs and painted shapes strewn around the objects.
#pragma once

#include <cairo.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Color.h"
#include "SceneXml.h"
#include "Surface.h"

namespace contenttools {

/// A findable or scenery object as the clutter sees it: its picture at its scene XML place.
struct ObjectSpot {
    std::string name;
    double x = 0, y = 0;  // top-left, as in the scene XML
    const Surface* picture = nullptr;
    bool findable = true;
    /// The share of it that the scene's stack (pieces, later objects) leaves in sight.
    double shown = 1.0;
    double centreX() const { return x + picture->width() / 2.0; }
    double centreY() const { return y + picture->height() / 2.0; }
};

/// One thing of the clutter, drawn into the background: its picture with its top-left at (x, y).
struct ClutterThing {
    Surface picture;
    double x = 0, y = 0;
    /// The object whose edge it covers ("" for none): that object's picture loses these pixels.
    std::string covers;
    double centreX() const { return x + picture.width() / 2.0; }
    double centreY() const { return y + picture.height() / 2.0; }
};

/// Plans and paints a scene's clutter from the recipe's "clutter" ({"emoji": [...], "shapes": [...], "sky":
/// [...]}, the last for what floats above the ground) and
/// the scene's place in the level order: later levels get more of it, closer to the objects, and more
/// objects with an edge under it. Every choice comes from the seed.
///   SceneClutter clutter(recipe["clutter"], seed, difficulty, light);
///   clutter.plan(spots, groundY);       // throws on a glyph that a findable object also shows
///   clutter.paint(cr);                  // into the background, before its pieces
class SceneClutter {
public:
    /// Clutter within this distance of an object's centre counts as its neighbourhood.
    static constexpr double kNearRadius = 60;
    /// Clutter over an object's edge leaves at least this share of it in sight.
    static constexpr double kLeastShown = 0.66;

    SceneClutter(const nlohmann::json& spec, uint64_t seed, double difficulty, Color light);

    /// 0 for the first level of the level order, 1 for the last; 0.5 for a scene the order does not name.
    static double difficulty(const SceneXml& scenes, const std::string& sceneName);
    /// Multiplies a picture's colours towards `light` by `strength` (0 leaves it as it is).
    static void tint(Surface& picture, const Color& light, double strength);

    /// `sceneEmoji` are the glyphs of the scene's objects, never repeated as clutter; above `groundY` the
    /// scene is sky or sea and gets less of it.
    void plan(const std::vector<ObjectSpot>& objects, const std::set<std::string>& sceneEmoji,
              double groundY);
    void paint(cairo_t* cr) const;
    /// Cuts from `picture` (of `object`) what the clutter lying over its edge hides.
    void coverObject(const ObjectSpot& object, Surface& picture) const;

    const std::vector<ClutterThing>& things() const { return things_; }
    /// The clutter whose centre lies within kNearRadius of the object's centre.
    int near(const ObjectSpot& object) const;

private:
    enum class Kind { Glyph, Shape, Sky };
    Surface makeThing(double size, double angle, Kind kind);
    bool add(Surface picture, double cx, double cy, std::string covers = {});

    nlohmann::json spec_;
    uint64_t seed_;
    double difficulty_;
    Color light_;
    std::vector<std::string> emoji_;
    std::vector<std::string> shapes_;
    std::vector<std::string> sky_;
    std::vector<ClutterThing> things_;
    uint64_t made_ = 0;
};

}  // namespace contenttools
