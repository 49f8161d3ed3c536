/*
 * Checks which addresses openURL hands on and to whom: web addresses go to the browser opener,
 * other schemes to the handler registered for them, and the rest is refused with false. The opener
 * and the handlers are shared by the whole program, so the fixture installs recorders before each
 * test and takes them out afterwards.
 */
#include <gtest/gtest.h>

#include "rt/util/Links.h"

namespace {

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::setURLOpener([this](const std::string& url) {
            opened.push_back("browser:" + url);
            return true;
        });
        rt::registerSchemeHandler("market", [this](const std::string& url) {
            opened.push_back("store:" + url);
            return true;
        });
    }
    // The callbacks hold the fixture's this pointer and would outlive it if they stayed
    // registered.
    void TearDown() override {
        rt::unregisterSchemeHandler("market");
        rt::setURLOpener(nullptr);
    }
    std::vector<std::string> opened;
};

TEST_F(LinksTest, SchemeTable) {
    // Schemes are matched without regard to case, but the receiver gets the address exactly as it
    // was passed in. A web address needs its two slashes and may hold no space or line break, and
    // a scheme may not start with a digit.
    struct Case {
        const char* url;
        bool handedOn;
        const char* via;  // what received it, "" when refused
    };
    const std::vector<Case> cases = {
        {"https://example.org/game?id=3&x=%20", true, "browser:https://example.org/game?id=3&x=%20"},
        {"HTTP://Example.org/", true, "browser:HTTP://Example.org/"},
        {"market://details?id=air.com.example", true, "store:market://details?id=air.com.example"},
        {"MARKET://details?id=x", true, "store:MARKET://details?id=x"},
        {"javascript:alert(1)", false, ""},
        {"file:///etc/passwd", false, ""},
        {"mailto:someone@example.org", false, ""},
        {"amzn://apps/android?p=x", false, ""},
        {"example.org/no-scheme", false, ""},
        {"", false, ""},
        {"https:no-slashes", false, ""},
        {"https://example.org/a b", false, ""},
        {"https://example.org/\n--option", false, ""},
        {"1http://example.org", false, ""},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(rt::openURL(c.url), c.handedOn) << c.url;
        if (*c.via)
            EXPECT_EQ(opened, std::vector<std::string>{c.via}) << c.url;
        else
            EXPECT_TRUE(opened.empty()) << c.url;
    }
}

TEST_F(LinksTest, HandlersCanBeAddedAndRemoved) {
    EXPECT_FALSE(rt::openURL("amzn://apps/android?p=x"));
    rt::registerSchemeHandler("amzn", [this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(rt::openURL("amzn://apps/android?p=x"));
    rt::unregisterSchemeHandler("amzn");
    // The address differs from the earlier one, so a delivery after removal would show up in
    // opened.
    EXPECT_FALSE(rt::openURL("amzn://apps/android?p=y"));
    EXPECT_EQ(opened, std::vector<std::string>{"amzn://apps/android?p=x"});
}

}  // namespace
