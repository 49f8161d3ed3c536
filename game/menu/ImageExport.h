// The record in which menu items hand a picture of themselves to an authoring tool's export of
// menus as PNG files; the game itself never exports.
#pragma once

#include <memory>
#include <string>

namespace rt {
class BitmapData;
}

namespace wrenfold::menu {

struct ImageExport {
    std::string imagePath = "test.png";
    std::shared_ptr<rt::BitmapData> imageData;
};

}  // namespace wrenfold::menu
