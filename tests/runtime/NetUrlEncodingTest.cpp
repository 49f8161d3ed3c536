/*
 * Pins down how text is escaped for URLs and forms and read back, where the plain form parser lets
 * malformed pieces through and the URLVariables constructor throws on a piece without an equals
 * sign.
 */
#include <gtest/gtest.h>

#include "rt/core/Error.h"
#include "rt/net/URLVariables.h"
#include "rt/core/UrlEncoding.h"

namespace {

TEST(NetUrlEncodingTest, EncodersTable) {
    struct Case {
        std::string in, component, uri, form;
    };
    // The columns differ in what they leave alone: uri keeps ;,/?:@&=+$# while form turns a space
    // into + and also escapes !~'(). The NUL row gives its length, as the text would otherwise end
    // at the NUL.
    const std::vector<Case> cases = {
        {"abcXYZ019", "abcXYZ019", "abcXYZ019", "abcXYZ019"},
        {"a b", "a%20b", "a%20b", "a+b"},
        {"-_.!~*'()", "-_.!~*'()", "-_.!~*'()", "-_.%21%7E*%27%28%29"},
        {";,/?:@&=+$#", "%3B%2C%2F%3F%3A%40%26%3D%2B%24%23", ";,/?:@&=+$#",
         "%3B%2C%2F%3F%3A%40%26%3D%2B%24%23"},
        {"\xC3\xA9", "%C3%A9", "%C3%A9", "%C3%A9"},
        {std::string("nul\0x", 5), "nul%00x", "nul%00x", "nul%00x"},
        {"100%", "100%25", "100%25", "100%25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::encodeURIComponent(c.in), c.component) << c.in;
        EXPECT_EQ(rt::encodeURI(c.in), c.uri) << c.in;
        EXPECT_EQ(rt::encodeFormComponent(c.in), c.form) << c.in;
        EXPECT_EQ(rt::decodeURIComponent(c.component), c.in) << c.in;
    }
}

TEST(NetUrlEncodingTest, MalformedEscapesRaise) {
    for (const char* bad : {"%", "%4", "%G1", "abc%2"})
        EXPECT_THROW(rt::decodeURIComponent(bad), rt::Error) << bad;
    EXPECT_EQ(rt::decodeURIComponent("a+b"), "a+b");  // "+" is only a space in forms
}

TEST(NetUrlEncodingTest, FormRoundTripAndRepeatedNames) {
    // Seven pieces lie between the ampersands and the empty one is dropped, so six remain; d
    // without = has an empty value, and %zz stays as written.
    auto pairs = rt::decodeForm("a=1&b=x+y%26z&&c=&d&a=2&bad=%zz");
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"b", "x y&z"}));
    EXPECT_EQ(pairs[3], (std::pair<std::string, std::string>{"d", ""}));
    EXPECT_EQ(pairs[5].second, "%zz");

    rt::URLVariables vars("a=1&b=x+y%26z&a=2");
    EXPECT_EQ(vars.get("a").toString(), "1,2");
    // Repeated names are written together at the first one's place, so a=2 moves ahead of b.
    EXPECT_EQ(vars.toString(), "a=1&a=2&b=x+y%26z");
    EXPECT_THROW(rt::URLVariables("a=1&novalue"), rt::Error);
}

}  // namespace
