/*
 * Builds one findable object of a hidden-object scene from its XML entry and plays the animations
 * it goes through. create() places the picture and, in colour mode, greys it out; from then on the
 * object is driven by calls from outside. animationState keeps ghost flickers from overlapping,
 * and isColored lets the return of colour run once. The timed changes are tweens, so a method
 * returns at once and the later steps happen in completion callbacks.
 */
#include "hiddenObject/HiddenObjectItem.h"

#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "hiddenObject/Chance.h"
#include "rt/core/Bound.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/ColorMatrixFilter.h"
#include "rt/tween/Tween.h"

namespace wrenfold::hiddenObject {

namespace {

constexpr rt::GlowVars kWhiteGlow{.color = 0xFFFFFF, .alpha = 1, .blurX = 5, .blurY = 5, .strength = 2};

// Turns a failed lookup into null, so one bad picture name costs a log line and an empty item
// instead of ending the building of the scene.
std::shared_ptr<rt::BitmapData> lookUp(const std::string& name) {
    try {
        return core::AssetLibrary::getBitmap(name);
    } catch (const std::exception& e) {
        rt::logWarning("HiddenObjectItem", "picture " + name + " is not a picture: " + e.what());
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<HiddenObjectItem> HiddenObjectItem::create(
    const rt::XmlNode& entry, const std::shared_ptr<HiddenObjectInterface>& owner) {
    auto item = std::make_shared<HiddenObjectItem>();
    item->myData = entry;
    item->myType = entry.attr("type");
    item->groupName = entry.attr("group");
    item->hoInterface = owner;
    item->myBitmapData = lookUp(entry.attr("source"));
    if (!item->myBitmapData) {
        rt::logWarning("HiddenObjectItem", "no picture " + entry.attr("source") + " for " +
                                               entry.attr("name") + "; it stays empty");
    } else {
        item->myBitmap = std::make_shared<rt::Bitmap>(item->myBitmapData);
        item->myBitmap->setSmoothing(true);
        item->addChild(item->myBitmap);
    }
    // Only an item with a picture is greyed. One without keeps isColored true, so colorItem() has
    // nothing to do for it.
    if (core::GameState::getText("colorMode") == "true" && item->myBitmap) {
        item->myBitmap->setFilters(
            {std::make_shared<rt::ColorMatrixFilter>(rt::ColorMatrixFilter::saturation(0))});
        item->isColored = false;
    }
    item->setX(rt::parseNumber(entry.attr("x")));
    item->setY(rt::parseNumber(entry.attr("y")));
    // A coordinate that does not parse to a finite number falls back to 0, which keeps NaN out of
    // the position and out of box().
    if (!std::isfinite(item->x())) item->setX(0);
    if (!std::isfinite(item->y())) item->setY(0);
    return item;
}

// Without a picture this is an empty rectangle at the item's position. The size is the bitmap's
// own pixel size, whatever the item's scale.
rt::Rectangle HiddenObjectItem::box() const {
    double w = myBitmapData ? myBitmapData->width() : 0;
    double h = myBitmapData ? myBitmapData->height() : 0;
    return {x(), y(), w, h};
}

void HiddenObjectItem::animate() {
    if (myType != "ghost" || animationState != "normal") return;
    // A draw of 0.019 starts a flicker and a draw of 0.02 does not, so the ghost rests for an
    // irregular time between flickers.
    if (chance() >= 0.02) return;
    animationState = "flicker";
    // Last link of the chain: 0.6 seconds down to alpha 0.75, 0.6 seconds back up, then this.
    // Until the state is "normal" again, animate() returns early, so a new flicker cannot start
    // over a running one.
    auto settle = [](HiddenObjectItem& back) {
        back.animationState = "normal";
        back.setAlpha(1);
    };
    // settle is captured by value because this runs after animate() has returned and its locals
    // are gone.
    auto flickerBack = [settle](HiddenObjectItem& self) {
        rt::Tween::to(self.shared_from_this(), 0.6,
                      {.props = {{"alpha", 1.0}},
                       .ease = rt::ease::bounceInOut,
                       .onComplete = rt::bound(&self, settle)});
    };
    rt::Tween::to(shared_from_this(), 0.6,
                  {.props = {{"alpha", 0.75}},
                   .ease = rt::ease::bounceInOut,
                   .onComplete = rt::bound(this, flickerBack)});
}

void HiddenObjectItem::colorItem() {
    if (isColored || !myBitmap) return;
    // Set before the tween starts, so a second call during the one-second change does not start it
    // again.
    isColored = true;
    rt::Tween::to(myBitmap, 1, {.saturation = 1.0});
}

void HiddenObjectItem::found() {
    active = false;
    wasFound = true;
    // In colour mode a found object stays in the scene and regains its colours; otherwise it
    // whitens, glows and fades away.
    if (core::GameState::getText("colorMode") == "true") {
        colorItem();
        isColored = true;
        return;
    }
    auto self = shared_from_this();
    rt::Tween::to(self, 0.5, {.tint = rt::TintVars{0xFFFFFF}});
    rt::Tween::to(self, 0.5, {.glow = kWhiteGlow});
    // The fade waits for the half-second whitening: it starts at 0.75 seconds and ends at 1.25,
    // and only then is the item hidden.
    rt::Tween::to(self, 0.5,
                  {.props = {{"alpha", 0.0}},
                   .delay = 0.75,
                   .onComplete = rt::bound(this, [](HiddenObjectItem& done) { done.setVisible(false); })});
}

void HiddenObjectItem::showHint() {
    auto self = shared_from_this();
    rt::Tween::to(self, 0.5, {.tint = rt::TintVars{0xFFFFFF}});
    rt::Tween::to(self, 0.5, {.glow = kWhiteGlow});
    // Each repetition starts again from the white the first tween left.
    rt::Tween::to(self, 1, {.tint = rt::TintVars{0x000000}, .delay = 1, .repeat = -1});
}

}  // namespace wrenfold::hiddenObject
