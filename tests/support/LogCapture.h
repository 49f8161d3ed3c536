// The runtime's log lines of one test, as "tag: message", for as long as the capture lives.
//
//   LogCapture log(rt::LogLevel::Warning);
//   loader->load("missing.png");  runtime.advance(0);
//   EXPECT_TRUE(log.mentions("missing.png"));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rt/core/Log.h"

class LogCapture {
public:
    explicit LogCapture(rt::LogLevel least = rt::LogLevel::Debug) : LogCapture(own_, least) {}
    /// Into a list the test keeps (a fixture's `logLines_`).
    explicit LogCapture(std::vector<std::string>& into, rt::LogLevel least = rt::LogLevel::Debug)
        : lines_(into) {
        sink_ =
            rt::addLogSink([this, least](rt::LogLevel level, std::string_view tag, std::string_view message) {
                if (level >= least) lines_.push_back(std::string(tag) + ": " + std::string(message));
            });
    }
    ~LogCapture() { rt::removeLogSink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string>& lines() { return lines_; }
    bool mentions(std::string_view text) const {
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    void clear() { lines_.clear(); }
    /// Every line, one after another (for a failure's message).
    std::string text() const {
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all;
    }

private:
    std::vector<std::string> own_;
    std::vector<std::string>& lines_;
    int sink_ = 0;
};
