/*
 * Shows a short text as a bitmap that fades, zooms or moves, then removes itself. textPicture()
 * renders the text or takes it from a cache shared by all popups; run() fills the sprite with that
 * bitmap and starts one tween per effect flag. running_ counts the tweens still open, and
 * tweenDone() ends the popup when the count reaches zero. dispose() takes the same way out early,
 * but without the completion event.
 */
#include "hiddenObject/SceneTextEffect.h"

#include <map>

#include "core/GameState.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/display/BitmapData.h"
#include "rt/display/BitmapFilter.h"
#include "rt/text/TextField.h"
#include "rt/tween/Tween.h"

namespace wrenfold::hiddenObject {

namespace {

// Shared by every popup of the run; emptied only when the module's class state goes.
std::map<std::string, std::shared_ptr<rt::BitmapData>>& cache() {
    static rt::ClassState<std::map<std::string, std::shared_ptr<rt::BitmapData>>> pictures;
    return *pictures;
}

}  // namespace

size_t SceneTextEffect::cachedTexts() { return cache().size(); }

SceneTextEffect::SceneTextEffect() {
    // The popup lies over the scene, so it must not catch the pointer meant for the objects
    // beneath it.
    setMouseEnabled(false);
    setMouseChildren(false);
    startFormat = rt::TextFormat(core::GameState::getText("font1"), 20, 0);
    startFormat.align = rt::TextFormatAlign::Left;
}

std::shared_ptr<SceneTextEffect> SceneTextEffect::create(
    const std::string& text, int effects, double x, double y, double width, double height,
    std::vector<std::shared_ptr<rt::BitmapFilter>> filters, std::optional<rt::TextFormat> format) {
    auto effect = std::make_shared<SceneTextEffect>();
    effect->text = text;
    // The start position is kept apart from the sprite's own x and y, which the tweens change;
    // run() needs it to begin again from the same place.
    effect->textx = x;
    effect->texty = y;
    effect->setX(x);
    effect->setY(y);
    effect->textwidth = width;
    effect->textheight = height;
    effect->effects = effects;
    if (format) {
        effect->startFormat = *format;
        // Left alignment is forced on a caller's format too. The picture is cut to the text's
        // measured width from the field's left edge, so centred text in the 700-wide field would
        // fall outside it.
        effect->startFormat.align = rt::TextFormatAlign::Left;
    }
    if (!filters.empty()) effect->setFilters(std::move(filters));
    return effect;
}

std::shared_ptr<rt::BitmapData> SceneTextEffect::textPicture() {
    auto found = cache().find(text);
    if (found != cache().end()) return picture_ = found->second;
    // Returning before the store keeps the empty text out of the cache, and the null result makes
    // run() do nothing.
    if (text.empty()) return nullptr;
    auto field = rt::TextField::create();
    field->setWidth(700);
    field->setHeight(100);
    field->setDefaultTextFormat(startFormat);
    field->setText(text);
    // Five spare pixels are added before the fraction is dropped: a measured width of 42.6 gives
    // 47. The lower bound of 1 used below keeps the bitmap from having no area.
    int w = static_cast<int>(field->textWidth() + 5);
    int h = static_cast<int>(field->textHeight() + 5);
    picture_ = std::make_shared<rt::BitmapData>(std::max(w, 1), std::max(h, 1), true, 0x00000000);
    picture_->draw(*field);
    cache()[text] = picture_;
    return picture_;
}

void SceneTextEffect::run() {
    if (!textPicture()) return;
    graphics().clear();
    graphics().beginBitmapFill(picture_, {}, false, true);
    graphics().drawRect(0, 0, picture_->width(), picture_->height());
    graphics().endFill();

    // Old tweens go before the count is reset; one finishing later would otherwise be counted
    // against the new run and end it too soon.
    rt::Tween::killTweensOf(this);
    running_ = 0;
    setVisible(true);
    setX(textx);
    setY(texty);
    setAlpha(1);
    setScaleX(1);
    setScaleY(1);

    auto start = [&](double seconds, rt::TweenVars vars) {
        ++running_;
        // Several effects animate this same sprite together, so a new tween must not replace those
        // started before it.
        vars.overwrite = false;
        vars.onComplete = rt::bound(this, &SceneTextEffect::tweenDone);
        rt::Tween::to(shared_from_this(), seconds, std::move(vars));
    };
    // duration is in milliseconds and tweens take seconds. With 3000 the fade waits 1 second and
    // lasts 1.5, ending at 2.5, while the other effects end at 3. The flags are separate bits, so
    // FADE + FLOAT is 257 and passes both tests. If no tween starts, tweenDone() is not called and
    // the popup stays until dispose().
    if (effects & FADE) start(duration / 2000, {.props = {{"alpha", 0.0}}, .delay = duration / 3000});
    if (core::GameState::getText("simpleTextOverlays") != "true") {
        double seconds = duration / 1000;
        if (effects & ZOOMIN) start(seconds, {.props = {{"scaleX", 2.0}, {"scaleY", 2.0}}});
        if (effects & ZOOMOUT) start(seconds, {.props = {{"scaleX", 0.5}, {"scaleY", 0.5}}});
        if (effects & FLOAT) start(seconds, {.props = {{"y", texty - 20}}});
        if (effects & SLIDERIGHT) start(seconds, {.props = {{"x", textx + 100}}});
    }
}

void SceneTextEffect::tweenDone() {
    if (running_ > 0) --running_;
    if (running_ != 0 || !visible()) return;
    // Hidden before the event goes out, so a listener that calls dispose() finds nothing left to
    // do. The popup is still on its layer while listeners run.
    setVisible(false);
    dispatchEvent(COMPLETED_EVENT);
    removeFromParent();
    graphics().clear();
}

void SceneTextEffect::dispose() {
    if (!visible()) return;
    rt::Tween::killTweensOf(this);
    running_ = 0;
    setVisible(false);
    removeFromParent();
    graphics().clear();
}

}  // namespace wrenfold::hiddenObject
