// The item type "sceneSelector": the same grid over the list of full scene pictures ("images"),
// with thumbnails cut from those pictures by the configuration's rules.
#pragma once

#include "menu/HiddenObjectSceneSelectorItem.h"

namespace wrenfold::menu {

class SceneSelectorItem : public HiddenObjectSceneSelectorItem {
public:
    using HiddenObjectSceneSelectorItem::HiddenObjectSceneSelectorItem;
    std::string className() const override { return "SceneSelectorItem"; }

    /// The default cut: half of the fitted picture along its long side, moved by `percent`.
    static std::shared_ptr<rt::BitmapData> window(const rt::BitmapData& fitted, double percent);

protected:
    std::shared_ptr<rt::BitmapData> thumbnailFor(int i) override;
    int countScenes() override;
};

}  // namespace wrenfold::menu
