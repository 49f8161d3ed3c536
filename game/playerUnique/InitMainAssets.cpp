#include "playerUnique/InitMainAssets.h"

#include "core/AssetLibrary.h"
#include "core/BuiltInPictures.h"

namespace wrenfold::playerUnique {

using core::AssetLibrary;

InitMainAssets::InitMainAssets() {
    for (const char* name : {"images/menu/selectHideMode.jpg", "images/menu/storyOverlay.png"})
        AssetLibrary::registerBitmap(name, core::builtInPicture(name));
    // The image and scene lists are filled by nothing in this game, so both names stay free.
    AssetLibrary::registerDataArray("images", nullptr);
    AssetLibrary::registerDataArray("scenes", nullptr);
}

}  // namespace wrenfold::playerUnique
