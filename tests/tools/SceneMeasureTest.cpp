/*
 * Checks how much of a picture stays visible under others, and the summary figures and JSON form
 * of a scene's measurements. Plain painted rectangles serve as pictures, so the expected shares
 * can be counted by hand.
 */
#include <gtest/gtest.h>

#include "SceneMeasure.h"

using contenttools::SceneMeasure;
using contenttools::Surface;

namespace {

Surface square(int w, int h, double alpha) {
    Surface s(w, h);
    cairo_set_source_rgba(s.context(), 0.2, 0.4, 0.8, alpha);
    cairo_paint(s.context());
    return s;
}

}  // namespace

TEST(SceneMeasure, VisibleShareCountsOnlyPixelsNothingHalfOpaqueLiesOver) {
    const Surface object = square(10, 10, 1);
    const Surface strip = square(10, 4, 1), faint = square(10, 10, 0.4), firm = square(10, 10, 0.6);
    struct Case {
        const char* what;
        std::vector<SceneMeasure::Above> above;
        double share;
    };
    // The object covers rows 100 to 109. A strip four rows high at y 106 hides rows 106 to 109, 40
    // of 100 pixels, leaving 0.6; a second strip on the same pixels must not count them twice.
    // Alpha 0.4 hides nothing, 0.6 hides fully.
    const Case cases[] = {
        {"nothing over it", {}, 1.0},
        {"a strip over its lower four rows", {{&strip, 100, 106}}, 0.6},
        {"the same strip beside it", {{&strip, 110, 106}}, 1.0},
        {"two strips, one over the other", {{&strip, 100, 106}, {&strip, 100, 106}}, 0.6},
        {"a faint veil", {{&faint, 100, 100}}, 1.0},
        {"a firm cover", {{&firm, 100, 100}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(SceneMeasure::visibleShare(object, 100, 100, 100, c.above), c.share);
    }
    // Pixels cut away before (clutter over an edge) count against the share of the whole picture.
    EXPECT_DOUBLE_EQ(SceneMeasure::visibleShare(object, 0, 0, 125, {}), 0.8);
}

TEST(SceneMeasure, MedianAndRoundTrip) {
    SceneMeasure m{.scene = "2", .level = 2, .clutter = 40, .objects = {{"a", 1, 0.9}, {"b", 5, 0.7}}};
    EXPECT_DOUBLE_EQ(m.medianNear(), 3.0);
    // Appended out of order on purpose: the values stand as 1, 5, 4, and the median must be 4, not
    // the 5 in the middle place. With two objects it was the mean of 1 and 5.
    m.objects.push_back({"c", 4, 1.0});
    EXPECT_DOUBLE_EQ(m.medianNear(), 4.0);
    EXPECT_DOUBLE_EQ(m.minVisible(), 0.7);
    const SceneMeasure back = SceneMeasure::fromJson(m.toJson());
    EXPECT_EQ(back.toJson(), m.toJson());
    EXPECT_THROW(SceneMeasure::fromJson(nlohmann::json::parse(R"({"scene": "2"})")), std::runtime_error);
}
