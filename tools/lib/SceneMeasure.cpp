// Neighbour counts and visible shares, and their summary line.
#include "SceneMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace contenttools {

// Turns a scene's per-object figures into a median neighbour count, a least visible share and a
// summary line, and moves them to and from JSON. The shares come from visibleShare, which works on
// pictures alone and touches no member. The median sorts a copy, so the objects keep their order,
// and an even count averages the middle pair: 2 and 5 give 3.5.
double SceneMeasure::medianNear() const {
    if (objects.empty()) return 0;
    std::vector<int> n;
    for (const ObjectMeasure& o : objects) n.push_back(o.near);
    std::sort(n.begin(), n.end());
    const size_t mid = n.size() / 2;
    return n.size() % 2 ? n[mid] : (n[mid - 1] + n[mid]) / 2.0;
}

// With no objects this stays at 1.0, which summary prints as 100%.
double SceneMeasure::minVisible() const {
    double least = 1.0;
    for (const ObjectMeasure& o : objects) least = std::min(least, o.visible);
    return least;
}

std::string SceneMeasure::summary() const {
    // An unlisted level of -1 prints as 0, and a line beyond 199 characters is cut short.
    char line[200];
    std::snprintf(line, sizeof line,
                  "scene %s (level %d): %zu findable, %d clutter, neighbours within 60 px: median %.1f; "
                  "least visible %.0f%%",
                  scene.c_str(), level + 1, objects.size(), clutter, medianNear(), minVisible() * 100);
    return line;
}

// Shares keep three decimals, so 0.81649 comes back from fromJson as 0.816.
nlohmann::json SceneMeasure::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const ObjectMeasure& o : objects)
        list.push_back(
            {{"name", o.name}, {"near", o.near}, {"visible", std::round(o.visible * 1000) / 1000}});
    return {{"scene", scene}, {"level", level}, {"clutter", clutter}, {"objects", list}};
}

SceneMeasure SceneMeasure::fromJson(const nlohmann::json& json) {
    try {
        SceneMeasure m;
        m.scene = json.at("scene").get<std::string>();
        m.level = json.at("level").get<int>();
        m.clutter = json.at("clutter").get<int>();
        for (const nlohmann::json& o : json.at("objects"))
            m.objects.push_back(
                {o.at("name").get<std::string>(), o.at("near").get<int>(), o.at("visible").get<double>()});
        return m;
    } catch (const nlohmann::json::exception& ex) {
        throw std::runtime_error(std::string("scene measure: ") + ex.what());
    }
}

double SceneMeasure::visibleShare(const Surface& picture, double x, double y, long fullPixels,
                                  const std::vector<Above>& above) {
    if (fullPixels <= 0 || picture.width() == 0) return 0;
    Surface cover(picture.width(), picture.height());
    cairo_t* cr = cover.context();
    for (const Above& a : above) {
        // The offset turns scene coordinates into the picture's own: something at x 120 over a
        // picture at 100 starts in column 20.
        cairo_set_source_surface(cr, a.picture->raw(), a.x - x, a.y - y);
        cairo_paint(cr);
    }
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(cover.raw());
    cairo_surface_flush(picture.raw());
    const unsigned char* own = cairo_image_surface_get_data(picture.raw());
    const unsigned char* hid = cairo_image_surface_get_data(cover.raw());
    const int ownStride = cairo_image_surface_get_stride(picture.raw());
    const int hidStride = cairo_image_surface_get_stride(cover.raw());
    long shown = 0;
    for (int row = 0; row < picture.height(); ++row) {
        const auto* p = reinterpret_cast<const uint32_t*>(own + row * ownStride);
        const auto* c = reinterpret_cast<const uint32_t*>(hid + row * hidStride);
        // Covers are blended together first, so two layers of alpha 100, neither of which hides a
        // pixel alone, reach about 161 and hide it.
        for (int col = 0; col < picture.width(); ++col)
            shown += (p[col] >> 24) > 127 && (c[col] >> 24) <= 127;
    }
    return static_cast<double>(shown) / fullPixels;
}

}  // namespace contenttools
