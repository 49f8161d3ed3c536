// The gallery's pictures: the asset library's "images" list holds one picture per finished scene,
// in scene order, refilled by the action "updateGallery" before the gallery is shown.
#pragma once

#include <memory>

namespace rt {
class BitmapData;
}

namespace wrenfold::playerUnique {

///   FinishedScenes::install();                            // with the main part's assets
///   ActionManager::doAction("updateGallery;showMenu,gallery");
class FinishedScenes {
public:
    /// Registers the (empty) "images" list and the action "updateGallery".
    static void install();
    /// Refills the list: scenes below `highestSceneReached`, every scene once the game is won; the
    /// game variable `galleryEmpty` says whether any is.
    static void update();
    /// The scene of level `level` as the player saw it: its pictures from its pack at their places;
    /// the level's thumbnail when the pack is not loaded; null without either.
    static std::shared_ptr<rt::BitmapData> scenePicture(int level);
    /// How many levels count as finished.
    static int finishedCount();
};

}  // namespace wrenfold::playerUnique
