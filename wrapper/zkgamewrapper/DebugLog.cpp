#include "zkgamewrapper/DebugLog.h"

#include "rt/core/ClassState.h"
#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper {

struct DebugLog::State {
    Sink sink;
    int token = 0;
};

DebugLog::State& DebugLog::state() {
    static rt::ClassState<State> s;
    return *s;
}

void DebugLog::textDebug(const std::string& message) {
    if (state().sink) {
        auto sink = state().sink;  // the sink may replace itself while it runs
        sink(message);
    } else {
        rt::logDebug("ZKGameWrapper", message);
    }
}

int DebugLog::setSink(Sink sink) {
    state().sink = std::move(sink);
    return ++state().token;
}

void DebugLog::removeSink(int token) {
    if (token == state().token) state().sink = nullptr;
}

}  // namespace brindlecove::zkgamewrapper
