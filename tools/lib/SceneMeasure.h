// How hard a scene is to search: per findable object, its clutter neighbours and how much of it shows.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Surface.h"

namespace contenttools {

struct ObjectMeasure {
    std::string name;
    int near = 0;          // clutter things within 60 px of its centre
    double visible = 1.0;  // share of its drawn pixels that nothing in front of it hides
};

/// The measures of one scene, as the generator writes them ("measure.json") and the check reads them.
///   SceneMeasure m{.scene = "3", .level = 3};
///   m.objects.push_back({"Crab", 4, 0.82});
///   std::puts(m.summary().c_str());
struct SceneMeasure {
    std::string scene;
    int level = -1;  // index in the level order, -1 when the order does not name it
    int clutter = 0;
    std::vector<ObjectMeasure> objects;

    double medianNear() const;
    double minVisible() const;
    std::string summary() const;
    nlohmann::json toJson() const;
    /// Throws std::runtime_error on a document of the wrong shape.
    static SceneMeasure fromJson(const nlohmann::json& json);

    /// Of `picture` drawn at (x, y): the pixels (alpha above half) not under a half-opaque pixel of any
    /// picture in `above`, divided by `fullPixels`, the count the unclipped picture had.
    struct Above {
        const Surface* picture;
        double x, y;
    };
    static double visibleShare(const Surface& picture, double x, double y, long fullPixels,
                               const std::vector<Above>& above);
};

}  // namespace contenttools
