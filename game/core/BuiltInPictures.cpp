/*
 * Embeds four picture files into the module at build time and hands them out by path, either as
 * encoded bytes or decoded into a bitmap. The assembler puts a start and an end label around each
 * file, and the lookup turns such a pair into a view. Without GAME_FILES_DIR nothing is embedded,
 * so a lookup comes back empty and a decode request returns null with a warning.
 */
#include "core/BuiltInPictures.h"

#include <map>

#include "rt/display/BitmapData.h"
#include "rt/core/Log.h"

// The build passes the folder of the generated pictures; each is assembled into the module as-is.
#ifdef GAME_FILES_DIR
#define GAME_INCBIN(sym, file)                                                                  \
    asm(".section .rodata\n.global " #sym "_start\n.hidden " #sym "_start\n.balign 16\n" #sym   \
        "_start:\n.incbin \"" GAME_FILES_DIR "/" file "\"\n.global " #sym "_end\n.hidden " #sym \
        "_end\n" #sym "_end:\n.previous\n");                                                    \
    extern "C" const char sym##_start[];                                                        \
    extern "C" const char sym##_end[];
// The prefix given here must match the names in the table below: rtgame_preloader yields
// rtgame_preloader_start and rtgame_preloader_end, whose distance is the file size in bytes.
GAME_INCBIN(rtgame_preloader, "preloader.jpg")
GAME_INCBIN(rtgame_loadingbar, "images/menu/loadingBar.png")
GAME_INCBIN(rtgame_selecthidemode, "images/menu/selectHideMode.jpg")
GAME_INCBIN(rtgame_storyoverlay, "images/menu/storyOverlay.png")
#endif

namespace wrenfold::core {

std::string_view builtInPictureBytes(const std::string& name) {
#ifdef GAME_FILES_DIR
    // The views point into read-only module data, so they need no owner and stay valid while the
    // module is loaded.
    static const std::map<std::string, std::string_view> pictures = {
        {"preloader.jpg", {rtgame_preloader_start, size_t(rtgame_preloader_end - rtgame_preloader_start)}},
        {"images/menu/loadingBar.png",
         {rtgame_loadingbar_start, size_t(rtgame_loadingbar_end - rtgame_loadingbar_start)}},
        {"images/menu/selectHideMode.jpg",
         {rtgame_selecthidemode_start, size_t(rtgame_selecthidemode_end - rtgame_selecthidemode_start)}},
        {"images/menu/storyOverlay.png",
         {rtgame_storyoverlay_start, size_t(rtgame_storyoverlay_end - rtgame_storyoverlay_start)}},
    };
    auto it = pictures.find(name);
    if (it != pictures.end()) return it->second;
#endif
    return {};
}

std::shared_ptr<rt::BitmapData> builtInPicture(const std::string& name) {
    auto bytes = builtInPictureBytes(name);
    if (bytes.empty()) {
        rt::logWarning("BuiltInPictures", "no built-in picture \"" + name + "\"");
        return nullptr;
    }
    std::string error;
    auto picture = rt::BitmapData::decode(bytes, &error);
    if (!picture) rt::logError("BuiltInPictures", "built-in picture \"" + name + "\" unreadable: " + error);
    return picture;
}

}  // namespace wrenfold::core
