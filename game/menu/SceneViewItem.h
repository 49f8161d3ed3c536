// The item type "sceneViewer": one picture of the "images" list, chosen by the value of `id` (which
// may name game variables), fitted into its box and changed when that value changes.
#pragma once

#include <memory>

#include "menu/MenuItemBase.h"
#include "rt/core/Value.h"

namespace wrenfold::menu {

class SceneViewItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "SceneViewItem"; }

    void showImage();
    void constrain();

    const std::shared_ptr<rt::Sprite>& myBitmapSprite() const { return myBitmapSprite_; }
    const std::shared_ptr<rt::BitmapData>& myBitmapData() const { return myBitmapData_; }
    double currentID() const { return currentID_; }

protected:
    void create() override;
    void checkStates() override;

private:
    double idValue() const;

    rt::ListPtr sceneArray_;
    rt::ListPtr imageArray_;
    double myWidth_ = 1000, myHeight_ = 650;
    std::shared_ptr<rt::Sprite> myBitmapSprite_;
    double myID_ = 0;
    std::string mode_ = "originalImage";
    std::shared_ptr<rt::BitmapData> myBitmapData_;
    double currentID_ = 0;
};

}  // namespace wrenfold::menu
