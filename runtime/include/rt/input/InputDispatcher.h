// Turns backend input into display-list events: hit testing, over/out/roll bookkeeping, clicks,
// keyboard focus, typing into text fields, and activate/deactivate.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rt/display/Geometry.h"
#include "rt/input/InputEvent.h"

namespace rt {

class Stage;
class DisplayObject;
class EventDispatcher;

/// One per stage. Pointer events go to the topmost interactive object under the pointer (the stage
/// when there is none) through capture, target and bubble. A click needs press and release on the
/// same object. Key events go to the focused object (else the stage); typed text goes into a
/// focused input field unless a "textInput" listener prevents it.
///   rt::InputDispatcher input(stage);
///   input.handle(rt::InputEvent::pointer(rt::InputEvent::Kind::PointerDown, 120, 80));
class InputDispatcher {
public:
    explicit InputDispatcher(std::shared_ptr<Stage> stage);

    /// A backend event in window pixels (mapped to the stage through Stage::stageToScreen).
    void handle(const InputEvent& e);

    // The same in stage pixels.
    void pointerMove(Point stage);
    void pointerDown(Point stage);
    void pointerUp(Point stage);
    void wheel(Point stage, int delta);
    void keyDown(int keyCode, int charCode, bool shift = false, bool ctrl = false, bool alt = false);
    void keyUp(int keyCode, int charCode, bool shift = false, bool ctrl = false, bool alt = false);
    void textInput(const std::string& utf8);
    /// Window focus: sends "activate" or "deactivate" to the stage and the registered targets,
    /// once per change.
    void setActive(bool active);
    bool active() const { return active_; }

    /// Re-runs the over/out bookkeeping at the last pointer position (the tree may have changed
    /// under a pointer that did not move); the runner calls it once per frame. While neither the
    /// pointer nor any display object changed since the last look, nothing is tested.
    void refresh();

    /// Objects besides the stage that hear "activate"/"deactivate" (held weakly).
    void addActivationTarget(std::weak_ptr<EventDispatcher> target);
    /// Called whenever the cursor should change (hand over buttonMode objects).
    void setCursorHandler(std::function<void(MouseCursor)> handler) { cursorHandler_ = std::move(handler); }
    MouseCursor cursor() const { return cursor_; }
    std::shared_ptr<DisplayObject> overTarget() const { return over_.lock(); }
    Point pointer() const { return pointer_; }
    bool buttonDown() const { return buttonDown_; }

private:
    std::shared_ptr<DisplayObject> targetAt(Point p) const;
    void dispatchMouse(const std::shared_ptr<DisplayObject>& target, const char* type, Point p, int delta = 0,
                       const std::shared_ptr<DisplayObject>& related = nullptr, bool bubbles = true);
    void updateOver(Point p);
    void updateCursor(const std::shared_ptr<DisplayObject>& target);
    void moveFocus(const std::shared_ptr<DisplayObject>& to);
    std::shared_ptr<DisplayObject> keyTarget() const;

    std::weak_ptr<Stage> stage_;
    std::weak_ptr<DisplayObject> over_;
    std::weak_ptr<DisplayObject> down_;
    Point pointer_{-1, -1};
    bool pointerKnown_ = false;
    // What the last look under the pointer saw: where, and the display objects' latest change.
    Point lookedAt_{-1, -1};
    uint64_t lookedAtChange_ = 0;
    bool buttonDown_ = false;
    bool shift_ = false, ctrl_ = false, alt_ = false;
    bool active_ = true;
    MouseCursor cursor_ = MouseCursor::Arrow;
    std::function<void(MouseCursor)> cursorHandler_;
    std::vector<std::weak_ptr<EventDispatcher>> activationTargets_;
};

}  // namespace rt
