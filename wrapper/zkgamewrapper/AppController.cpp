#include "zkgamewrapper/AppController.h"

#include "rt/core/Log.h"

namespace brindlecove::zkgamewrapper {

AppController::AppController(std::shared_ptr<rt::Stage> s, rt::Rectangle rect, AppContext::Ptr ctx)
    : gameWrapper(std::make_shared<GameWrapper>()), context(std::move(ctx)), stage(s), screenRect(rect) {
    log = [](const std::string& message, int level) {
        rt::log(level >= 2 ? rt::LogLevel::Error : rt::LogLevel::Debug, "AppController", message);
    };
}

}  // namespace brindlecove::zkgamewrapper
