// One row of buttons over a rectangle, each after a gap; no wrapping.
#pragma once

#include <memory>
#include <vector>

#include "rt/display/DisplayObject.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Geometry.h"

namespace brindlecove::ui {

/// Buttons that pass the right edge stay where they fall.
///   ButtonLayout row({0, 20, 1024, 100}, 4);
///   row.addButton(a);  row.addButton(b);  row.attach(container);  row.layout();
class ButtonLayout {
public:
    ButtonLayout(rt::Rectangle rect, double padding) : rect(rect), padding(padding) {}

    /// Appends; returns the new number of buttons.
    size_t addButton(std::shared_ptr<rt::DisplayObject> button);
    /// Adds every button to `container` in list order and remembers it.
    void attach(const std::shared_ptr<rt::DisplayObjectContainer>& container);
    void layout();

    rt::Rectangle rect;
    double padding;
    std::vector<std::shared_ptr<rt::DisplayObject>> buttons;
    std::weak_ptr<rt::DisplayObjectContainer> parent;
};

}  // namespace brindlecove::ui
