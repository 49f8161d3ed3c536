// One object of a scene: the picture of one scene XML entry at its place, findable, found or
// hinted, with the ghost flicker and the colour mode's grey-to-colour change.
#pragma once

#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace rt {
class Bitmap;
class BitmapData;
}  // namespace rt

namespace wrenfold::hiddenObject {

class HiddenObjectInterface;

class HiddenObjectItem : public rt::Sprite {
public:
    static std::shared_ptr<HiddenObjectItem> create(const rt::XmlNode& entry,
                                                    const std::shared_ptr<HiddenObjectInterface>& owner);
    std::string className() const override { return "HiddenObjectItem"; }

    /// Each clock tick: a ghost at rest may start to flicker.
    void animate();
    /// Brings a grey picture's colours back.
    void colorItem();
    void found();
    /// White with a glow, then a pulse to black and back until found.
    void showHint();

    /// The picture's whole rectangle in the object layer, transparent pixels included.
    rt::Rectangle box() const;

    bool active = false;
    bool wasFound = false;
    rt::XmlNode myData;
    std::shared_ptr<rt::Bitmap> myBitmap;
    std::string groupName;
    std::shared_ptr<rt::BitmapData> myBitmapData;
    std::weak_ptr<HiddenObjectInterface> hoInterface;
    bool isColored = true;
    std::string myType;
    std::string animationState = "normal";

    HiddenObjectItem() = default;
};

}  // namespace wrenfold::hiddenObject
