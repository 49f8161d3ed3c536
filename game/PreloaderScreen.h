// The loading screen drawn from the menu "preloader" until the menu system takes over: its
// pictures and its loading bars, and the message panel for failed loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/Sprite.h"
#include "rt/Xml.h"

namespace rt {
class BitmapData;
}

class PreloaderScreen : public rt::Sprite {
public:
    /// Finds a picture by its asset name; null when it is not there.
    using PictureLookup = std::function<std::shared_ptr<rt::BitmapData>(const std::string& name)>;

    /// Builds the menu with that id from the configuration's root; an absent menu gives an empty screen.
    static std::shared_ptr<PreloaderScreen> create(const rt::XmlNode& root, const std::string& menuId);
    /// A panel with the text, across the middle of a game of that size; a tap on it dismisses it.
    static std::shared_ptr<rt::DisplayObject> makeMessage(const std::string& text, double gameWidth,
                                                          double gameHeight);
    static void setPictureLookup(PictureLookup lookup);

    std::string className() const override { return "PreloaderScreen"; }
    /// Stops following the game variables.
    void cleanUp();
    /// Redraws every bar whose variable changed.
    void update();

    /// Fractions drawn last by the bars, in document order (NaN before the first drawing).
    std::vector<double> barFractions() const;
    int pictureCount() const { return pictures_; }

private:
    struct Bar {
        std::shared_ptr<rt::Sprite> sprite;
        std::string varName;
        bool percent = false;
        double maxValue = 0;
        double width = 0, height = 0;
        uint32_t color = 0, backColor = 0;
        bool vertical = false;
        double drawn = 0;
        bool hasDrawn = false;
    };
    void build(const rt::XmlNode& menu);
    static void draw(Bar& bar, double fraction);

    std::vector<Bar> bars_;
    int pictures_ = 0;
    bool following_ = false;
};
