/*
 * Keeps one scene document in class-wide state, parsed from the compiled-in text on first need,
 * and finds levels and scenes by walking it. replaceXML swaps the document for later counts and
 * lookups, while reset makes the next request parse the built-in text again.
 */
#include "core/GameData.h"

#include <cmath>

#include "EmbeddedContent.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"

namespace wrenfold::core {

namespace {

std::shared_ptr<rt::XmlDocument>& current() {
    static rt::ClassState<std::shared_ptr<rt::XmlDocument>> doc;
    return *doc;
}

}  // namespace

std::shared_ptr<rt::XmlDocument> GameData::xml() {
    auto& doc = current();
    if (!doc) {
        std::string error;
        doc = rt::XmlDocument::parse(embedded::sceneXml(), &error);
        // A text that parses but has another root is rejected too. The empty fallback is kept, so
        // the error is logged once and totalScenes gives 0.
        if (!doc || doc->root().name() != "scenes") {
            rt::logError("GameData", "the built-in scene XML cannot be read (" + error + "); no levels");
            doc = rt::XmlDocument::parse("<scenes/>");
        }
    }
    return doc;
}

void GameData::replaceXML(const std::shared_ptr<rt::XmlDocument>& doc) {
    if (doc) current() = doc;
}

int GameData::totalScenes() {
    return static_cast<int>(xml()->root().child("levelOrder").children("level").size());
}

rt::XmlNode GameData::findLevel(double num) {
    if (!std::isfinite(num)) return {};
    // The comparison is numeric and the first match wins, so an id of "3.0" would answer for 3.
    for (const auto& level : xml()->root().child("levelOrder").children("level"))
        if (rt::parseNumber(level.attr("id")) == num) return level;
    return {};
}

rt::XmlNode GameData::findScene(const std::string& name) {
    for (const auto& scene : xml()->root().children("scene"))
        if (scene.attr("name") == name) return scene;
    return {};
}

void GameData::reset() { current() = nullptr; }

}  // namespace wrenfold::core
