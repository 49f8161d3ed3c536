// Property tweens on any object, colour effects on display objects, and delayed calls, all
// stepped by the runtime's frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rt/tween/Ease.h"
#include "rt/core/Object.h"

namespace rt {

class TweenEngine;
class TweenChannel;

/// A tint: the colour mixed over the object's own, `amount` 0 (none) to 1 (solid colour).
struct TintVars {
    uint32_t color = 0;
    double amount = 1;
};

/// A glow filter to tween to; a target without one starts from an invisible glow of this colour.
struct GlowVars {
    uint32_t color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
};

struct TweenVars {
    /// Named number properties ("x", "alpha", ...) reached through Object::get/set.
    std::vector<std::pair<std::string, double>> props;
    std::optional<TintVars> tint;
    /// 1 is the picture's own colours, 0 grey (a colour matrix filter).
    std::optional<double> saturation;
    std::optional<GlowVars> glow;
    double delay = 0;       // seconds
    EaseFn ease = nullptr;  // null: ease::defaultEase
    int repeat = 0;  // further runs after the first; -1 forever; each starts again from the start value
    /// False: runs alongside older tweens of the same properties instead of taking them over.
    bool overwrite = true;
    /// Run on the loop. Capture weak references: a tween may outlive whatever made it.
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

/// A tween holds its target weakly and ends, silently, when the target goes. Start values are read
/// when the delay is over (at once without one); a tween that starts takes its properties over from every
/// older tween of the same target (running or still waiting), leaving their other properties alone.
///   rt::Tween::to(item, 0.5, {.props = {{"alpha", 0.2}}, .onComplete = [weak] { ... }});
///   rt::Tween::to(object, 1, {.tint = rt::TintVars{0x000000}, .delay = 1, .repeat = -1});
///   rt::Tween::killTweensOf(item.get());
class Tween {
public:
    static std::shared_ptr<Tween> to(const ObjectPtr& target, double seconds, TweenVars vars);
    /// Sets the target to `vars` at once and tweens back to the values it had.
    static std::shared_ptr<Tween> from(const ObjectPtr& target, double seconds, TweenVars vars);
    /// Sets the target to `fromVars` at once and tweens to `toVars` (whose delay, ease, repeat and
    /// callbacks apply).
    static std::shared_ptr<Tween> fromTo(const ObjectPtr& target, double seconds, const TweenVars& fromVars,
                                         TweenVars toVars);
    /// Calls `fn` once after `seconds`, on a frame.
    static std::shared_ptr<Tween> delayedCall(double seconds, std::function<void()> fn);
    /// Ends every tween of the target without completing it.
    static void killTweensOf(const Object* target);
    static bool isTweening(const Object* target);
    /// Tweens of the current runtime still to run or running.
    static int count();

    Tween(std::weak_ptr<Object> target, const Object* key, double seconds, TweenVars vars);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// Ends this tween without completing it.
    void kill() { killed_ = true; }
    bool active() const { return !killed_; }

private:
    friend class TweenEngine;
    static std::shared_ptr<Tween> make(const ObjectPtr& target, double seconds, TweenVars vars);
    void step(double now);
    void begin(Object* target);
    void render(Object* target, double eased);
    void dropChannels(const std::vector<std::string>& keys);
    void finish(bool complete);

    std::weak_ptr<TweenEngine> engine_;
    std::weak_ptr<Object> target_;
    const Object* key_;
    double durationMs_;
    double startAt_ = 0;
    EaseFn ease_;
    int repeat_;
    bool overwrite_;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    std::vector<std::unique_ptr<TweenChannel>> channels_;
    uint64_t order_ = 0;
    bool started_ = false;
    bool killed_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace rt
