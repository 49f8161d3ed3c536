// One entry of the find-these list: an object's name, picture or black silhouette laid out in a
// cell, struck through or greyed under a check mark once found.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "rt/display/Sprite.h"
#include "rt/text/TextFormat.h"
#include "rt/xml/Xml.h"

namespace rt {
class Bitmap;
class BitmapData;
class TextField;
}  // namespace rt

namespace wrenfold::hiddenObject {

class HiddenObjectDisplayItem : public rt::Sprite {
public:
    static std::shared_ptr<HiddenObjectDisplayItem> create(const rt::XmlNode& entry);
    std::string className() const override { return "HiddenObjectDisplayItem"; }

    /// Lays the entry out in a cell; `format` is the layout's one format ("textRandom" sets its size).
    void formatItemDisplay(rt::TextFormat& format, double width, double height, double margin,
                           std::string style, bool drawBack = true);
    void markAsFound();

    rt::XmlNode myData;
    std::shared_ptr<rt::TextField> textField;
    std::shared_ptr<rt::Sprite> overlay;
    std::string itemStyle;
    /// Not a number until a text style lays the entry out.
    double myTextWidth = NAN;
    std::shared_ptr<rt::Bitmap> myBitmap;
    std::shared_ptr<rt::BitmapData> myBitmapData;
    std::shared_ptr<rt::Bitmap> checkBitmap;
    rt::TextFormat myTextFormat;
    std::shared_ptr<rt::Sprite> baseLayer;
    std::string correctWord;
    bool markedFound = false;

    HiddenObjectDisplayItem() = default;

private:
    void layOutText(rt::TextFormat& format, double innerWidth, double innerHeight);
    std::shared_ptr<rt::Bitmap> fitted(const std::shared_ptr<rt::BitmapData>& picture, double innerWidth,
                                       double innerHeight, bool turn);
};

}  // namespace wrenfold::hiddenObject
