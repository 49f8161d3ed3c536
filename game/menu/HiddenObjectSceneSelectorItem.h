// The item type "hoSceneSelector": the level select, one thumbnail per level of the level order in
// a grid of `hCount` by `vCount` cells, locked beyond the highest scene reached.
#pragma once

#include <memory>
#include <vector>

#include "core/AssetLibrary.h"
#include "menu/MenuItemBase.h"
#include "rt/core/Value.h"

namespace rt {
class BitmapData;
}

namespace wrenfold::menu {

class SceneThumb;

class HiddenObjectSceneSelectorItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "HiddenObjectSceneSelectorItem"; }

    void dispose() override;
    void fillSceneThumbArray();
    void positionThumbs();

    const std::vector<std::shared_ptr<SceneThumb>>& sceneThumbArray() const { return sceneThumbArray_; }
    double maxSceneWidth() const { return maxSceneWidth_; }
    double maxSceneHeight() const { return maxSceneHeight_; }

    /// `picture` scaled to fit the box, proportions kept.
    static std::shared_ptr<rt::BitmapData> fit(const rt::BitmapData& picture, int boxWidth, int boxHeight);
    /// Picture `i` of a list of the asset library (a display picture), or null.
    static std::shared_ptr<rt::BitmapData> pictureAt(const rt::ListPtr& list, int i);
    /// A strip of a quarter of the width at `percent`, on white.
    static std::shared_ptr<rt::BitmapData> portraitStrip(const rt::BitmapData& picture, double percent);

protected:
    void create() override;
    /// The pixels of thumbnail `i`.
    virtual std::shared_ptr<rt::BitmapData> thumbnailFor(int i);
    virtual int countScenes();
    /// Picture `i` of the "images" list, or null.
    std::shared_ptr<rt::BitmapData> scenePicture(int i) const;
    /// The `cropOffset` child for scene `i`, or an empty handle.
    rt::XmlNode cropOffsetFor(int i) const;
    /// A dark card with the level's number: what a level without any picture shows.
    std::shared_ptr<rt::BitmapData> placeholder(int i) const;
    void computeCells();

    rt::ListPtr imageArray_;
    int totalScenes_ = 0;
    std::vector<std::shared_ptr<SceneThumb>> sceneThumbArray_;
    double hCount_ = 7, vCount_ = 4;
    double myWidth_ = 1000, myHeight_ = 650;
    double hMargin_ = 10, vMargin_ = 10;
    double availableWidth_ = 0, availableHeight_ = 0;
    double maxSceneWidth_ = 0, maxSceneHeight_ = 0;
    // Packs read and decoded while their thumbnails show: the furthest open level's, and the one
    // under the pointer last.
    std::shared_ptr<core::AssetLibrary::PackLoad> furthestAhead_, pointedAhead_;
};

}  // namespace wrenfold::menu
