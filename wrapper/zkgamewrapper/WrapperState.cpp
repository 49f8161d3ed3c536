#include "zkgamewrapper/WrapperState.h"

#include "zkgamewrapper/AppController.h"
#include "rt/core/ClassState.h"

namespace brindlecove::zkgamewrapper {

AppContext::Ptr WrapperState::ctx;
std::shared_ptr<AppController> WrapperState::appController;
std::optional<rt::Rectangle> WrapperState::originalScreenRect;
std::string WrapperState::ORIENTATION = "unknown";
std::string WrapperState::renderMode = "cpu";
static const rt::ClassReset resetCtx(WrapperState::ctx);
static const rt::ClassReset resetAppController(WrapperState::appController);
static const rt::ClassReset resetOriginalScreenRect(WrapperState::originalScreenRect);
static const rt::ClassReset resetORIENTATION(WrapperState::ORIENTATION);
static const rt::ClassReset resetRenderMode(WrapperState::renderMode);

void WrapperState::resetState() {
    ctx.reset();
    appController.reset();
    originalScreenRect.reset();
    ORIENTATION = "unknown";
    renderMode = "cpu";
}

}  // namespace brindlecove::zkgamewrapper
