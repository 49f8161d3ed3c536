// The native side of an extension: answers calls by name and may report status from any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "rt/core/Value.h"

namespace rt {

/// What an extension id stands for on this machine (an SDK binding, or a scripted stand-in in tests).
/// `call` runs on the main thread; `emitStatus` may be called from any thread and reaches every
/// attached context as a "status" event on the loop.
class ExtensionProvider {
public:
    using StatusSink = std::function<void(const std::string& code, const std::string& level)>;

    virtual ~ExtensionProvider() = default;
    /// Answers a call; raises rt::Error to fail it.
    virtual Value call(const std::string& name, const Args& args) = 0;
    /// The context was disposed.
    virtual void dispose() {}

    /// Reports a status to every attached context (thread-safe).
    void emitStatus(const std::string& code, const std::string& level);
    int attach(StatusSink sink);
    void detach(int id);

private:
    std::mutex mutex_;
    std::mutex emitMutex_;  // held while sinks run
    std::map<int, StatusSink> sinks_;
    int nextId_ = 1;
};

}  // namespace rt
