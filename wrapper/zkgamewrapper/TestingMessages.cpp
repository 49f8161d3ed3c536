#include "zkgamewrapper/TestingMessages.h"

#include <deque>
#include <memory>

#include "rt/core/ClassState.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/overlays/XMLOverlay.h"

namespace brindlecove::zkgamewrapper {

namespace {
constexpr const char* kLocation = "message";

struct State {
    std::deque<std::string> waiting;
    // Owns the panel's listener: it goes with this state.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};
State& state() {
    static rt::ClassState<State> s;
    return *s;
}

std::shared_ptr<overlays::XMLOverlay> panel() {
    return overlays::OverlayManager::getInstance()->overlay(kLocation);
}

/// On screen, or asked for and about to be once its module has loaded.
bool busy(const overlays::XMLOverlay& overlay) {
    return overlay.shown() || (overlay.pending() && overlay.lastLocation() == kLocation);
}

void raise(const std::string& text) {
    GameConfig::set("testingMessage", text);
    overlays::OverlayManager::checkOverlaysWithGameLocation(kLocation);
}

void showNext() {
    auto& s = state();
    auto overlay = panel();
    if (s.waiting.empty() || !overlay || busy(*overlay)) return;
    auto text = std::move(s.waiting.front());
    s.waiting.pop_front();
    raise(text);
}

void onRemoved(rt::Event& e) {
    if (e.target() != e.currentTarget()) return;  // a part of the panel, not the panel itself
    // Sent while the panel is still in place, and also when it is only moved to the top again:
    // the next message is decided once the removal is over.
    if (auto* runtime = rt::Runtime::currentOrNull()) runtime->setTimeout(showNext, 0);
}

void watch(overlays::XMLOverlay& overlay) {
    rt::listen(*overlay.display(), rt::Event::REMOVED, state().lifetime, "testingMessages",
               [](bool&, rt::Event& e) { onRemoved(e); });
}
}  // namespace

void TestingMessages::show(const std::string& text) {
    auto overlay = panel();
    auto& s = state();
    if (overlay) watch(*overlay);
    if (overlay && (busy(*overlay) || !s.waiting.empty())) {
        s.waiting.push_back(text);
        DebugLog::textDebug("The testing message waits until the one before it is closed.");
        return;
    }
    raise(text);
}

size_t TestingMessages::waiting() { return state().waiting.size(); }

}  // namespace brindlecove::zkgamewrapper
