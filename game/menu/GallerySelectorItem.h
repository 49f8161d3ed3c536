// The item type "gallerySelector": a row of thumbnails cut from the pictures of the "images" list by
// the configuration's `imageSet` elements; choosing one writes its number into `galleryScene`.
#pragma once

#include <memory>
#include <vector>

#include "menu/MenuItemBase.h"
#include "rt/core/Value.h"

namespace wrenfold::menu {

class ImageSelectorThumb;

class GallerySelectorItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "GallerySelectorItem"; }

    void fillSceneThumbArray();
    void positionThumbs();

    /// Index = picture number; null where a picture gave no thumbnail.
    const std::vector<std::shared_ptr<ImageSelectorThumb>>& sceneThumbArray() const { return sceneThumbArray_; }
    const std::shared_ptr<rt::Sprite>& thumbLayer() const { return thumbLayer_; }
    int totalScenes() const { return totalScenes_; }
    double maxSceneHeight() const { return maxSceneHeight_; }
    double hMarginForTest() const { return hMargin_; }

protected:
    void create() override;
    void checkStates() override;

private:
    /// The thumbnail's rectangle of picture `i`: its `imageSet`'s first `thumbArea`, else the whole
    /// picture; empty (with a log line) for an area without size.
    rt::Rectangle thumbArea(int i, const rt::BitmapData& picture) const;

    rt::ListPtr imageArray_;
    int totalScenes_ = 0;
    std::vector<std::shared_ptr<ImageSelectorThumb>> sceneThumbArray_;
    double hCount_ = 7, vCount_ = 4;
    double myWidth_ = 1000, myHeight_ = 650;
    double hMargin_ = 10, vMargin_ = 10;
    std::shared_ptr<rt::Sprite> thumbLayer_;
    double availableWidth_ = 0, availableHeight_ = 0;
    double maxSceneWidth_ = 0, maxSceneHeight_ = 0;
};

}  // namespace wrenfold::menu
