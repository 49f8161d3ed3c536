// Status fan-out of a provider to its contexts.
#include "rt/ext/ExtensionProvider.h"

#include <vector>

namespace rt {

void ExtensionProvider::emitStatus(const std::string& code, const std::string& level) {
    // Held while sinks run, so that detach can wait for a call in flight.
    std::lock_guard<std::mutex> emitting(emitMutex_);
    std::vector<StatusSink> sinks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [id, sink] : sinks_) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(code, level);
}

int ExtensionProvider::attach(StatusSink sink) {
    std::lock_guard<std::mutex> lock(mutex_);
    int id = nextId_++;
    sinks_[id] = std::move(sink);
    return id;
}

void ExtensionProvider::detach(int id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sinks_.erase(id);
    }
    // A sink copied out before the erase may still be running on the provider's thread.
    std::lock_guard<std::mutex> waitForEmit(emitMutex_);
}

}  // namespace rt
