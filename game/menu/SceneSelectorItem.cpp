/*
 * Picks or cuts the thumbnail for each scene of the selector. A ready-made thumb image wins;
 * otherwise the scene's full picture is cut by its image set's thumbArea, shown whole, or halved
 * by window, in that order of preference. Without a scene picture the base class supplies the
 * thumbnail.
 */
#include "menu/SceneSelectorItem.h"

#include <cmath>

#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "rt/display/BitmapData.h"
#include "rt/core/Log.h"

using wrenfold::core::AssetLibrary;

namespace wrenfold::menu {

int SceneSelectorItem::countScenes() { return imageArray_ ? static_cast<int>(imageArray_->size()) : 0; }

// For a fitted picture of 200 by 100 the result is 100 by 100: percent 0 shows columns 50 to 150,
// 0.5 shows 100 to 200, and -0.5 shows 0 to 100. Beyond those values the black ground comes into
// view. A square picture is cut in height.
std::shared_ptr<rt::BitmapData> SceneSelectorItem::window(const rt::BitmapData& fitted, double percent) {
    double sw = fitted.width(), sh = fitted.height();
    std::shared_ptr<rt::BitmapData> out;
    if (sw > sh) {
        out = std::make_shared<rt::BitmapData>(std::max(1, static_cast<int>(sw / 2)), static_cast<int>(sh),
                                               false, 0xFF000000);
        out->draw(fitted, rt::Matrix::translation(-(sw / 4 + percent * sw / 2), 0));
    } else {
        out = std::make_shared<rt::BitmapData>(static_cast<int>(sw), std::max(1, static_cast<int>(sh / 2)),
                                               false, 0xFF000000);
        out->draw(fitted, rt::Matrix::translation(0, -(sh / 4 + percent * sh / 2)));
    }
    return out;
}

std::shared_ptr<rt::BitmapData> SceneSelectorItem::thumbnailFor(int i) {
    std::string index = std::to_string(i);
    try {
        if (auto ready = AssetLibrary::getBitmap("images/thumb_" + index + ".png")) return ready;
    } catch (const std::exception&) {
    }
    auto picture = scenePicture(i);
    if (!picture) return HiddenObjectSceneSelectorItem::thumbnailFor(i);
    int boxW = static_cast<int>(2 * maxSceneWidth_), boxH = static_cast<int>(2 * maxSceneHeight_);
    auto offset = cropOffsetFor(i);
    double p = offset ? rt::parseNumber(offset.attr("percent")) : 0;
    // An unreadable percent becomes 0, the centred cut.
    if (!std::isfinite(p)) p = 0;
    std::shared_ptr<rt::BitmapData> made;
    auto sets = core::DataXML::root().children("imageSet");
    rt::XmlNode area = static_cast<size_t>(i) < sets.size() ? sets[static_cast<size_t>(i)].child("thumbArea")
                                                            : rt::XmlNode();
    double aw = rt::parseNumber(area.attr("width")), ah = rt::parseNumber(area.attr("height"));
    // A size that parses to NaN fails these comparisons, so an incomplete area falls through to
    // the next rule.
    if (area && aw >= 1 && ah >= 1) {
        made =
            std::make_shared<rt::BitmapData>(static_cast<int>(aw), static_cast<int>(ah), false, 0xFF000000);
        // Moves the area's top left corner to the origin. The cut keeps the picture's own scale
        // and is not fitted to the box.
        made->draw(*picture, rt::Matrix::translation(-rt::parseNumber(area.attr("x")),
                                                     -rt::parseNumber(area.attr("y"))));
    } else if (myData_.attr("useFullImage") == "true") {
        if (offset && offset.attr("mode") == "portrait")
            made = fit(*portraitStrip(*picture, p), boxW, boxH);
        else
            made = fit(*picture, boxW, boxH);
    } else {
        made = window(*fit(*picture, boxW, boxH), p);
    }
    AssetLibrary::registerBitmap("sceneThumb" + index, made);
    return made;
}

}  // namespace wrenfold::menu
