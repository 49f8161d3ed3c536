// Descriptor settings, sub-settings, game variables and placeholder replacement.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Fixtures.h"
#include "LogCapture.h"
#include "TempDir.h"

#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/GameConfig.h"

using brindlecove::zkgamewrapper::ALSettings;
using brindlecove::zkgamewrapper::GameConfig;

namespace {

// Wraps the given text elements in a whole descriptor whose own elements carry the prefix "d"; a
// second namespace, "x", is declared for attributes. The texts go in as they are, so each must be
// well-formed XML by itself, or the load fails for a reason the test did not intend. The id and
// render mode are fixed, and the first test compares against them.
std::string descriptor(const std::string& texts) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<d:application xmlns:d=\"urn:test:descriptor\" xmlns:x=\"urn:test:other\">\n"
           "  <d:id>com.brindlecove.sample</d:id>\n"
           "  <d:initialWindow><d:renderMode>direct</d:renderMode></d:initialWindow>\n"
           "  <d:description>" +
           texts + "</d:description>\n</d:application>\n";
}

// The fixture resets nothing between tests, and settings and variables are reached through static
// calls, so each test has to load or set what it reads.
class SettingsTest : public ::testing::Test {};

TEST_F(SettingsTest, DescriptorIsReadByLocalNamesWithLaterKeysWinning) {
    // Two elements name "ctx": one with prefixes, one with none at all. The second wins, which
    // shows both that the prefix does not matter and that the later value replaces the earlier.
    // Its surrounding line breaks and blanks are dropped.
    ASSERT_TRUE(
        ALSettings::loadXML(descriptor("<d:text xml:lang=\"ctx\">amazon</d:text>"
                                       "<d:text x:lang=\"adm\">  </d:text>"
                                       "<text lang=\"ctx\">\n  googleplay \n</text>"
                                       "<d:text>orphan</d:text>"
                                       "<d:other xml:lang=\"zzz\">ignored</d:other>")));
    EXPECT_EQ(ALSettings::applicationId(), "com.brindlecove.sample");
    EXPECT_EQ(ALSettings::renderMode(), "direct");
    EXPECT_EQ(ALSettings::getSetting("ctx"), "googleplay");
    // Present with empty text still switches its feature on.
    EXPECT_EQ(ALSettings::getSetting("adm"), "");
    EXPECT_TRUE(ALSettings::has("adm"));
    // A text element without a language attribute is kept under the empty key.
    EXPECT_EQ(ALSettings::getSetting(""), "orphan");
    // The element is not called "text", so its attribute makes no key.
    EXPECT_FALSE(ALSettings::has("zzz"));
    EXPECT_FALSE(ALSettings::has("CTX"));
}

TEST_F(SettingsTest, BrokenOrBareDescriptorsGiveNoSettings) {
    // Loading a good descriptor first makes the later checks meaningful: the failed load has to
    // clear "ctx", not merely add nothing.
    ALSettings::loadXML(descriptor("<d:text xml:lang=\"ctx\">nook</d:text>"));
    EXPECT_FALSE(ALSettings::loadXML("<application><id>x</id><description>"));
    EXPECT_TRUE(ALSettings::settings().empty());
    // An empty root element is valid XML, so the load succeeds although there is nothing to read;
    // absent values come back as empty strings.
    ASSERT_TRUE(ALSettings::loadXML("<application/>"));
    EXPECT_TRUE(ALSettings::settings().empty());
    EXPECT_EQ(ALSettings::applicationId(), "");
    EXPECT_EQ(ALSettings::renderMode(), "");
}

TEST_F(SettingsTest, ABrokenDescriptorFileGivesNoSettingsAndSaysSo) {
    TempDir folder;
    std::ofstream(folder / "fine.xml") << descriptor("<d:text xml:lang=\"ctx\">amazon</d:text>");
    for (const auto& file : fixtureFiles("broken-xml")) {
        SCOPED_TRACE(file.filename().string());
        // A new capture for each file, so that a message from an earlier file cannot satisfy the
        // check for this one.
        LogCapture log;
        // Refilled in every round, as the failed load of the previous round left the settings
        // empty.
        ASSERT_TRUE(ALSettings::loadFile(folder / "fine.xml"));
        EXPECT_FALSE(ALSettings::loadFile(file.string()));
        EXPECT_TRUE(ALSettings::settings().empty());
        EXPECT_TRUE(log.mentions("not valid XML"));
    }
}

TEST_F(SettingsTest, ADescriptorThatIsNoPlainSmallFileIsNotReadAndSaysWhy) {
    TempDir folder;
    const auto& dir = folder.path();
    // Larger than any descriptor, made without writing it (a sparse file).
    std::ofstream(dir / "huge.xml").close();
    // One byte over the limit, the smallest size that has to be refused.
    std::filesystem::resize_file(dir / "huge.xml", ALSettings::kMaxDescriptorBytes + 1);
    std::ofstream(dir / "fine.xml") << descriptor("<d:text xml:lang=\"ctx\">amazon</d:text>");
    struct Case {
        std::string path;
        const char* said;
    } cases[] = {
        {"/dev/zero", "not a plain file"},  // endless
        {(dir / "huge.xml").string(), "over the limit"},
        {dir.string(), "not a plain file"},
    };
    // Each round loads the good file first, so the empty settings afterwards come from the refused
    // load. The captured log then has to name the reason that belongs to this path.
    for (const auto& c : cases) {
        LogCapture log;
        ASSERT_TRUE(ALSettings::loadFile((dir / "fine.xml").string()));
        EXPECT_FALSE(ALSettings::loadFile(c.path)) << c.path;
        EXPECT_TRUE(ALSettings::settings().empty()) << c.path;
        EXPECT_TRUE(log.mentions(c.said)) << c.path;
    }
}

// A sub-setting value is a list of items split at ";", each a name and a value split at ",". The
// expected result separates an empty value ("id," gives "") from no value at all ("id" gives
// nothing).
TEST_F(SettingsTest, SubSettings) {
    struct Case {
        const char* value;
        const char* name;
        std::optional<std::string> expected;
    };
    // The lookup stops at the first item whose name matches. In ",empty;x" the first item has the
    // empty name and the value "empty"; in ";,empty" the first item is empty and has no value, so
    // the second is not reached.
    const Case cases[] = {
        {"id,abc;location,topLeft;timer,5000", "location", "topLeft"},
        {"id,abc;location,topLeft", "timer", std::nullopt},
        {"id;location,x", "id", std::nullopt},   // the name without "," gives nothing
        {"id,a,b,c", "id", "a"},                 // fields after the second are ignored
        {"id,first;id,second", "id", "first"},   // the first item of that name counts
        {"id;id,second", "id", std::nullopt},    // ... even when it has no value
        {"a,1; id,spaced", "id", std::nullopt},  // no trimming
        {"Id,upper", "id", std::nullopt},        // case-sensitive
        {"id,", "id", ""},
        {"", "", std::nullopt},
        {",empty;x", "", "empty"},
        {";,empty", "", std::nullopt},  // the empty first item already carries the empty name
    };
    for (const auto& c : cases) {
        ALSettings::loadXML(descriptor(std::string("<d:text xml:lang=\"lts\">") + c.value + "</d:text>"));
        EXPECT_EQ(ALSettings::getSubSetting("lts", c.name), c.expected) << c.value << " / " << c.name;
    }
    // A setting that is absent altogether gives nothing, just like an absent item.
    EXPECT_EQ(ALSettings::getSubSetting("missing", "id"), std::nullopt);
}

TEST_F(SettingsTest, GameVariablesSplitOnBarOrSemicolon) {
    using Items = std::vector<GameConfig::Item>;
    struct Case {
        const char* value;
        Items expected;
    };
    const Case cases[] = {
        {"a,1|b,2", {{"a", "1"}, {"b", "2"}}},
        {"a,1;b,2", {{"a", "1"}, {"b", "2"}}},
        // With both characters only "|" separates; ";" stays inside the values.
        {"a,1;x|b,2;y", {{"a", "1;x"}, {"b", "2;y"}}},
        {"a,1,ignored", {{"a", "1"}}},
        {"flag", {{"flag", std::nullopt}}},
        {"a,", {{"a", ""}}},
        {"", {{"", std::nullopt}}},
    };
    for (const auto& c : cases) EXPECT_EQ(GameConfig::parseVariables(c.value), c.expected) << c.value;

    // The loader reports through the callback item by item, before any later item replaces an
    // earlier one, so both values of showQuitButtons appear in the lines while just the last one
    // is kept.
    std::vector<std::string> lines;
    GameConfig::loadFromSetting("showQuitButtons,false|showQuitButtons,true|flag",
                                [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(GameConfig::get("showQuitButtons"), "true");  // a later item replaces an earlier one
    // An item without a comma is stored without a value, and the log writes that as "null".
    EXPECT_EQ(GameConfig::get("flag"), std::nullopt);
    EXPECT_EQ(lines, (std::vector<std::string>{"Found var values",
                                               "Adding variable:showQuitButtons with value:false",
                                               "Adding variable:showQuitButtons with value:true",
                                               "Adding variable:flag with value:null"}));
}

TEST_F(SettingsTest, ReplaceTextFillsPlaceholders) {
    GameConfig::set("name", "Ada");
    // A variable with the empty name, which is what "{}" looks up.
    GameConfig::set("", "EMPTY");
    GameConfig::set("greet", "hi {name}");
    GameConfig::set("unset", std::nullopt);
    struct Case {
        const char* text;
        const char* expected;
    };
    // A name runs from "{" to the next "}", so "{a{name}} rest" looks up "a{name", finds nothing,
    // and leaves the second brace in "null} rest". Inserted text is expanded too: "{greet}"
    // becomes "hi {name}" and then "hi Ada".
    const Case cases[] = {
        {"no placeholder", "no placeholder"},
        {"open { but no close", "open { but no close"},
        {"{name} and {name}", "Ada and Ada"},
        {"} before {name}", "} before Ada"},
        {"{}", "EMPTY"},
        {"{missing}!", "null!"},
        {"{unset}", "null"},
        {"{a{name}} rest", "null} rest"},  // the name is "a{name"
        {"{greet}, {name}", "hi Ada, Ada"},
        {"{name", "{name"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameConfig::replaceText(c.text), c.expected) << c.text;
}

TEST_F(SettingsTest, ReplaceTextEndsOnVariablesThatLeadBackToThemselves) {
    // The cycles grow differently. "self" gains one character a round and "twice" doubles its
    // placeholders, while "ping" and "pong" swap without growing, so a limit on length alone would
    // not end that pair.
    GameConfig::set("self", "x{self}");
    GameConfig::set("twice", "{twice}{twice}");
    GameConfig::set("ping", "{pong}");
    GameConfig::set("pong", "{ping}");
    for (const char* text : {"{self}", "{twice}", "{ping}", "a {ping} b {self}"}) {
        auto out = GameConfig::replaceText(text);
        // The bound leaves room for the last insertion to pass the limit. The brace checked next
        // shows that expansion was cut off with a placeholder still in the text.
        EXPECT_LE(out.size(), 2 * GameConfig::kMaxLength + 16) << text;
        EXPECT_NE(out.find('{'), std::string::npos) << text;
    }
    // Text without a cycle around a cyclic one still expands as far as it can.
    EXPECT_EQ(GameConfig::replaceText("{self}").substr(0, 3), "xxx");
}

}  // namespace
