// Pointer, key and focus input turned into display-list events.
#include "rt/input/InputDispatcher.h"

#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/input/TextEvent.h"
#include "rt/text/TextField.h"

namespace rt {
namespace {

// Whether `a` is `b` or one of its ancestors.
bool isAncestorOrSelf(const DisplayObject* a, std::shared_ptr<DisplayObject> b) {
    for (; b; b = b->parent())
        if (b.get() == a) return true;
    return false;
}

// The object and its ancestors below the stage: the stage holds the pointer all the time, so it
// is never rolled over or out.
std::vector<std::shared_ptr<DisplayObject>> chain(std::shared_ptr<DisplayObject> o) {
    std::vector<std::shared_ptr<DisplayObject>> c;
    for (; o && !dynamic_cast<Stage*>(o.get()); o = o->parent()) c.push_back(o);
    return c;
}

std::shared_ptr<TextField> editable(const std::shared_ptr<DisplayObject>& o) {
    auto tf = std::dynamic_pointer_cast<TextField>(o);
    return tf && (tf->type() == TextFieldType::Input || tf->selectable()) ? tf : nullptr;
}

}  // namespace

InputDispatcher::InputDispatcher(std::shared_ptr<Stage> stage) : stage_(stage) {}

void InputDispatcher::handle(const InputEvent& e) {
    auto stage = stage_.lock();
    if (!stage) return;
    Point p = stage->stageToScreen().inverted().apply({e.x, e.y});
    switch (e.kind) {
        case InputEvent::Kind::PointerMove:
            pointerMove(p);
            break;
        case InputEvent::Kind::PointerDown:
            pointerDown(p);
            break;
        case InputEvent::Kind::PointerUp:
            pointerUp(p);
            break;
        case InputEvent::Kind::Wheel:
            wheel(p, e.delta);
            break;
        case InputEvent::Kind::KeyDown:
            keyDown(e.keyCode, e.charCode, e.shift, e.ctrl, e.alt);
            break;
        case InputEvent::Kind::KeyUp:
            keyUp(e.keyCode, e.charCode, e.shift, e.ctrl, e.alt);
            break;
        case InputEvent::Kind::Text:
            textInput(e.text);
            break;
        case InputEvent::Kind::FocusGained:
            setActive(true);
            break;
        case InputEvent::Kind::FocusLost:
            setActive(false);
            break;
        case InputEvent::Kind::Resize:
            stage->setScreenSize(e.width, e.height);
            break;
        case InputEvent::Kind::Quit:
            if (auto* rt = Runtime::currentOrNull()) rt->requestQuit();
            break;
    }
}

std::shared_ptr<DisplayObject> InputDispatcher::targetAt(Point p) const {
    auto stage = stage_.lock();
    if (!stage) return nullptr;
    auto hit = stage->hitTestInteractive(p);
    return hit ? hit : std::static_pointer_cast<DisplayObject>(stage);
}

void InputDispatcher::dispatchMouse(const std::shared_ptr<DisplayObject>& target, const char* type, Point p,
                                    int delta, const std::shared_ptr<DisplayObject>& related, bool bubbles) {
    if (!target) return;
    MouseEvent ev(type, bubbles);
    ev.stageX = p.x;
    ev.stageY = p.y;
    Point local = target->globalToLocal(p);
    ev.localX = local.x;
    ev.localY = local.y;
    ev.delta = delta;
    ev.buttonDown = buttonDown_;
    ev.shiftKey = shift_;
    ev.ctrlKey = ctrl_;
    ev.altKey = alt_;
    ev.relatedObject = related;
    target->dispatchEvent(ev);
}

void InputDispatcher::updateOver(Point p) {
    // The change serial is read before the look: whatever the handlers below change is looked at again.
    lookedAtChange_ = DisplayObject::latestChange();
    lookedAt_ = p;
    auto now = targetAt(p);
    auto old = over_.lock();
    if (now == old) return;
    over_ = now;
    if (old) {
        dispatchMouse(old, MouseEvent::MOUSE_OUT, p, 0, now);
        // Every object the pointer left, innermost first.
        for (auto& o : chain(old))
            if (!isAncestorOrSelf(o.get(), now)) dispatchMouse(o, MouseEvent::ROLL_OUT, p, 0, now, false);
    }
    if (now) {
        dispatchMouse(now, MouseEvent::MOUSE_OVER, p, 0, old);
        // Every object the pointer entered, outermost first.
        auto c = chain(now);
        for (auto it = c.rbegin(); it != c.rend(); ++it)
            if (!isAncestorOrSelf(it->get(), old))
                dispatchMouse(*it, MouseEvent::ROLL_OVER, p, 0, old, false);
    }
    updateCursor(now);
}

void InputDispatcher::updateCursor(const std::shared_ptr<DisplayObject>& target) {
    MouseCursor c = MouseCursor::Arrow;
    for (auto o = target; o; o = o->parent()) {
        if (o->buttonMode() && o->useHandCursor()) {
            c = MouseCursor::Hand;
            break;
        }
    }
    if (c == MouseCursor::Arrow && editable(target)) c = MouseCursor::IBeam;
    if (c != cursor_) {
        cursor_ = c;
        if (cursorHandler_) cursorHandler_(c);
    }
}

void InputDispatcher::pointerMove(Point p) {
    pointer_ = p;
    pointerKnown_ = true;
    updateOver(p);
    auto target = over_.lock();
    dispatchMouse(target, MouseEvent::MOUSE_MOVE, p);
    if (buttonDown_) {
        auto down = down_.lock();
        if (auto tf = editable(down); tf && tf->hasFocus()) tf->pointerDrag(tf->globalToLocal(p));
    }
}

void InputDispatcher::pointerDown(Point p) {
    pointer_ = p;
    pointerKnown_ = true;
    updateOver(p);
    auto target = over_.lock();
    buttonDown_ = true;
    down_ = target;
    auto tf = editable(target);
    moveFocus(tf);
    if (tf) tf->pointerDown(tf->globalToLocal(p), shift_);
    dispatchMouse(target, MouseEvent::MOUSE_DOWN, p);
}

void InputDispatcher::pointerUp(Point p) {
    pointer_ = p;
    pointerKnown_ = true;
    updateOver(p);
    auto target = over_.lock();
    buttonDown_ = false;
    auto down = down_.lock();
    down_.reset();
    dispatchMouse(target, MouseEvent::MOUSE_UP, p);
    if (target && target == down) dispatchMouse(target, MouseEvent::CLICK, p);
}

void InputDispatcher::wheel(Point p, int delta) {
    updateOver(p);
    dispatchMouse(over_.lock(), MouseEvent::MOUSE_WHEEL, p, delta);
}

void InputDispatcher::refresh() {
    if (!pointerKnown_) return;
    if (lookedAt_.x == pointer_.x && lookedAt_.y == pointer_.y && lookedAtChange_ == DisplayObject::latestChange() &&
        !over_.expired())
        return;
    updateOver(pointer_);
}

void InputDispatcher::moveFocus(const std::shared_ptr<DisplayObject>& to) {
    auto stage = stage_.lock();
    if (stage && stage->focus() != to) stage->setFocus(to);
}

std::shared_ptr<DisplayObject> InputDispatcher::keyTarget() const {
    auto stage = stage_.lock();
    if (!stage) return nullptr;
    auto f = stage->focus();
    if (f && f->stage() == stage) return f;
    return stage;
}

void InputDispatcher::keyDown(int keyCode, int charCode, bool shift, bool ctrl, bool alt) {
    shift_ = shift;
    ctrl_ = ctrl;
    alt_ = alt;
    auto target = keyTarget();
    if (!target) return;
    KeyboardEvent ev(KeyboardEvent::KEY_DOWN, Keyboard::deviceKey(keyCode), charCode);
    ev.shiftKey = shift;
    ev.ctrlKey = ctrl;
    ev.altKey = alt;
    target->dispatchEvent(ev);
    if (ev.isDefaultPrevented()) return;
    if (auto tf = std::dynamic_pointer_cast<TextField>(target)) tf->handleKey(keyCode, shift);
}

void InputDispatcher::keyUp(int keyCode, int charCode, bool shift, bool ctrl, bool alt) {
    shift_ = shift;
    ctrl_ = ctrl;
    alt_ = alt;
    auto target = keyTarget();
    if (!target) return;
    KeyboardEvent ev(KeyboardEvent::KEY_UP, Keyboard::deviceKey(keyCode), charCode);
    ev.shiftKey = shift;
    ev.ctrlKey = ctrl;
    ev.altKey = alt;
    target->dispatchEvent(ev);
}

void InputDispatcher::textInput(const std::string& utf8) {
    auto target = keyTarget();
    if (!target || utf8.empty()) return;
    auto tf = std::dynamic_pointer_cast<TextField>(target);
    if (!tf || tf->type() != TextFieldType::Input) return;
    TextEvent ev(TextEvent::TEXT_INPUT, utf8);
    tf->dispatchEvent(ev);
    if (!ev.isDefaultPrevented()) tf->typeText(utf8);
}

void InputDispatcher::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    const char* type = active ? Event::ACTIVATE : Event::DEACTIVATE;
    if (auto stage = stage_.lock()) stage->dispatchEvent(type);
    auto targets = activationTargets_;
    for (auto& w : targets)
        if (auto t = w.lock()) t->dispatchEvent(type);
    std::erase_if(activationTargets_, [](auto& w) { return w.expired(); });
}

void InputDispatcher::addActivationTarget(std::weak_ptr<EventDispatcher> target) {
    activationTargets_.push_back(std::move(target));
}

}  // namespace rt
