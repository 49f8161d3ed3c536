/*
 * Draws a waiting panel from vector shapes and text, redraws its bar as progress is reported, and
 * turns a click on its button into a notice for listeners. build makes the children, so a bar
 * shows only after it has run; destroy takes them away again. The panel does not close itself on a
 * skip: that is left to whoever listens.
 */
#include "ui/DailyLevelUpdaterUI.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Listen.h"
#include "rt/display/Graphics.h"
#include "rt/display/Shape.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"

namespace brindlecove::ui {

namespace {

constexpr double kWidth = 600, kHeight = 1024;

// Takes no mouse input, so a label lying on the button does not catch the click meant for it. The
// height leaves room for one line: size 40 gives 60.
std::shared_ptr<rt::TextField> words(const std::string& text, double size, uint32_t color, double width,
                                     bool bold) {
    auto field = rt::TextField::create();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    rt::TextFormat format("Arial", size, color, bold);
    format.align = rt::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setHeight(size * 1.5);
    field->setText(text);
    return field;
}

}  // namespace

void DailyLevelUpdaterUI::build() {
    // The background picture: the night sky of the picker, with a calendar page for today's levels.
    background_ = std::make_shared<rt::Sprite>();
    auto& g = background_->graphics();
    rt::Matrix sky = rt::Graphics::createGradientBox(kWidth, kHeight, M_PI / 2);
    g.beginGradientFill(rt::GradientType::Linear, {0x2B1A52, 0x0F3B4F}, {1, 1}, {0, 255}, sky);
    g.drawRect(0, 0, kWidth, kHeight);
    g.endFill();
    // Remainders scatter the dots the same way on every run: i = 5 gives x = 685 mod 600 = 85, y =
    // 1315 mod 1024 = 291, alpha 0.25 and radius 2.2.
    for (int i = 0; i < 40; ++i) {
        g.beginFill(0xFFFFE6, 0.25 + (i % 5) * 0.08);
        g.drawCircle(std::fmod(i * 137.0, kWidth), std::fmod(i * 263.0, kHeight), 1 + (i % 3) * 0.6);
        g.endFill();
    }
    // The page's shadow, 6 to the right and down; drawn first so that the page covers all but its
    // edge.
    g.beginFill(0x000000, 0.3);
    g.drawRoundRect(156, 306, 300, 300, 40);
    g.endFill();
    g.beginFill(0xFFF8E7);
    g.drawRoundRect(150, 300, 300, 300, 40);
    g.endFill();
    // The page's red top: rounded above, square where it meets the page.
    g.beginFill(0xE53935);
    g.drawRoundRect(150, 300, 300, 90, 40);
    g.endFill();
    // Runs from y 350 to 390, where the rounded shape also ends, and so fills in its lower
    // corners.
    g.beginFill(0xE53935);
    g.drawRect(150, 350, 300, 40);
    g.endFill();
    auto daily = words("DAILY", 40, 0xFFFFFF, 300, true);
    daily->setX(150);
    daily->setY(318);
    background_->addChild(daily);
    auto star = words("\u2605", 150, 0xF6C343, 300, false);
    star->setX(150);
    star->setY(390);
    background_->addChild(star);
    auto title = words("Today's new levels", 38, 0xFFF0B0, kWidth, true);
    title->setY(150);
    background_->addChild(title);
    auto line = words("are on their way\u2026", 24, 0xDCD2EE, kWidth, false);
    line->setY(210);
    background_->addChild(line);
    auto hint = words("Skip to play with the levels you have", 18, 0xBFD8E6, kWidth, false);
    hint->setY(810);
    background_->addChild(hint);
    addChild(background_);

    // The skip button: a pill to the right of the bar.
    button_ = std::make_shared<rt::Sprite>();
    button_->setName("skip");
    auto& b = button_->graphics();
    b.beginFill(0x000000, 0.3);
    b.drawRoundRect(2, 4, 110, 44, 22);
    b.endFill();
    b.beginFill(0xF6C343);
    b.drawRoundRect(0, 0, 110, 44, 22);
    b.endFill();
    auto label = words("Skip", 22, 0x2A1B0E, 110, true);
    label->setY(8);
    button_->addChild(label);
    button_->setButtonMode(true);
    button_->setUseHandCursor(true);
    button_->setX(BUTTON_X);
    button_->setY(BUTTON_Y);
    rt::listen(*button_, rt::MouseEvent::CLICK, this, &DailyLevelUpdaterUI::onSkipClick);
    addChild(button_);

    bar_ = std::make_shared<rt::Shape>();
    bar_->setX(PROGRESSBAR_X);
    bar_->setY(PROGRESSBAR_Y);
    addChild(bar_);
    // Comes after bar_ is set, since it draws the empty track; a share reported before build is
    // overwritten here.
    setProgress(0);
}

void DailyLevelUpdaterUI::setProgress(double share) {
    progress_ = share;
    if (!bar_) return;
    auto& g = bar_->graphics();
    // Without this, the shapes of earlier calls would stay underneath and show through the
    // translucent track.
    g.clear();
    g.beginFill(0x000000, 0.8);
    g.drawRect(0, 0, PROGRESSBAR_W, PROGRESSBAR_H);
    g.endFill();
    double width = PROGRESSBAR_W * std::clamp(share, 0.0, 1.0);
    if (width > 0) {
        g.beginFill(0xFFFFFF, 1.0);
        g.drawRect(0, 0, width, PROGRESSBAR_H);
        g.endFill();
    }
}

void DailyLevelUpdaterUI::onSkipClick() {
    rt::Event skip(EVENT_SKIP);
    dispatchEvent(skip);
}

void DailyLevelUpdaterUI::destroy() {
    // Must name the same event, object and method as the listen call in build, and run before
    // button_ is reset.
    if (button_) rt::unlisten(*button_, rt::MouseEvent::CLICK, this, &DailyLevelUpdaterUI::onSkipClick);
    for (auto* child : {static_cast<rt::DisplayObject*>(bar_.get()), static_cast<rt::DisplayObject*>(button_.get()),
                        static_cast<rt::DisplayObject*>(background_.get())})
        if (child) child->removeFromParent();
    bar_.reset();
    button_.reset();
    background_.reset();
    removeFromParent();
}

}  // namespace brindlecove::ui
