// Scripts that play the shipped levels as a player does: menus clicked at their items' positions,
// every object of a scene tapped at its scene-XML position. Lines as the program's --script reads.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace levelscript {

inline const std::filesystem::path kGenerated = std::filesystem::path(APP_DIR).parent_path() / "content" / "gen";
inline const std::filesystem::path kScenes =
    std::filesystem::path(WRAPPER_CONTENT_DIR).parent_path() / "scenes" / "scenes.xml";

// Width and height of a PNG file, from its header.
inline std::pair<int, int> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {0};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto word = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    return {word(16), word(20)};
}

// One tap on the middle of every object of the scene that can be asked for.
inline std::vector<std::string> tapEveryObject(int scene) {
    std::ifstream packFile(kGenerated / ("scene" + std::to_string(scene)) / "pack.json");
    auto pack = nlohmann::json::parse(packFile, nullptr, false);
    std::map<std::string, std::string> files;
    for (const auto& e : pack["entries"]) files[e["name"].get<std::string>()] = e["file"].get<std::string>();
    pugi::xml_document doc;
    doc.load_file(kScenes.c_str());
    std::vector<std::string> lines;
    for (auto item : doc.child("scenes").find_child_by_attribute("scene", "name", std::to_string(scene).c_str())
                         .children("item")) {
        std::string type = item.attribute("type").value();
        if (type != "normal" && type != "feature" && type != "always") continue;
        auto file = files.find(item.attribute("source").value());
        if (file == files.end()) continue;
        auto [w, h] = pngSize(kGenerated / ("scene" + std::to_string(scene)) / file->second);
        lines.push_back("click " + std::to_string(static_cast<int>(item.attribute("x").as_double() + w / 2.0)) + " " +
                        std::to_string(static_cast<int>(item.attribute("y").as_double() + h / 2.0)));
        lines.push_back("wait 50");
    }
    return lines;
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// From the title menu into level 0 of a play mode (its button's y on the mode menu).
inline std::vector<std::string> intoFirstLevel(int modeButtonY) {
    return {"wait 7000", "click 300 470", "wait 1500", "click 300 " + std::to_string(modeButtonY), "wait 1500",
            "click 110 270", "wait 3000"};
}

// Where the Close button of the desktop's testing message sits (the panel along the top).
inline const std::string kCloseMessage = "click 300 208";

// The game's level adverts come at the end of every third level (showLevelAds on, showAdRate unset).
inline bool levelEndsWithAdvert(int scene) { return (scene + 1) % 3 == 0; }

// A level from its start to the next: the story's Start (elsewhere a tap the round forgives), the
// round, the bonus round, the count of the time left into points, the Close of each testing message
// that the level's end brings up on the desktop (each takes every tap until closed, one after
// another: the advert's, where there is one, then the achievement's), and the tap that goes on.
inline std::vector<std::string> playLevel(int scene) {
    std::vector<std::string> lines = {"wait 2000", "click 300 556", "wait 2500"};
    append(lines, tapEveryObject(scene));
    append(lines, {"wait 3000", "click 300 780", "wait 1500"});
    append(lines, tapEveryObject(scene));
    append(lines, {"wait 6000", kCloseMessage, "wait 300"});
    if (levelEndsWithAdvert(scene)) append(lines, {kCloseMessage, "wait 300"});
    append(lines, {"click 300 780", "wait 3000"});
    return lines;
}

}  // namespace levelscript
