/*
 * Keeps a progress bar in step with a game variable. create() reads the layout and draws once,
 * then enterFrame() compares the variable with the last drawn value and redraws on a change. A
 * bitmap bar is revealed through a mask, while a rectangle bar is painted as a background with a
 * front on top.
 */
#include "menu/CustomBar.h"

#include <cmath>

#include "core/GameState.h"
#include "core/Utility.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Shape.h"

using wrenfold::core::GameState;
using wrenfold::core::Utility;

namespace wrenfold::menu {

void CustomBar::create() {
    MenuItemBase::create();
    if (myData_.hasAttr("scaleX")) setScaleX(rt::parseNumber(myData_.attr("scaleX")));
    if (myData_.hasAttr("scaleY")) setScaleY(rt::parseNumber(myData_.attr("scaleY")));
    if (myData_.hasAttr("orientation")) orientation_ = myData_.attr("orientation");
    mask_ = std::make_shared<rt::Shape>();
    addChild(mask_);
    startEnterFrame();
    // Called directly so the bar has its first drawing without waiting for a frame.
    enterFrame();
}

void CustomBar::enterFrame() {
    std::string var = myData_.attr("varName");
    std::string text = GameState::getText(var);
    if (text == "NaN") return;
    double n = GameState::isSet(var) ? GameState::getNumber(var) : 0;
    // lastValue_ starts at 0, so without drawn_ a bar whose first value is 0 would not be drawn.
    if (drawn_ && n == lastValue_) return;
    drawn_ = true;
    lastValue_ = n;
    // With varIsPercent the variable is already the fraction: 0.5 fills half. Otherwise 50 with a
    // maxValue of 200 gives 0.25.
    double p = myData_.attr("varIsPercent") == "true" ? n : n / rt::parseNumber(myData_.attr("maxValue"));
    fraction_ = p;
    double width = rt::parseNumber(myData_.attr("width")), height = rt::parseNumber(myData_.attr("height"));
    double W = width - 2, H = height - 2;
    bool vertical = orientation_ == "vertical";
    // A fraction such as 0 / 0 is not finite; the front or the revealed part is then left out.
    bool fill = std::isfinite(p);
    if (medium_ == "bitmap") {
        if (!bitmapSprite_ || !bitmapSprite_->bitmapData()) return;
        setMask(mask_);
        W = bitmapSprite_->bitmapData()->width();
        H = bitmapSprite_->bitmapData()->height();
        // The mask decides which part of the picture shows. A vertical bar of height 100 at 0.25
        // uncovers 25 pixels from y 75, so it grows upwards.
        auto& g = mask_->graphics();
        g.clear();
        g.beginFill(0, 1);
        if (fill) {
            if (vertical)
                g.drawRect(0, H - H * p, W, H * p);
            else
                g.drawRect(0, 0, W * p, H);
        }
        g.endFill();
    } else if (medium_.empty() || medium_ == "rect") {
        uint32_t back = parseColor(Utility::replaceText(myData_.attr("backColor")));
        uint32_t front = parseColor(Utility::replaceText(myData_.attr("color")));
        auto& g = graphics();
        g.clear();
        g.beginFill(back, 1);
        if (vertical)
            g.drawRect(0, 0, W + 2, H + 2);
        else
            g.drawRect(0, 0, W + 2, height + 2);
        g.endFill();
        if (fill) {
            g.beginFill(front, 1);
            if (vertical)
                g.drawRect(1, H - H * p + 1, W, H * p);
            else
                g.drawRect(1, 1, W * p, height);
            g.endFill();
        }
    }
    // Any value other than the strings "true" and "false" leaves the visibility as it is.
    if (myData_.hasAttr("visibleVar")) {
        rt::Value v = GameState::get(myData_.attr("visibleVar"));
        if (v.isString() && v.asString() == "false")
            setVisible(false);
        else if (v.isString() && v.asString() == "true")
            setVisible(true);
    }
}

}  // namespace wrenfold::menu
