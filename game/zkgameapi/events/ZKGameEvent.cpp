/*
 * Copies an event or describes it as text, reading its state through the base class's accessors.
 */
#include "zkgameapi/events/ZKGameEvent.h"

namespace brindlecove::zkgameapi::events {

std::shared_ptr<ZKGameEvent> ZKGameEvent::clone() const {
    return std::make_shared<ZKGameEvent>(type(), bubbles(), cancelable());
}

std::string ZKGameEvent::toString() const {
    auto flag = [](bool v) { return v ? "true" : "false"; };
    // The cast is there because std::to_string takes numbers, so phase 2 prints as eventPhase=2.
    return "[ZKGameEvent type=\"" + type() + "\" bubbles=" + flag(bubbles()) +
           " cancelable=" + flag(cancelable()) +
           " eventPhase=" + std::to_string(static_cast<int>(eventPhase())) + "]";
}

}  // namespace brindlecove::zkgameapi::events
