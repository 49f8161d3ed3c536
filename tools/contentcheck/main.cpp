// contentcheck: fails the build when the packs and the scene XML disagree with each other or the inventory.
//   contentcheck <inventory.json> <scenes.xml> <packDir> <stampFile> [<genRoot>]
// With <genRoot>, the generator's measures (<genRoot>/scene<N>/measure.json) are held against the goals too.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "ContentCheck.h"
#include "ContentGenerator.h"
#include "ModuleArchive.h"

namespace {

// Width and height from a PNG's header chunk.
std::optional<std::pair<int, int>> pngSize(const std::vector<uint8_t>& b) {
    // The eight signature bytes are followed by the header chunk's length and type, four bytes
    // each, so the width starts at byte 16 and the height at byte 20. The size test for 24 bytes
    // covers both reads, and data that is shorter or not a PNG gives no size instead of an error.
    static const uint8_t sig[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() < 24 || !std::equal(std::begin(sig), std::end(sig), b.begin())) return std::nullopt;
    // PNG stores its numbers with the highest byte first: 00 00 02 58 reads as 2 * 256 + 88 = 600.
    auto be32 = [&](size_t at) {
        return static_cast<int>(static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 |
                                b[at + 3]);
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace contenttools;
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: contentcheck <inventory.json> <scenes.xml> <packDir> <stampFile> [<genRoot>]\n");
        return 2;
    }
    try {
        const nlohmann::json inventory = ContentGenerator::loadJson(argv[1]);
        std::map<std::string, PackManifest> modules;
        ContentCheck::Sizes sizes;
        for (const nlohmann::json& pack : inventory.value("packs", nlohmann::json::array())) {
            const std::string module = pack.value("module", "");
            const fs::path path = fs::path(argv[3]) / module;
            // A pack that is not there stays out of `modules`, and run() reports it as not
            // produced. The remaining packs are still read, so one run can list all their
            // problems.
            if (!fs::exists(path)) continue;
            // The reference stays valid while later packs are added, because a std::map does not
            // move its elements.
            const PackManifest& m =
                modules.emplace(module, ModuleArchive::readManifest(path.string())).first->second;
            // Sizes serve only the bounds and overlap tests on scene items, so packs without a
            // scene are not unpacked for them.
            if (!pack.contains("scene")) continue;
            for (const PackEntry& e : m.entries) {
                const auto bytes = ModuleArchive::readMember(path.string(), e.file);
                if (const auto size = pngSize(bytes)) sizes[e.name] = *size;
            }
        }
        const SceneXml scenes = SceneXml::load(argv[2]);
        auto problems = ContentCheck(inventory).run(scenes, modules, sizes);
        if (argc == 6) {
            std::map<std::string, SceneMeasure> measures;
            for (const SceneEntry& scene : scenes.scenes()) {
                const fs::path path = fs::path(argv[5]) / ("scene" + scene.name) / "measure.json";
                // A scene without a measure file is left out here, and checkMeasures() reports it
                // if a level uses it.
                if (fs::exists(path))
                    measures.emplace(scene.name,
                                     SceneMeasure::fromJson(ContentGenerator::loadJson(path.string())));
            }
            for (std::string& p : ContentCheck(inventory).checkMeasures(scenes, measures))
                problems.push_back(std::move(p));
        }
        for (const std::string& p : problems) std::fprintf(stderr, "contentcheck: error: %s\n", p.c_str());
        if (!problems.empty()) {
            std::fprintf(stderr, "contentcheck: %zu problem(s) in the content\n", problems.size());
            // A stamp left by an earlier good run must not outlive a failed check. Removing one
            // that does not exist is no error.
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
