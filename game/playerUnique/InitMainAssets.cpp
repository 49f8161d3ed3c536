#include "playerUnique/InitMainAssets.h"

#include "core/AssetLibrary.h"
#include "core/BuiltInPictures.h"
#include "playerUnique/FinishedScenes.h"

namespace wrenfold::playerUnique {

using core::AssetLibrary;

InitMainAssets::InitMainAssets() {
    for (const char* name : {"images/menu/selectHideMode.jpg", "images/menu/storyOverlay.png"})
        AssetLibrary::registerBitmap(name, core::builtInPicture(name));
    // The gallery shows the finished scenes through the "images" list; nothing fills "scenes".
    FinishedScenes::install();
    AssetLibrary::registerDataArray("scenes", nullptr);
}

}  // namespace wrenfold::playerUnique
