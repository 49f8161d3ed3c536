#include "zkgamewrapper/DebugLog.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper {

DebugLog::Sink DebugLog::sink_;
int DebugLog::token_ = 0;

void DebugLog::textDebug(const std::string& message) {
    if (sink_) {
        auto sink = sink_;  // the sink may replace itself while it runs
        sink(message);
    } else {
        rt::logDebug("ZKGameWrapper", message);
    }
}

int DebugLog::setSink(Sink sink) {
    sink_ = std::move(sink);
    return ++token_;
}

void DebugLog::removeSink(int token) {
    if (token == token_) sink_ = nullptr;
}

}  // namespace brindlecove::zkgamewrapper
