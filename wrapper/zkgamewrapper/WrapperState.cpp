#include "zkgamewrapper/WrapperState.h"

#include "zkgamewrapper/AppController.h"

namespace brindlecove::zkgamewrapper {

AppContext::Ptr WrapperState::ctx;
std::shared_ptr<AppController> WrapperState::appController;
std::optional<rt::Rectangle> WrapperState::originalScreenRect;
std::string WrapperState::ORIENTATION = "unknown";
std::string WrapperState::renderMode = "cpu";

void WrapperState::resetState() {
    ctx.reset();
    appController.reset();
    originalScreenRect.reset();
    ORIENTATION = "unknown";
    renderMode = "cpu";
}

}  // namespace brindlecove::zkgamewrapper
