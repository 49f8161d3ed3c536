// contentgen: draws one pack's pictures or synthesises its sounds from its recipe.
//   contentgen scene <recipe.json> <scenes.xml> <outDir>
//   contentgen audio <recipe.json> <outDir>
//   contentgen menu <recipe.json> <scenes.xml> <genRoot> <outDir> <gameFilesDir>
//   contentgen splash <outDir>
#include <cstdio>
#include <exception>
#include <string>

#include "ContentGenerator.h"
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
        } else if (mode == "splash" && argc == 3) {
            contenttools::SplashPainter::write(argv[2]);
        } else {
            std::fprintf(stderr,
                         "usage: contentgen scene <recipe> <scenes.xml> <outDir>\n"
                         "       contentgen audio <recipe> <outDir>\n"
                         "       contentgen menu <recipe> <scenes.xml> <genRoot> <outDir> <gameFilesDir>\n"
                         "       contentgen splash <outDir>\n");
            return 2;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "contentgen: error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
