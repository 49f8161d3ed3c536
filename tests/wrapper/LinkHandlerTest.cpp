// Links split at their first "://" and opened by the store context's handler: statistic, own
// scheme, the system opener and the schemes it accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "TestRuntime.h"
#include "apis/ZKGameDataAPI.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"
#include "rt/util/Links.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"
#include "zkgamewrapper/urlHandlers/SystemOpener.h"

using namespace brindlecove::zkgamewrapper;
using brindlecove::apis::ZKGameDataAPI;
using urlHandlers::SimpleURL;
using urlHandlers::SystemOpener;

namespace {

TEST(SimpleURLTest, SplitsAtTheFirstSeparatorAndRebuildsTheSameText) {
    struct Case {
        const char* text;
        std::optional<std::string> protocol;
        const char* rest;
    };
    // A text without the separator has no protocol at all, while "://x" has an empty one. The two
    // must stay apart, because toString() puts "://" back only when a protocol is present. The
    // second row holds two separators: the cut falls after "https" and the market link stays
    // untouched inside rest.
    const Case cases[] = {
        {"https://example.org/a?b=c", "https", "example.org/a?b=c"},
        {"https://r.example/?to=market://details?id=x", "https", "r.example/?to=market://details?id=x"},
        {"com.brindlecove.other", std::nullopt, "com.brindlecove.other"},
        {"", std::nullopt, ""},
        {"://x", "", "x"},
        {"NABIDETAILS:// spaced ", "NABIDETAILS", " spaced "},
        {"a:/b", std::nullopt, "a:/b"},
    };
    for (const auto& c : cases) {
        auto url = SimpleURL::parseString(c.text);
        EXPECT_EQ(url.protocol, c.protocol) << c.text;
        EXPECT_EQ(url.rest, c.rest) << c.text;
        // The round trip matters because handlers pass the rebuilt text on, so spaces and letter
        // case have to survive as well.
        EXPECT_EQ(url.toString(), c.text);
    }
    // Built by hand, an empty rest still keeps its separator, and a null protocol adds nothing in
    // front.
    EXPECT_EQ(SimpleURL(std::nullopt, "x").toString(), "x");
    EXPECT_EQ(SimpleURL("p", "").toString(), "p://");
}

// Records what leaves the wrapper. The general opener and the scheme handlers write to one list,
// opened_, so a test sees a link whichever of the two routes it took, and debug_ collects the log
// lines.
class LinkHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ALSettings::loadXML(
            "<application><id>com.brindlecove.sample</id><description></description></application>");
        rt::setURLOpener([this](const std::string& url) {
            opened_.push_back(url);
            return true;
        });
        // Schemes the platform would open: the opener must still keep to the stores' schemes.
        for (const char* scheme : {"market", "nabidetails", "file", "javascript", "intent"}) {
            // Without these handlers a refused "javascript" or "file" link would leave opened_
            // empty simply because nobody took it. With them, an empty list shows that the wrapper
            // itself held the link back.
            rt::registerSchemeHandler(scheme, [this](const std::string& url) {
                opened_.push_back(url);
                return true;
            });
        }
        sink_ = DebugLog::setSink([this](const std::string& line) { debug_.push_back(line); });
    }
    // The opener, the scheme handlers and the log sink all capture this fixture, and they are
    // registered outside it, so they have to go before it is destroyed.
    void TearDown() override {
        DebugLog::removeSink(sink_);
        rt::setURLOpener({});
        for (const char* scheme : {"market", "nabidetails", "file", "javascript", "intent"})
            rt::unregisterSchemeHandler(scheme);
        // Tests install different sets of these extensions, so the same three ids are taken out
        // whether or not the test that just ran had installed them.
        for (const char* id : {"com.calvex.wrappertools", "com.brindlecove.android", "com.nook.shop"})
            rt::ExtensionRegistry::unregister(id);
    }
    // Counts over the whole request log, so a caller compares the value before and after a link
    // instead of expecting an absolute number.
    int linkStats() const {
        int n = 0;
        for (const auto& r : ZKGameDataAPI::requests())
            if (r.find("&stat=6") != std::string::npos) ++n;
        return n;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    rt::test::TestRuntime runtime_;
    std::vector<std::string> opened_, debug_;
    int sink_ = 0;
};

// Every row is checked at three exits: the system opener, the native extensions and the
// statistics. A link that takes the right exit but also leaks through another one fails.
TEST_F(LinkHandlerTest, EachContextsHandlerKeepsItsStoreLinkRules) {
    struct Case {
        const char* ctx;
        const char* link;
        const char* system;  // what the system receives, or null
        const char* native;  // "extension id/function(argument)", or null
        bool stat;
    };
    const Case cases[] = {
        {"googleplay", "https://play.example/x?id=a://b", "https://play.example/x?id=a://b", nullptr, true},
        {"googleplay", "market://details?id=a", "market://details?id=a", nullptr, true},
        {"googleplay", "com.brindlecove.other", nullptr, nullptr, true},
        {"googleplay", "", nullptr, nullptr, true},
        {"googleplay", "file:///etc/passwd", nullptr, nullptr, true},
        {"googleplay", "javascript://alert(1)", nullptr, nullptr, true},
        {"desktop", "intent://x#Intent;end", nullptr, nullptr, true},
        {"nook", "nookdetails://2940043", nullptr, "com.nook.shop/showDetails(2940043)", true},
        {"nook", "nookdetails://", nullptr, "com.nook.shop/showDetails()", true},
        {"nook", "https://shop.example/a", "https://shop.example/a", nullptr, true},
        {"nabi", "nabidetails://com.a", nullptr, "com.calvex.wrappertools/launchNabiStore(com.a)", true},
        {"nabi", "nabidetails://", nullptr, "com.calvex.wrappertools/launchNabiStore()", true},
        {"nabi", "NABIDETAILS://com.a", "NABIDETAILS://com.a", nullptr, true},
        {"snappcloud", "appplace://com.a", nullptr,
         "com.brindlecove.android/launchViewIntent(appplace://com.a)", false},
        {"snappcloud", "http://s.example/", "http://s.example/", nullptr, false},
        {"ios", "something://anything", nullptr, nullptr, false},
        {"ios", "https://apps.example/id1", "https://apps.example/id1", nullptr, false},
    };
    ZKGameDataAPI::init("com.brindlecove.sample", "device", "x");
    std::map<std::string, std::shared_ptr<rt::ScriptedProvider>> natives;
    for (const char* id : {"com.calvex.wrappertools", "com.brindlecove.android", "com.nook.shop"})
        natives[id] = rt::ScriptedProvider::install(id);
    // How many calls of each extension have been handed out already; a new id starts at 0 through
    // the map's default value.
    std::map<std::string, size_t> seen;
    // Returns only the calls made since it was last asked. The first nook row finds one call with
    // seen at 0 and moves it to 1, so the later "https" row of the same store gets an empty list.
    // It must therefore run once per row, even where no native call is expected.
    auto newNativeCalls = [&] {
        std::vector<std::string> calls;
        for (auto& [id, provider] : natives) {
            for (size_t i = seen[id]; i < provider->calls().size(); ++i) {
                auto& call = provider->calls()[i];
                calls.push_back(id + "/" + call.name + "(" + call.args.at(0).toString() + ")");
            }
            seen[id] = provider->calls().size();
        }
        return calls;
    };
    for (const auto& c : cases) {
        opened_.clear();
        auto statsBefore = linkStats();

        auto ctx = AppContext::fromSetting(c.ctx);
        ctx->urlHandler->handleURL(SimpleURL::parseString(c.link));

        // A null expectation becomes an empty list, so one comparison catches a missing link, a
        // wrong one and one too many.
        std::vector<std::string> system =
            c.system ? std::vector<std::string>{c.system} : std::vector<std::string>{};
        EXPECT_EQ(opened_, system) << c.ctx << " " << c.link;
        auto calls = newNativeCalls();
        std::vector<std::string> native =
            c.native ? std::vector<std::string>{c.native} : std::vector<std::string>{};
        EXPECT_EQ(calls, native) << c.ctx << " " << c.link;
        EXPECT_EQ(linkStats() - statsBefore, c.stat ? 1 : 0) << c.ctx << " " << c.link;
        if (c.stat) {
            std::string rest = SimpleURL::parseString(c.link).rest;
            std::string tail = rest.empty() ? "&stat=6" : "&stat=6&data=" + rt::encodeURIComponent(rest);
            EXPECT_TRUE(ZKGameDataAPI::requests().back().ends_with(tail)) << ZKGameDataAPI::requests().back();
        }
    }
}

TEST_F(LinkHandlerTest, NativeStoreCallsThatFailOrAreMissingOpenNothingAndLogTheirLines) {
    auto tools = rt::ScriptedProvider::install("com.calvex.wrappertools");
    // The extension is present but its call fails. The handler has to swallow that, and the count
    // below shows that the call was attempted once and not repeated.
    tools->fail("launchNabiStore", "no store");
    auto nabi = AppContext::fromSetting("nabi");
    EXPECT_NO_THROW(nabi->urlHandler->handleURL(SimpleURL::parseString("nabidetails://com.a")));
    EXPECT_EQ(tools->count("launchNabiStore"), 1);
    EXPECT_NE(std::find(debug_.begin(), debug_.end(), "opening package:com.a"), debug_.end());

    // No statistics service yet and no extensions at all: still nothing thrown, nothing opened.
    auto snapp = AppContext::fromSetting("snappcloud");
    EXPECT_NO_THROW(snapp->urlHandler->handleURL(SimpleURL::parseString("appplace://com.b")));
    // This handler logs the complete link, whereas the nabi one above logs only the part after the
    // separator.
    EXPECT_NE(std::find(debug_.begin(), debug_.end(), "appplace://com.b"), debug_.end());
    auto nook = AppContext::fromSetting("nook");
    EXPECT_NO_THROW(nook->urlHandler->handleURL(SimpleURL::parseString("nookdetails://1")));
    // Covers the three links together: a failed or absent extension must not fall back to the
    // system opener.
    EXPECT_TRUE(opened_.empty());
}

TEST(SystemOpenerTest, EveryStoreLinkThatTheWrapperShipsOrBuildsHasAKnownScheme) {
    rt::test::TestRuntime runtime;
    pugi::xml_document doc;
    // The test stops here if the file can't be read, since the loops below would have nothing to
    // check.
    ASSERT_TRUE(doc.load_file((std::string(WRAPPER_CONTENT_DIR) + "/directLinks.xml").c_str()));
    int links = 0;
    for (auto section : doc.document_element().children())
        for (auto link : section.children("link")) {
            // Counted so that a file without links, or with renamed elements, fails instead of
            // passing with no checks made.
            ++links;
            EXPECT_TRUE(SystemOpener::knowsScheme(link.attribute("uri").value()))
                << link.attribute("uri").value();
        }
    EXPECT_GT(links, 0);
    // These contexts build a link by putting a package id behind their default link, so the joined
    // text is what has to pass.
    for (const char* ctx : {"amazon", "googleplay", "meep", "opera", "synapsy", "samsung", "desktop"}) {
        auto c = AppContext::fromSetting(ctx);
        EXPECT_TRUE(SystemOpener::knowsScheme(c->defaultDirectLink + "com.a")) << ctx;
    }
    // Text with no scheme, such as a plain path or the empty string, is refused just like a scheme
    // outside the list.
    for (const char* refused :
         {"file:///x", "data:text/html,x", "ftp://h/x", "/etc/passwd", "", "mailto:a@b"})
        EXPECT_FALSE(SystemOpener::knowsScheme(refused)) << refused;
}

TEST(AppContextReferrerTest, JoinsWithAQuestionMarkOnlyWhenTheLinkHasNoQuery) {
    ALSettings::loadXML(
        "<application><id>com.brindlecove.sample</id><description></description></application>");
    const std::pair<const char*, const char*> cases[] = {
        {"https://play.example/details?id=a",
         "https://play.example/details?id=a&referrer=utm_source%3Dcom.brindlecove.sample"},
        {"samsungapps://ProductDetail/air.com.a",
         "samsungapps://ProductDetail/air.com.a?referrer=utm_source%3Dcom.brindlecove.sample"},
        {"https://dl.example/apk/com.a",
         "https://dl.example/apk/com.a?referrer=utm_source%3Dcom.brindlecove.sample"},
    };
    // The first link already has a "?", so the referrer follows an "&"; the other two have none
    // and get the "?" themselves. The "=" inside the value is written as %3D, which keeps
    // "utm_source=..." a single parameter value. The id in it comes from the settings loaded
    // above.
    for (const auto& [link, expected] : cases) EXPECT_EQ(AppContext::appendReferrer(link), expected);
}

}  // namespace
