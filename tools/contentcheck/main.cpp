// contentcheck: fails the build when the packs and the scene XML disagree with each other or the inventory.
//   contentcheck <inventory.json> <scenes.xml> <packDir> <stampFile>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>

#include "ContentCheck.h"
#include "ContentGenerator.h"
#include "ModuleArchive.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace contenttools;
    if (argc != 5) {
        std::fprintf(stderr, "usage: contentcheck <inventory.json> <scenes.xml> <packDir> <stampFile>\n");
        return 2;
    }
    try {
        const nlohmann::json inventory = ContentGenerator::loadJson(argv[1]);
        std::map<std::string, PackManifest> modules;
        for (const nlohmann::json& pack : inventory.value("packs", nlohmann::json::array())) {
            const std::string module = pack.value("module", "");
            const fs::path path = fs::path(argv[3]) / module;
            if (fs::exists(path)) modules.emplace(module, ModuleArchive::readManifest(path.string()));
        }
        const auto problems = ContentCheck(inventory).run(SceneXml::load(argv[2]), modules);
        for (const std::string& p : problems) std::fprintf(stderr, "contentcheck: error: %s\n", p.c_str());
        if (!problems.empty()) {
            std::fprintf(stderr, "contentcheck: %zu problem(s) in the content\n", problems.size());
            fs::remove(argv[4]);
            return 1;
        }
        std::ofstream(argv[4]) << "ok\n";
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "contentcheck: error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
