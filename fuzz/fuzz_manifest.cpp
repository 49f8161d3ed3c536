// Data modules from outside. The first byte picks what the rest is: a whole module file, the manifest
// of a well-formed archive, or the picture inside one (so the fuzzer reaches past the zip layer).
#include <string>

#include "FuzzSupport.h"
#include "module/DataModule.h"
#include "module/ModuleManifest.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/ZipWriter.h"

namespace {

const char* kPictureManifest = R"({"format": 1, "documentClass": "rt.ContentPack", "entries": [
  {"name": "a.png", "file": "files/a.png", "kind": "bitmap", "className": "A"},
  {"name": "b.png", "file": "files/a.png", "kind": "bitmap", "className": "B"},
  {"name": "c.wav", "file": "files/c.wav", "kind": "sound"}]})";

std::string archive(const std::string& manifest, const std::string& picture, const std::string& sound) {
    rt::ZipWriter zip;
    zip.add("manifest.json", manifest);
    zip.add("files/a.png", picture);
    zip.add("files/c.wav", sound);
    return zip.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::runtime();
    if (size == 0) return 0;
    std::string rest = fuzzsupport::text(data + 1, size - 1);
    std::string bytes;
    switch (data[0] % 4) {
        case 0: bytes = rest; break;
        case 1: bytes = archive(rest, "", ""); break;
        case 2: bytes = archive(kPictureManifest, rest, ""); break;
        default: bytes = archive(kPictureManifest, "", rest); break;
    }
    std::string error;
    rt::ModuleManifest::parse(rest, &error);
    if (auto module = rt::DataModule::open(bytes, &error)) {
        auto domain = rt::ApplicationDomain::create();
        for (const auto& cls : module->makeClasses(*domain)) cls->construct();
        module->makeDocument(*domain, &error);
    }
    return 0;
}
