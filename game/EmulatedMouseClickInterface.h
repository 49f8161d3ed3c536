// What the mouse emulator needs of an item it can click: take a click at a design-coordinate point.
#pragma once

namespace wrenfold {

class EmulatedMouseClickInterface {
public:
    virtual ~EmulatedMouseClickInterface() = default;
    /// True when the item took the click.
    virtual bool registerClick(double x, double y) = 0;
};

}  // namespace wrenfold
