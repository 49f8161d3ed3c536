// The two kinds of module file (one extension, ".mod"), told apart by their first bytes.
//
// Code module: an ELF shared object built by this project ("\x7f" "ELF"). It exports
//   extern "C" const rt::ModuleDescriptor* rt_module_descriptor();
// (declared in rt/CodeModule.h) naming its document class, frame rate and size.
//
// Data module: a zip archive ("PK\x03\x04") whose entry "manifest.json" reads
//   {
//     "format": 1,
//     "documentClass": "rt.ContentPack",        // or "rt.DisplayModule"
//     "frameRate": 30, "width": 600, "height": 1024,
//     "entries": [                               // registration order
//       { "name": "images/scenes/0/Banana.png",  // the asset name (registry key)
//         "file": "files/0001.png",              // path of the bytes inside the archive
//         "kind": "bitmap",                      // bitmap | sound | text | binary | xml
//         "className": "AssetEmbed0_Banana" }    // class the entry's data is made by; entries
//     ],                                         // naming one class share that class
//     "layout": { ... }                          // display modules only: the tree of named children
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rt {

enum class ModuleKind { Unknown, Code, Data };

inline constexpr std::string_view kModuleExtension = ".mod";
inline constexpr std::string_view kManifestEntry = "manifest.json";
inline constexpr std::string_view kContentPackClass = "rt.ContentPack";
inline constexpr std::string_view kDisplayModuleClass = "rt.DisplayModule";

inline ModuleKind moduleKindOf(const uint8_t* bytes, size_t size) {
    if (size >= 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F') return ModuleKind::Code;
    if (size >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4) return ModuleKind::Data;
    return ModuleKind::Unknown;
}

}  // namespace rt
