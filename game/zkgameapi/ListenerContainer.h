// The client's record of one listener it registered, so that disposal removes exactly those.
#pragma once

#include <memory>
#include <string>

#include "rt/core/EventDispatcher.h"

namespace brindlecove::zkgameapi {

class ZKGameAPI;

class ListenerContainer {
public:
    ListenerContainer(std::weak_ptr<ZKGameAPI> target, std::string type, rt::ListenerKey listener,
                      bool useCapture)
        : target_(std::move(target)),
          type_(std::move(type)),
          listener_(std::move(listener)),
          useCapture_(useCapture) {}

    bool equals(const std::string& type, const rt::ListenerKey& listener, bool useCapture) const {
        return type == type_ && listener == listener_ && useCapture == useCapture_;
    }
    /// Removes the listener from the target (while it still has any of that type), then forgets all.
    void dispose();

private:
    std::weak_ptr<ZKGameAPI> target_;
    std::string type_;
    rt::ListenerKey listener_;
    bool useCapture_;
};

}  // namespace brindlecove::zkgameapi
