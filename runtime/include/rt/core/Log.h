// The one log facility of the runtime: levels and tags, with a replaceable sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

/// How many bytes of outside text a log line shows by default.
inline constexpr size_t kSummaryShownBytes = 64;

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// Writes a line to the log. Callers never pass secrets; `maskSecret` helps where a value must be named.
///   rt::log(rt::LogLevel::Warning, "assets", "pack failed to load: " + path);
void log(LogLevel level, std::string_view tag, std::string_view message);
inline void logInfo(std::string_view tag, std::string_view message) { log(LogLevel::Info, tag, message); }
inline void logWarning(std::string_view tag, std::string_view message) { log(LogLevel::Warning, tag, message); }
inline void logError(std::string_view tag, std::string_view message) { log(LogLevel::Error, tag, message); }
inline void logDebug(std::string_view tag, std::string_view message) { log(LogLevel::Debug, tag, message); }

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

/// Adds a sink that receives every line; returns its id for `removeLogSink`.
int addLogSink(LogSink sink);
void removeLogSink(int id);
/// Lines below this level are not written to standard error (sinks still get them).
void setConsoleLogLevel(LogLevel level);

/// "abcd…" style mask that keeps at most the first four characters of a secret.
std::string maskSecret(std::string_view secret);

/// What text from outside (a reply, a downloaded file, a script line) may put into a log line: its
/// size and its first `shown` bytes with everything but printable ASCII escaped, so a peer can neither
/// flood the log nor write lines of its own into it.
///   rt::logInfo("ads", "weights: " + rt::summarizeText(reply));   // 409600 bytes "{\"a\":1\n..."...
std::string summarizeText(std::string_view text, size_t shown = kSummaryShownBytes);

}  // namespace rt
