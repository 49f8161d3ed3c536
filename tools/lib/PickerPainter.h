// The game picker of the multi-game build: its pictures and its tree of named children.
#pragma once

#include <string>

#include "PackManifest.h"

namespace contenttools {

/// Writes the picker's pictures and "pack.json" (document class rt.DisplayModule) into `outDir`.
/// The children are named for the wrapper's picker convention: two pages ("page_games",
/// "page_more"), buttons that load a game, switch pages, open more games, a store page or the next
/// advert, and quit; a news view and a banner place; the player-name and device-id fields.
///   PackManifest m = PickerPainter::write("gen/combopicker");
class PickerPainter {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 1024;
    static PackManifest write(const std::string& outDir);
};

}  // namespace contenttools
