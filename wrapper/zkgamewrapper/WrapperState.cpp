/*
 * Binds the public static names as references to the members of one Fields object, so a reset
 * changes the values but not where they live.
 */
#include "zkgamewrapper/WrapperState.h"

#include <utility>

#include "rt/core/ClassState.h"
#include "zkgamewrapper/AppController.h"

namespace brindlecove::zkgamewrapper {

WrapperState::Fields& WrapperState::fields() {
    static rt::ClassState<Fields> f;  // reset in place: the names below stay bound to it
    return *f;
}
AppContext::Ptr& WrapperState::ctx = fields().ctx;
std::shared_ptr<AppController>& WrapperState::appController = fields().appController;
std::optional<rt::Rectangle>& WrapperState::originalScreenRect = fields().originalScreenRect;
std::string& WrapperState::ORIENTATION = fields().ORIENTATION;
std::string& WrapperState::renderMode = fields().renderMode;

// The old values are destroyed only when this function returns, so a destructor that reads the
// handles already finds the start values.
void WrapperState::resetState() { [[maybe_unused]] Fields old = std::exchange(fields(), Fields{}); }

}  // namespace brindlecove::zkgamewrapper
