// The wrapper's class-level handles, which every wrapper class may read.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rt/display/Geometry.h"
#include "zkgamewrapper/AppContext.h"

namespace brindlecove::zkgamewrapper {

class AppController;

/// Kept apart from the document class so that classes without a display can read them; the
/// document class `ZKGameWrapper` inherits them, so `ZKGameWrapper::ctx` names the same field.
class WrapperState {
public:
    /// The store context of the run (set by the immediate start-up).
    static AppContext::Ptr& ctx;
    /// The app controller (set by the delayed start-up).
    static std::shared_ptr<AppController>& appController;
    /// The design size: the stage's size before any scale mode was applied.
    static std::optional<rt::Rectangle>& originalScreenRect;
    /// "unknown" until the delayed start-up, then "landscape" or "portrait".
    static std::string& ORIENTATION;
    static std::string& renderMode;

    /// Back to the values before start-up (each test starts from here).
    static void resetState();

protected:
    WrapperState() = default;

private:
    // One struct, so that a reset cannot forget a field; the names above are bound to it.
    struct Fields {
        AppContext::Ptr ctx;
        std::shared_ptr<AppController> appController;
        std::optional<rt::Rectangle> originalScreenRect;
        std::string ORIENTATION = "unknown";
        std::string renderMode = "cpu";
    };
    static Fields& fields();
};

}  // namespace brindlecove::zkgamewrapper
