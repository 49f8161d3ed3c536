// The host's list of listeners for the names of the game's commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brindlecove::zkgamewrapper {

/// Callbacks in binding order; no removal, and a callback bound twice is called twice.
///   host->signaller.bind([](const std::string& command) { ... });
class Signaller {
public:
    using Callback = std::function<void(const std::string&)>;
    void bind(Callback callback) { callbacks_.push_back(std::move(callback)); }
    void dispatch(const std::string& name) const {
        // A copy: a callback may bind another while the list is walked.
        auto callbacks = callbacks_;
        for (const auto& callback : callbacks) callback(name);
    }

private:
    std::vector<Callback> callbacks_;
};

}  // namespace brindlecove::zkgamewrapper
