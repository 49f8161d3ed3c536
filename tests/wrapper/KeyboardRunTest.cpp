// The real application driven by the keyboard once the options' switch is on: the arrows and Enter
// lead from the options back to the title and on to the gallery.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ApplicationRun.h"

namespace {

// The red, green and blue of (x, y) of a screenshot; zeros when it cannot be read.
std::vector<int> rgbAt(const std::string& png, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    std::vector<int> rgb{0, 0, 0};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && x < cairo_image_surface_get_width(s) &&
        y < cairo_image_surface_get_height(s)) {
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
        rgb = {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF)};
    }
    cairo_surface_destroy(s);
    return rgb;
}

bool greenish(const std::vector<int>& c) { return c[1] > c[0] + 10 && c[1] > c[2]; }

class KeyboardRun : public apptest::ApplicationRun {
protected:
    static void press(std::vector<std::string>& script, int code, int times) {
        for (int i = 0; i < times; ++i) script.push_back("key " + std::to_string(code));
    }
};

TEST_F(KeyboardRun, TheKeyboardSwitchThenArrowsAndEnterReachTheGallery) {
    std::vector<std::string> script = {"wait 8000", "click 300 652", "wait 300", "click 300 632", "wait 300",
                                       "screenshot " + shot("options")};
    press(script, 39, 12);  // right to x 300
    press(script, 40, 32);  // down to y 800: the options' Back
    script.insert(script.end(), {"wait 200", "key 13", "wait 300"});
    press(script, 40, 6);  // down to y 950: the title's Gallery
    script.insert(script.end(), {"wait 200", "key 13", "wait 500", "screenshot " + shot("gallery")});
    auto run = start(script);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(greenish(rgbAt(shot("options"), 20, 300))) << "the options are blue";
    EXPECT_TRUE(greenish(rgbAt(shot("gallery"), 20, 300))) << "the gallery's backdrop is green";
    EXPECT_TRUE(inOrder(run.output, {"Game state is:main_menu", "Game state is:main_menu"}))
        << "the title was shown again on the way";
}

}  // namespace
