// A tween's life: wait out the delay, read start values, take properties over, step, complete.
#include "rt/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "tween/TweenChannel.h"
#include "tween/TweenEngine.h"

namespace rt {

// A duration that is not finite becomes 0, so the tween completes on its first step. Any negative
// repeat becomes -1, which step() treats as endless. The target is held weakly, so a tween does
// not keep it alive.
Tween::Tween(std::weak_ptr<Object> target, const Object* key, double seconds, TweenVars vars)
    : target_(std::move(target)),
      key_(key),
      durationMs_(std::isfinite(seconds) ? std::max(0.0, seconds * 1000) : 0),
      ease_(vars.ease ? vars.ease : ease::defaultEase),
      repeat_(vars.repeat < 0 ? -1 : vars.repeat),
      overwrite_(vars.overwrite),
      onComplete_(std::move(vars.onComplete)),
      onUpdate_(std::move(vars.onUpdate)),
      channels_(TweenChannel::fromVars(vars)) {}

Tween::~Tween() = default;

// Shared by to(), from() and fromTo(). A null target yields a tween that is already killed and
// never reaches the engine, so callers still get a usable pointer.
std::shared_ptr<Tween> Tween::make(const ObjectPtr& target, double seconds, TweenVars vars) {
    // Read before vars is moved into the tween below.
    double delay = std::isfinite(vars.delay) ? std::max(0.0, vars.delay * 1000) : 0;
    auto tween = std::make_shared<Tween>(target, target.get(), seconds, std::move(vars));
    if (!target) {
        logWarning("tween", "tween of a null target ignored");
        tween->killed_ = true;
        return tween;
    }
    auto engine = TweenEngine::current();
    // Must be set before begin(), which reaches the engine through this weak pointer to take
    // properties over.
    tween->engine_ = engine;
    tween->startAt_ = engine->runtime().now() + delay;
    engine->add(tween);
    // Without a delay the start is what the target shows now, and the take-over happens now.
    if (delay == 0) tween->begin(target.get());
    return tween;
}

std::shared_ptr<Tween> Tween::to(const ObjectPtr& target, double seconds, TweenVars vars) {
    return make(target, seconds, std::move(vars));
}

// Works by swapping ends: with x at 100 and a given x of 0, the channel runs from 0 to 100. The
// closing render shows the start at once, even while a delay is still running.
std::shared_ptr<Tween> Tween::from(const ObjectPtr& target, double seconds, TweenVars vars) {
    auto tween = make(target, seconds, std::move(vars));
    if (!target) return tween;
    // The given values become the start; what the target has now becomes the end.
    for (auto& c : tween->channels_) {
        // Has to come before end is replaced: a glow channel on a target without a glow borrows
        // its colour from end.
        auto now = c->read(*target);
        c->start = c->end;
        c->hasStart = true;
        if (now)
            c->end = *now;
        else
            c->end.clear();
    }
    // An empty end marks a channel for removal throughout this class; erasing after the loop keeps
    // the iteration valid.
    std::erase_if(tween->channels_, [](const auto& c) { return c->end.empty(); });
    tween->render(target.get(), 0);
    return tween;
}

std::shared_ptr<Tween> Tween::fromTo(const ObjectPtr& target, double seconds, const TweenVars& fromVars,
                                     TweenVars toVars) {
    auto tween = make(target, seconds, std::move(toVars));
    if (!target) return tween;
    for (auto& given : TweenChannel::fromVars(fromVars)) {
        for (auto& c : tween->channels_)
            if (c->key() == given->key() && c->kind() == given->kind()) {
                c->start = given->end;
                c->hasStart = true;
            }
    }
    // Channels given no start read theirs when the tween begins; the rest show their start now.
    for (auto& c : tween->channels_)
        if (c->hasStart && !c->render(*target, 0)) c->end.clear();
    std::erase_if(tween->channels_, [](const auto& c) { return c->end.empty(); });
    return tween;
}

// The wait is the tween's duration, not its delay, so the function runs as an ordinary onComplete.
// The null key tells step() that there is no target to look for.
std::shared_ptr<Tween> Tween::delayedCall(double seconds, std::function<void()> fn) {
    auto tween = std::make_shared<Tween>(std::weak_ptr<Object>(), nullptr, seconds,
                                         TweenVars{.onComplete = std::move(fn)});
    auto engine = TweenEngine::current();
    tween->engine_ = engine;
    tween->startAt_ = engine->runtime().now();
    engine->add(tween);
    return tween;
}

void Tween::killTweensOf(const Object* target) {
    if (auto engine = TweenEngine::existing()) engine->killTweensOf(target);
}

bool Tween::isTweening(const Object* target) {
    auto engine = TweenEngine::existing();
    return engine && engine->isTweening(target);
}

int Tween::count() {
    auto engine = TweenEngine::existing();
    return engine ? engine->count() : 0;
}

void Tween::step(double now) {
    if (killed_) return;
    std::shared_ptr<Object> target;
    // The lock keeps the target alive for the whole step, callbacks included. It comes before the
    // start time check, so a tween whose target dies during the delay ends without waiting for it.
    if (key_) {
        target = target_.lock();
        if (!target) {
            // The target is gone: so is its animation, without completing.
            finish(false);
            return;
        }
    }
    if (now < startAt_) return;
    if (!started_) begin(target.get());
    double elapsed = now - startAt_;
    // A zero duration is done on the first step after the start, even with endless repeats, and
    // never reaches the division below.
    bool done = durationMs_ <= 0;
    double progress = 1;
    if (!done) {
        // With a duration of 500, a repeat of 2 and 1250 elapsed, cycle is 2 and progress 0.5; at
        // 1500 cycle is 3 and the tween is done.
        double cycle = std::floor(elapsed / durationMs_);
        done = repeat_ >= 0 && cycle > repeat_;
        if (!done) progress = (elapsed - cycle * durationMs_) / durationMs_;
    }
    if (target) render(target.get(), done ? 1.0 : ease_(progress));
    if (onUpdate_) {
        // finish() clears onUpdate_, so the copy keeps the running function alive if the callback
        // ends this tween.
        auto update = onUpdate_;
        Runtime::current().guard("tween update", update);
    }
    if (done && !killed_) finish(true);
}

// Channels whose start was set by from() or fromTo() keep it; the others read theirs now. Losing
// every channel here does not end the tween: it runs its time and completes.
void Tween::begin(Object* target) {
    started_ = true;
    if (!target) return;
    for (auto& c : channels_) {
        if (c->hasStart) continue;
        auto now = c->read(*target);
        if (!now) {
            c->end.clear();
            continue;
        }
        c->start = *now;
        c->hasStart = true;
    }
    std::erase_if(channels_, [](const auto& c) { return c->end.empty(); });
    // Collected after the erase, so a property that could not be read is not taken from other
    // tweens.
    std::vector<std::string> keys;
    for (auto& c : channels_) keys.push_back(c->key());
    if (auto engine = engine_.lock(); engine && overwrite_) engine->overwrite(*this, keys);
}

// A channel whose write fails is dropped, so its warning is logged once rather than on every step.
void Tween::render(Object* target, double eased) {
    for (auto& c : channels_)
        if (c->hasStart && !c->render(*target, eased)) c->end.clear();
    std::erase_if(channels_, [](const auto& c) { return c->end.empty(); });
}

void Tween::dropChannels(const std::vector<std::string>& keys) {
    // Without this return, a tween that never had channels, such as a delayed call, would be
    // finished by the check below.
    if (channels_.empty()) return;
    std::erase_if(channels_,
                  [&](const auto& c) { return std::find(keys.begin(), keys.end(), c->key()) != keys.end(); });
    // A tween whose every property was taken over is over, and does not complete.
    if (channels_.empty()) finish(false);
}

void Tween::finish(bool complete) {
    if (killed_) return;
    // Set before the callback runs, so a nested call to finish() returns at once and completion
    // cannot happen twice. Clearing both callbacks also releases what they captured.
    killed_ = true;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    onUpdate_ = nullptr;
    if (complete && done) Runtime::current().guard("tween complete", done);
}

}  // namespace rt
