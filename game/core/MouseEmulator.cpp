/*
 * Keeps a cursor position that arrow keys or the "setCursorPosition" action move, and passes Enter
 * on to the item last set as active. A key press reaches onKeyDown, which lets keyDownHandler run
 * only if engaged() answers with this same instance. The position is held three times, in xPos_
 * and yPos_, in mousePoint_ and in the cursor image, so code that moves the cursor has to update
 * all of them.
 */
#include "core/MouseEmulator.h"

#include <cmath>

#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Listen.h"
#include "rt/core/Value.h"
#include "rt/display/Stage.h"
#include "rt/input/KeyboardEvent.h"

namespace wrenfold::core {

std::weak_ptr<MouseEmulator> MouseEmulator::REFERENCE;
static const rt::ClassReset resetREFERENCE(MouseEmulator::REFERENCE);

namespace {

constexpr double kDefaultStep = 25;

// A size that is not a finite number counts as 0, so a step to the right from 0 is then taken
// back.
double designSize(const char* name) {
    double v = GameState::getNumber(name);
    return std::isfinite(v) ? v : 0;
}

}  // namespace

std::shared_ptr<MouseEmulator> MouseEmulator::create() {
    auto emulator = std::make_shared<MouseEmulator>();
    emulator->cursorImage_ = std::make_shared<rt::DisplayObjectContainer>();
    emulator->switchVar_ = DataXML::getConfig("mouseEmulation").attr("varName");
    // This does not keep the emulator alive: the caller has to hold the returned pointer, or
    // engaged() answers null.
    REFERENCE = emulator;
    emulator->actions_.add("setCursorPosition",
                           rt::bound(emulator,
                                     [](MouseEmulator& self, const ActionArgs& a) {
                                         self.setCursorPosition(rt::parseNumber(a[0]), rt::parseNumber(a[1]));
                                     }),
                           2);
    return emulator;
}

MouseEmulator::~MouseEmulator() = default;

bool MouseEmulator::enabledByConfig() { return DataXML::getConfig("mouseEmulation").attr("enabled") == "true"; }

std::shared_ptr<MouseEmulator> MouseEmulator::engaged() {
    auto emulator = REFERENCE.lock();
    if (!emulator) return nullptr;
    if (emulator->switchVar_.empty()) return emulator;
    rt::Value on = GameState::get(emulator->switchVar_);
    // A text switches the emulator on only when it is exactly "true", so the text "1" leaves it
    // off while the number 1 turns it on.
    bool switchedOn = on.isString() ? on.asString() == "true" : GameState::equals(on, true);
    return switchedOn ? emulator : nullptr;
}

void MouseEmulator::setCursorPosition(double x, double y) {
    xPos_ = x;
    yPos_ = y;
    mousePoint_ = {x, y};
    cursorImage_->setX(x);
    cursorImage_->setY(y);
}

void MouseEmulator::releaseActiveButton(const EmulatedMouseClickInterface* item) {
    // The check lets an item release late: if another item has become active meanwhile, that one
    // stays.
    if (activeButton_.lock().get() == item) activeButton_.reset();
}

void MouseEmulator::keyDownHandler(int keyCode) {
    rt::Value amount = GameState::get("mouseEmulatedMoveAmount");
    double step = amount.isNullish() ? kDefaultStep : amount.toNumber();
    // A step that is no number would leave the cursor nowhere for good.
    if (!std::isfinite(step)) step = kDefaultStep;
    double x = xPos_, y = yPos_;
    if (keyCode == rt::Keyboard::LEFT) x -= step;
    if (keyCode == rt::Keyboard::UP) y -= step;
    if (keyCode == rt::Keyboard::RIGHT) x += step;
    if (keyCode == rt::Keyboard::DOWN) y += step;
    // A step over an edge is taken back whole; the cursor is not clamped to the edge.
    if (x < 0) x += step;
    if (y < 0) y += step;
    // With a width of 800, a cursor at 790 and a step of 25, 815 is over the edge and x returns to
    // 790.
    if (x > designSize("nativeGameWidth")) x -= step;
    if (y > designSize("nativeGameHeight")) y -= step;
    xPos_ = x;
    yPos_ = y;
    // An item that has been destroyed makes lock() return null, and Enter then does nothing.
    if (keyCode == rt::Keyboard::ENTER)
        if (auto item = activeButton_.lock()) item->registerClick(xPos_, yPos_);
    mousePoint_ = {xPos_, yPos_};
    cursorImage_->setX(xPos_);
    cursorImage_->setY(yPos_);
}

void MouseEmulator::connectKeys(const std::shared_ptr<rt::Stage>& stage) {
    if (stage) rt::listen(*stage, rt::KeyboardEvent::KEY_DOWN, this, &MouseEmulator::onKeyDown);
}

void MouseEmulator::onKeyDown(rt::KeyboardEvent& event) {
    if (engaged().get() == this) keyDownHandler(event.keyCode);
}

}  // namespace wrenfold::core
