// contentgen: draws one pack's pictures or synthesises its sounds from its recipe.
//   contentgen scene <recipe.json> <scenes.xml> <outDir>
//   contentgen audio <recipe.json> <outDir>
//   contentgen menu <recipe.json> <scenes.xml> <genRoot> <outDir> <gameFilesDir>
//   contentgen splash <outDir>
//   contentgen adverts <recipe.json> <outDir>
//   contentgen picker <outDir>
//   contentgen overlay <recipe.json> <outDir>      (an overlay module of the wrapper)
//   contentgen place <recipe.json> <scenes.xml>   (by hand: lays the scene out afresh, rewriting both files)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "AdvertPainter.h"
#include "ContentGenerator.h"
#include "OverlayPainter.h"
#include "SceneLayout.h"
#include "PickerPainter.h"
#include "SplashPainter.h"

int main(int argc, char** argv) {
    using contenttools::ContentGenerator;
    using contenttools::SceneXml;
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        ContentGenerator gen;
        if (mode == "scene" && argc == 5) {
            gen.scenePack(ContentGenerator::loadJson(argv[2]), SceneXml::load(argv[3]), argv[4]);
        } else if (mode == "audio" && argc == 4) {
            gen.audioPack(ContentGenerator::loadJson(argv[2]), argv[3]);
        } else if (mode == "menu" && argc == 7) {
            gen.menuPack(ContentGenerator::loadJson(argv[2]), SceneXml::load(argv[3]), argv[4], argv[5],
                         argv[6]);
        } else if (mode == "place" && argc == 4) {
            // Read keeping the key order of the file, so that the rewritten recipe differs only where it
            // changed.
            std::ifstream in(argv[2], std::ios::binary);
            nlohmann::ordered_json recipe = nlohmann::ordered_json::parse(in, nullptr, false);
            if (recipe.is_discarded()) throw std::runtime_error(std::string(argv[2]) + " is not valid JSON");
            std::ifstream xmlIn(argv[3], std::ios::binary);
            std::ostringstream xmlText;
            xmlText << xmlIn.rdbuf();
            const auto places = contenttools::SceneLayout::place(recipe, SceneXml::parse(xmlText.str()));
            const std::string recipeText = recipe.dump(1) + "\n";
            const std::string moved = contenttools::SceneLayout::moveItems(
                xmlText.str(), recipe["scene"].get<std::string>(), places);
            ContentGenerator::writeFile(argv[2], std::vector<uint8_t>(recipeText.begin(), recipeText.end()));
            ContentGenerator::writeFile(argv[3], std::vector<uint8_t>(moved.begin(), moved.end()));
        } else if (mode == "splash" && argc == 3) {
            contenttools::SplashPainter::write(argv[2]);
        } else if (mode == "adverts" && argc == 4) {
            contenttools::AdvertPainter::write(ContentGenerator::loadJson(argv[2]), argv[3]);
        } else if (mode == "picker" && argc == 3) {
            contenttools::PickerPainter::write(argv[2]);
        } else if (mode == "overlay" && argc == 4) {
            contenttools::OverlayPainter::write(ContentGenerator::loadJson(argv[2]),
                                                std::filesystem::path(argv[2]).parent_path().string(), argv[3]);
        } else {
            std::fprintf(stderr,
                         "usage: contentgen scene <recipe> <scenes.xml> <outDir>\n"
                         "       contentgen audio <recipe> <outDir>\n"
                         "       contentgen menu <recipe> <scenes.xml> <genRoot> <outDir> <gameFilesDir>\n"
                         "       contentgen place <recipe> <scenes.xml>\n"
                         "       contentgen splash <outDir>\n"
                         "       contentgen adverts <recipe> <outDir>\n"
                         "       contentgen picker <outDir>\n"
                         "       contentgen overlay <recipe> <outDir>\n");
            return 2;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "contentgen: error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
