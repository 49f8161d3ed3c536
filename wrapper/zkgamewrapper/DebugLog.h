// The wrapper's debug log as every wrapper class reaches it.
#pragma once

#include <functional>
#include <string>

namespace brindlecove::zkgamewrapper {

/// Forwards to the document class's `textDebug` once it has installed itself; before that (and in
/// tests of single classes) lines go to the runtime log. Keeps the small classes free of the display.
///   DebugLog::textDebug("links loaded");
class DebugLog {
public:
    DebugLog() = delete;
    using Sink = std::function<void(const std::string&)>;

    static void textDebug(const std::string& message);
    /// Installs the sink; returns a token that `removeSink` needs, so an old owner cannot remove a
    /// newer one.
    static int setSink(Sink sink);
    static void removeSink(int token);

private:
    struct State;
    static State& state();
};

}  // namespace brindlecove::zkgamewrapper
