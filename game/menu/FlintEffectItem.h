// The item type "flintEffect": falling snow, rising smoke or a row of four small fires on a menu,
// chosen by `effectName`, each drawn into a canvas; the emitters stop when the item's screen goes.
#pragma once

#include <memory>

#include "menu/MenuItemBase.h"

namespace rt::particles {
class Emitter;
}

namespace wrenfold::menu {

class FlintEffectItem : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "FlintEffectItem"; }
    void dispose() override;

    const std::shared_ptr<rt::particles::Emitter>& emitter() const { return emitter_; }
    const std::shared_ptr<rt::particles::Emitter>& smoke() const { return smoke_; }
    /// The four fires, left to right.
    std::vector<std::shared_ptr<rt::particles::Emitter>> fires() const { return {fire_, fire2_, fire3_, fire4_}; }
    /// What draws the effect (a child of the item), or null without an effect.
    const std::shared_ptr<rt::DisplayObject>& renderer() const { return renderer_; }

protected:
    void create() override;

private:
    void addSnow();
    void addSmoke();
    void addFire();

    std::shared_ptr<rt::particles::Emitter> emitter_;
    std::shared_ptr<rt::particles::Emitter> smoke_;
    std::shared_ptr<rt::particles::Emitter> fire_, fire2_, fire3_, fire4_;
    std::shared_ptr<rt::DisplayObject> renderer_;
};

}  // namespace wrenfold::menu
