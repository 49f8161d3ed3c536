// The configuration and scene XML compiled into the module hold what start-up relies on.
#include <gtest/gtest.h>

#include "EmbeddedContent.h"
#include "GameFixture.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/xml/Xml.h"

namespace {

using wrenfold::core::DataXML;
using wrenfold::core::GameState;

using EmbeddedContent = gametest::GameFixture;

// Compares configuration attributes as text, so "600" and "false" are strings here and no
// conversion is involved. A failing row prints its element name.
TEST_F(EmbeddedContent, TheConfigurationNamesThisGame) {
    struct Case {
        const char* element;
        const char* attribute;
        const char* value;
    } cases[] = {
        {"gameName", "name", "larkspurquest"},   {"gameSize", "nativeWidth", "600"},
        {"gameSize", "nativeHeight", "1024"},    {"skipPreloader", "autoSkip", "apiBased"},
        {"useExternalAssets", "value", "false"}, {"useExternalAssets", "xmlPath", "assets.xml"},
        {"swfTracking", "enabled", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataXML::getConfig(c.element).attr(c.attribute), c.value) << c.element;
    // The two identifiers are checked by length, so their values are not repeated here.
    EXPECT_EQ(DataXML::getConfig("swfTracking").attr("id").size(), 16u);
    EXPECT_EQ(DataXML::getConfig("swfTracking").attr("apiKey").size(), 30u);
    EXPECT_FALSE(DataXML::getConfig("gameDataService").attr("baseUrl").empty());

    // Set inside the loop, because a configuration without a preloader menu would otherwise skip
    // the checks in it and pass.
    bool preloader = false;
    for (const auto& menu : DataXML::root().children("menu")) {
        if (menu.attr("id") != "preloader") continue;
        preloader = true;
        auto items = menu.children("item");
        // An assertion that stops the test, since items[0] is read next.
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(items[0].attr("src"), "preloader.jpg") << "the first picture";
        // The type and the variable must belong to the same item; a bar bound to another variable
        // does not count.
        bool bar = false;
        for (const auto& item : items)
            bar |= item.attr("type") == "bar" && item.attr("varName") == "loadingPercent";
        EXPECT_TRUE(bar);
    }
    EXPECT_TRUE(preloader);
}

TEST_F(EmbeddedContent, GameVariablesConvertAsDeclared) {
    // Applies the preset variables one by one, so the checks below see what setFromConfig made of
    // the declared text. ".6" has to survive as written, not come back as "0.6".
    for (const auto& var : DataXML::presetGameVars().children("gameVar"))
        GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));
    EXPECT_EQ(GameState::get("hintsLeft").toNumber(), 3);
    EXPECT_EQ(GameState::getText("musicVolume"), ".6") << "a text variable keeps the text";
    EXPECT_EQ(GameState::getText("showLevelAds"), "true");
    EXPECT_EQ(GameState::getText("font1"), "Trajan Pro");
    // Covers scene0text to scene19text; a gap in the numbering reads as empty text and is reported
    // with its number.
    for (int n = 0; n < 20; ++n)
        EXPECT_FALSE(GameState::getText("scene" + std::to_string(n) + "text").empty()) << n;
}

TEST_F(EmbeddedContent, TheSceneXmlParses) {
    std::string error;
    // The parser's message goes into error and is printed when no document comes back, before
    // root() is touched.
    auto doc = rt::XmlDocument::parse(wrenfold::embedded::sceneXml(), &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->root().name(), "scenes");
}

}  // namespace
