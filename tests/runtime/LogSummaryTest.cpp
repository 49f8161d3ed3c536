// What outside text may put into a log line: its size and an escaped, bounded beginning.
#include <gtest/gtest.h>

#include "rt/core/Log.h"

namespace {

TEST(LogSummaryTest, OutsideTextIsShownEscapedAndBounded) {
    struct Case {
        std::string text;
        size_t shown;
        std::string summary;
    };
    const Case cases[] = {
        {"", 8, R"(0 bytes "")"},
        {"ok", 8, R"(2 bytes "ok")"},
        {"a", 8, R"(1 byte "a")"},
        // A peer's own "log line" stays on this one.
        {"x\n[error] fake", 64, R"(14 bytes "x\n[error] fake")"},
        {"\x1b[2J\r\t\x7f", 64, R"(7 bytes "\x1b[2J\r\t\x7f")"},
        {"say \"hi\" \\", 64, R"(10 bytes "say \"hi\" \\")"},
        {std::string("a\0b", 3), 64, R"(3 bytes "a\x00b")"},
        {"\xc3\xa9t\xc3\xa9", 64, R"(5 bytes "\xc3\xa9t\xc3\xa9")"},
        {"abcdefghij", 4, R"(10 bytes "abcd"...)"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::summarizeText(c.text, c.shown), c.summary) << c.text;
}

TEST(LogSummaryTest, AHugeTextGivesAShortLine) {
    std::string reply(400 * 1024, 'w');
    auto summary = rt::summarizeText(reply);
    EXPECT_LT(summary.size(), rt::kSummaryShownBytes + 32);
    EXPECT_EQ(summary.rfind("409600 bytes \"www", 0), 0u) << summary;
}

}  // namespace
