// Stepping, overwriting and killing the runtime's tweens.
#include "tween/TweenEngine.h"

#include <algorithm>
#include <map>

#include "rt/core/Runtime.h"
#include "rt/tween/Tween.h"

namespace rt {
namespace {

// Weak, so a runtime's ended engine is never found again, even at a reused address.
std::map<const Runtime*, std::weak_ptr<TweenEngine>>& registry() {
    // Function-local, so the map exists from the first lookup on, whenever that comes.
    static std::map<const Runtime*, std::weak_ptr<TweenEngine>> r;
    return r;
}

}  // namespace

// Never creates an engine: null means no runtime, no entry for it, or an entry whose engine has
// ended.
std::shared_ptr<TweenEngine> TweenEngine::existing() {
    Runtime* runtime = Runtime::currentOrNull();
    if (!runtime) return nullptr;
    auto it = registry().find(runtime);
    return it == registry().end() ? nullptr : it->second.lock();
}

std::shared_ptr<TweenEngine> TweenEngine::current() {
    if (auto engine = existing()) return engine;
    Runtime& runtime = Runtime::current();
    std::erase_if(registry(), [](const auto& entry) { return entry.second.expired(); });
    auto engine = std::make_shared<TweenEngine>(runtime);
    registry()[&runtime] = engine;
    // The hook's copy is what keeps the engine alive, since the registry holds it weakly.
    runtime.addFrameHook([engine] { engine->tick(); });
    return engine;
}

void TweenEngine::add(std::shared_ptr<Tween> tween) {
    tween->order_ = nextOrder_++;
    tweens_.push_back(std::move(tween));
}

void TweenEngine::tick() {
    double now = runtime_.now();
    // Tweens made by callbacks during this step wait for the next frame.
    auto snapshot = tweens_;
    // The copied list also keeps iteration valid when a callback adds a tween.
    for (auto& tween : snapshot) tween->step(now);
    // Killing just sets a flag; removal waits until the loop is over.
    std::erase_if(tweens_, [](const auto& t) { return t->killed_; });
}

// Order decides, not start time: if tweens 3 and 5 share a target and 3 starts last, 5 keeps its
// channels.
void TweenEngine::overwrite(const Tween& newer, const std::vector<std::string>& keys) {
    if (!newer.key_ || keys.empty()) return;
    for (auto& tween : tweens_)
        if (tween.get() != &newer && !tween->killed_ && tween->key_ == newer.key_ &&
            tween->order_ < newer.order_)
            tween->dropChannels(keys);
}

void TweenEngine::killTweensOf(const Object* target) {
    // Without this check, null would match tweens that have no key.
    if (!target) return;
    for (auto& tween : tweens_)
        if (tween->key_ == target) tween->finish(false);
}

// The key is a bare address, so the weak target must also still be alive.
bool TweenEngine::isTweening(const Object* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
               return !t->killed_ && t->key_ == target && !t->target_.expired();
           });
}

// Killed tweens stay listed until the next tick, hence the filter.
int TweenEngine::count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed_; }));
}

}  // namespace rt
