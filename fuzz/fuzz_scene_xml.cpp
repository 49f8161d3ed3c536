// The scene XML as "sceneData.xml" may bring it: levels and scenes looked up as the level flow does.
#include <string>

#include "FuzzSupport.h"
#include "core/GameData.h"
#include "rt/xml/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::runtime();
    using wrenfold::core::GameData;
    std::string error;
    auto doc = rt::XmlDocument::parse(fuzzsupport::text(data, size), &error);
    if (!doc || doc->root().name() != "scenes") return 0;
    GameData::replaceXML(doc);
    int levels = GameData::totalScenes();
    for (int i = -1; i <= levels; ++i) {
        auto level = GameData::findLevel(i);
        GameData::findScene(level.attr("scene"));
        GameData::findScene(level.attr("name"));
    }
    for (const auto& scene : doc->root().children("scene"))
        for (const auto& item : scene.children("item")) {
            rt::parseNumber(item.attr("x"));
            rt::parseNumber(item.attr("y"));
        }
    GameData::reset();
    return 0;
}
