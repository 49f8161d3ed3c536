// A load's outcome heard in one call: "complete", the two failures ("ioError" and "securityError",
// both as ErrorEvent) and optionally "progress", on a URLLoader or a LoaderInfo, while the owner lives.
//
//   rt::listenLoad(*loader, this, &Feed::loaded, &Feed::failed);                 // members
//   rt::listenLoad(*info, this, &Host::loaded, &Host::failed, &Host::progress);  // with progress
//   rt::listenLoad(*info, this, "splash", {.complete = [](Host& h, rt::Event&) { ... },
//                                          .failed = [](Host& h, rt::ErrorEvent& e) { ... }});
//   rt::unlistenLoad(*loader, this, &Feed::loaded, &Feed::failed);
//
// Members take nothing, Event&, or their own kind of event (failures ErrorEvent&, progress
// ProgressEvent&). Listening again with the same owner and members (or name) is held once.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "rt/core/ErrorEvent.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/ProgressEvent.h"

namespace rt {

/// Callables for the named form; an empty one is not listened for.
template <class T>
struct LoadCallbacks {
    std::function<void(T&, Event&)> complete;
    std::function<void(T&, ErrorEvent&)> failed;
    std::function<void(T&, ProgressEvent&)> progress;
};

namespace loadoutcome {
inline constexpr const char* kFailures[] = {ErrorEvent::IO_ERROR, ErrorEvent::SECURITY_ERROR};
}

template <class T, class MC, class MF, class MP = std::nullptr_t>
requires std::is_member_function_pointer_v<MC>
void listenLoad(EventDispatcher& target, T* owner, MC complete, MF failed, MP progress = nullptr) {
    listen(target, Event::COMPLETE, owner, complete);
    if constexpr (!std::is_null_pointer_v<MF>) {
        for (const char* type : loadoutcome::kFailures) listen(target, type, owner, failed);
    }
    if constexpr (!std::is_null_pointer_v<MP>) listen(target, ProgressEvent::PROGRESS, owner, progress);
}

template <class T, class MC, class MF, class MP = std::nullptr_t>
requires std::is_member_function_pointer_v<MC>
void unlistenLoad(EventDispatcher& target, const T* owner, MC complete, MF failed, MP progress = nullptr) {
    unlisten(target, Event::COMPLETE, owner, complete);
    if constexpr (!std::is_null_pointer_v<MF>) {
        for (const char* type : loadoutcome::kFailures) unlisten(target, type, owner, failed);
    }
    if constexpr (!std::is_null_pointer_v<MP>) unlisten(target, ProgressEvent::PROGRESS, owner, progress);
}

template <class T>
void listenLoad(EventDispatcher& target, T* owner, const std::string& name,
                std::type_identity_t<LoadCallbacks<T>> callbacks) {
    if (callbacks.complete) {
        listen(target, Event::COMPLETE, owner, name + ":complete",
               [fn = std::move(callbacks.complete)](T& self, Event& e) { fn(self, e); });
    }
    if (callbacks.failed) {
        for (const char* type : loadoutcome::kFailures) {
            listen(target, type, owner, name + ":failed", [fn = callbacks.failed](T& self, Event& e) {
                if (auto* error = dynamic_cast<ErrorEvent*>(&e)) fn(self, *error);
            });
        }
    }
    if (callbacks.progress) {
        listen(target, ProgressEvent::PROGRESS, owner, name + ":progress",
               [fn = std::move(callbacks.progress)](T& self, Event& e) {
                   if (auto* progress = dynamic_cast<ProgressEvent*>(&e)) fn(self, *progress);
               });
    }
}

inline void unlistenLoad(EventDispatcher& target, const void* owner, const std::string& name) {
    unlisten(target, Event::COMPLETE, owner, name + ":complete");
    for (const char* type : loadoutcome::kFailures) unlisten(target, type, owner, name + ":failed");
    unlisten(target, ProgressEvent::PROGRESS, owner, name + ":progress");
}

}  // namespace rt
