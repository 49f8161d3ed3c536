// The runtime's log: standard error plus any number of sinks (the wrapper's debug log, tests).
#include "rt/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace rt {
namespace {

// The one mutex guards the other three fields.
struct LogState {
    std::mutex mutex;
    std::map<int, LogSink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& state() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void log(LogLevel level, std::string_view tag, std::string_view message) {
    std::map<int, LogSink> sinks;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The level filters the console only. At the default Info, a Debug message is not printed
        // but still goes to the sinks.
        if (level >= state().consoleLevel) {
            // A string_view need not end in a null byte, so the lengths are passed along.
            std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                         static_cast<int>(message.size()), message.data());
        }
        // Working on a copy lets a sink add or remove sinks. One removed after this point may
        // still receive this message.
        sinks = state().sinks;
    }
    // Sinks run outside the lock so that one may log again without deadlock.
    for (auto& [id, sink] : sinks) sink(level, tag, message);
}

int addLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    int id = state().nextId++;
    state().sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sinks.erase(id);
}

void setConsoleLogLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().consoleLevel = level;
}

std::string maskSecret(std::string_view secret) {
    // Nothing of the secret is shown, not even a prefix: only that there was one.
    if (secret.empty()) return "";
    // The same four stars for each length, so the length stays hidden too.
    return "****";
}

// Escapes text onto one line. The three bytes a, newline, b with shown = 2 give 3 bytes "a\n"...
// where the count is of the whole text and the dots mark the cut.
std::string summarizeText(std::string_view text, size_t shown) {
    static const char* hex = "0123456789abcdef";
    std::string out = std::to_string(text.size()) + (text.size() == 1 ? " byte \"" : " bytes \"");
    size_t n = std::min(text.size(), shown);
    for (size_t i = 0; i < n; ++i) {
        // Without the cast, a byte from 0x80 up could be negative and index outside the hex table.
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                // Bytes outside printable ASCII become two hex digits: 0x1B gives \x1b. UTF-8
                // characters are therefore shown byte by byte.
                if (c >= 0x20 && c < 0x7F) {
                    out += static_cast<char>(c);
                } else {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                }
        }
    }
    out += '"';
    if (n < text.size()) out += "...";
    return out;
}

}  // namespace rt
