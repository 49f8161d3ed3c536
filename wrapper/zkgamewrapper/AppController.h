// Stands between the start-up and the game host: owns the host and drives the application's life.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/display/Geometry.h"
#include "zkgamewrapper/AppContext.h"
#include "zkgamewrapper/GameWrapper.h"

namespace rt {
class Stage;
}

namespace brindlecove::zkgamewrapper {

class AppController {
public:
    AppController(std::shared_ptr<rt::Stage> stage, rt::Rectangle screenRect, AppContext::Ptr context);
    virtual ~AppController() = default;

    /// The last step of start-up.
    virtual void start() = 0;
    virtual std::string name() const = 0;
    bool started() const { return started_; }

    std::shared_ptr<GameWrapper> gameWrapper;
    /// (message, level): level 2 marks errors. The test console replaces it.
    std::function<void(const std::string&, int)> log;

protected:
    AppContext::Ptr context;
    std::weak_ptr<rt::Stage> stage;
    rt::Rectangle screenRect;
    bool started_ = false;
};

}  // namespace brindlecove::zkgamewrapper
