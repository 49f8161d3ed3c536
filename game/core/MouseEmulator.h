// The keyboard's stand-in for a pointer: a cursor position in design coordinates that menu items
// watch, and the item under it, which Enter clicks.
#pragma once

#include <memory>
#include <string>

#include "EmulatedMouseClickInterface.h"
#include "core/ActionRegistrations.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Geometry.h"

namespace rt {
class Stage;
class KeyboardEvent;
}  // namespace rt

namespace wrenfold::core {

struct ActionHandler;

/// Made once by the preloader when the configuration's `mouseEmulation` has `enabled` "true":
///   auto emulator = MouseEmulator::create();   // "setCursorPosition" registered
///   overlayLayer->addChild(emulator);  emulator->connectKeys(stage);
/// With a `varName` on that element, the emulator only works while that game variable is true, so
/// that a menu switch can turn it on and off; without one it always works.
class MouseEmulator : public rt::DisplayObjectContainer {
public:
    static std::shared_ptr<MouseEmulator> create();
    ~MouseEmulator() override;
    std::string className() const override { return "MouseEmulator"; }

    /// The one instance (held weakly: the overlay layer owns it).
    static std::weak_ptr<MouseEmulator> REFERENCE;
    /// The emulator when one exists and is switched on, else null: what items and keys consult.
    static std::shared_ptr<MouseEmulator> engaged();
    /// True when the configuration asks for the emulator.
    static bool enabledByConfig();

    void setCursorPosition(double x, double y);
    /// Arrows move the cursor by `mouseEmulatedMoveAmount` (25 without a value) inside the design
    /// area; Enter clicks the active item.
    void keyDownHandler(int keyCode);
    /// Takes the stage's key presses while switched on.
    void connectKeys(const std::shared_ptr<rt::Stage>& stage);
    void onKeyDown(rt::KeyboardEvent& event);

    double xPos() const { return xPos_; }
    double yPos() const { return yPos_; }
    rt::Point mousePoint() const { return mousePoint_; }
    std::shared_ptr<EmulatedMouseClickInterface> activeButton() const { return activeButton_.lock(); }
    void setActiveButton(const std::shared_ptr<EmulatedMouseClickInterface>& item) { activeButton_ = item; }
    /// Clears the active item if it is still `item`.
    void releaseActiveButton(const EmulatedMouseClickInterface* item);
    const std::shared_ptr<rt::DisplayObjectContainer>& cursorImage() const { return cursorImage_; }

    MouseEmulator() = default;

private:
    double xPos_ = 0, yPos_ = 0;
    rt::Point mousePoint_{0, 0};
    // Weak: an item that goes with its screen leaves no active item behind.
    std::weak_ptr<EmulatedMouseClickInterface> activeButton_;
    // Never added to the display: no cursor is seen, the hovered items show where it is.
    std::shared_ptr<rt::DisplayObjectContainer> cursorImage_;
    ActionRegistrations actions_;
    /// The game variable that switches the emulator on; empty: always on.
    std::string switchVar_;
};

}  // namespace wrenfold::core
