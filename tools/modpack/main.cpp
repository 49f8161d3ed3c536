// modpack: packs a generated pack ("pack.json" and its files) into a data module.
//   modpack <genDir> <out.mod>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "ContentGenerator.h"
#include "ModuleArchive.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modpack <genDir> <out.mod>\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(argv[1]);
        const auto manifest = contenttools::PackManifest::fromJson(
            contenttools::ContentGenerator::loadJson((dir / "pack.json").string()));
        contenttools::ModuleArchive::write(manifest, dir.string(), argv[2]);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "modpack: error: %s\n", ex.what());
        return 1;
    }
    return 0;
}
