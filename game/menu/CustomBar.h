// The item type "bar": a progress bar drawn from a game variable, as a filled rectangle or as a
// picture revealed from the left or from the bottom.
#pragma once

#include <memory>

#include "menu/MenuItemBase.h"

namespace rt {
class Shape;
}

namespace wrenfold::menu {

class CustomBar : public MenuItemBase {
public:
    using MenuItemBase::MenuItemBase;
    std::string className() const override { return "CustomBar"; }

    /// The filled fraction drawn last (NaN before the first drawing).
    double fraction() const { return fraction_; }
    const std::shared_ptr<rt::Shape>& maskShape() const { return mask_; }

protected:
    void create() override;
    void enterFrame() override;

private:
    std::string orientation_ = "horizontal";
    double lastValue_ = 0;
    bool drawn_ = false;
    std::shared_ptr<rt::Shape> mask_;
    double fraction_ = 0;
};

}  // namespace wrenfold::menu
