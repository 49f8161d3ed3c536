// The platform under the runtime: shows finished frames, reports input, sets cursor and title.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "rt/display/Geometry.h"
#include "rt/input/InputEvent.h"

namespace rt {

class BitmapData;

/// A window (SdlBackend) or none (HeadlessBackend). The stage is drawn at its own size; `present`
/// scales the finished frame to the window through Stage::stageToScreen.
class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string name() const = 0;
    /// Shows `frame` (the stage's pixels); `changed` lists the stage regions that differ from the
    /// last frame presented (empty: all of it, as when the transform or the frame's size changed).
    virtual void present(const BitmapData& frame, const std::vector<Rectangle>& changed,
                         const Matrix& stageToScreen) = 0;
    /// Input since the last call: queued injections first, then the platform's own.
    virtual std::vector<InputEvent> pollEvents();
    /// Waits up to `ms` for input (returns early when some arrives).
    virtual void waitEvents(double ms) = 0;
    virtual void setCursor(MouseCursor cursor) = 0;
    virtual void setTitle(const std::string& title) = 0;
    /// Keeps the screen from dimming or locking (the screen saver off), or lets it again.
    virtual void setKeepAwake(bool awake) = 0;
    /// Size of the window (or of the headless screen) in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// Queues an event as if the platform had reported it.
    void inject(const InputEvent& e) { injected_.push_back(e); }

protected:
    std::deque<InputEvent> injected_;
};

}  // namespace rt
