// String-typed events with capture, target and bubble phases.
#pragma once

#include <memory>
#include <string>

#include "rt/core/Value.h"

namespace rt {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

/// Base event. Subclasses add their fields (MouseEvent, KeyboardEvent, ProgressEvent, ...).
///   rt::Event e("complete");  loader->dispatchEvent(e);
class Event {
public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }
    /// The object the event was dispatched to, and the one whose listener runs now.
    std::shared_ptr<EventDispatcher> target() const { return target_.lock(); }
    std::shared_ptr<EventDispatcher> currentTarget() const { return currentTarget_.lock(); }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedImmediate_ = true;
    }
    void preventDefault() {
        if (cancelable_) prevented_ = true;
    }
    bool isDefaultPrevented() const { return prevented_; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

    /// Free-form payload for events that carry one value (status codes, messages, data).
    Value data;

    // Event names used across the runtime.
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    /// The application is ending: sent once on the stage when the loop stops, while everything the
    /// program made is still there.
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr const char* INIT = "init";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* FULLSCREEN = "fullScreen";

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventPhase phase_ = EventPhase::None;
    std::weak_ptr<EventDispatcher> target_;
    std::weak_ptr<EventDispatcher> currentTarget_;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
};

}  // namespace rt

// The event kinds were declared here once; their users still find them through this header.
#include "rt/core/ErrorEvent.h"
#include "rt/core/ProgressEvent.h"
#include "rt/core/StatusEvent.h"
#include "rt/core/TimerEvent.h"
