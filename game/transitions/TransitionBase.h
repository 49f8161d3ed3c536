// The common ground of the transitions: the manager, the millisecond timing rule and two easing curves.
#pragma once

#include <limits>
#include <memory>
#include <string>

#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "transitions/ITransition.h"

namespace wrenfold::transitions {

/// Subclasses set `transitionName`, call `start(durationMs)` in `run()` and draw in `drawFrame(p)`;
/// `update()` keeps the timing rule: past p = 1 it calls `removeLayers()`, then the manager's
/// `complete()`, then `afterComplete()`, and draws nothing more.
class TransitionBase : public ITransition, public std::enable_shared_from_this<TransitionBase> {
public:
    std::string name() const override { return transitionName; }
    void setTransitionManager(const std::weak_ptr<TransitionManager>& manager) override {
        manager_ = manager;
    }
    std::shared_ptr<TransitionManager> transitionManager() const { return manager_.lock(); }
    void run() override {}
    /// Nothing until `start` has been called; then one frame of the run, or its end.
    void update() override;
    void finish() override;

    /// 4t³ below 0.5, 1 + 4(t − 1)³ from 0.5 on.
    static double cubicInterpolate(double t);
    /// 2t² below 0.5, 1 − 2(1 − t)² from 0.5 on.
    static double quadInterpolate(double t);
    /// `seconds` × `factor` in whole milliseconds, the fraction cut off (0 for a time that is no number).
    static int durationOf(double seconds, double factor);

    std::string transitionName;

protected:
    /// Notes the start on the millisecond clock.
    void start(int durationMs);
    /// (now − start) ÷ duration; past the end at once for a duration of 0 or below, or once `finish` ran.
    double progress() const;
    int durationMs() const { return durationMs_; }
    /// Calls the manager's `complete()` (transitions that do their own timing end this way).
    void endRun();

    /// Before the progress is read, on every frame including the last.
    virtual void beginFrame() {}
    /// The frame for progress p, from 0 to 1 included.
    virtual void drawFrame(double p) {}
    /// Takes this run's layers out of the manager, just before `complete()`.
    virtual void removeLayers() {}
    /// After `complete()`: a complete handler may already have started the next run of this very
    /// transition, so only what `removeLayers` set aside may be touched here.
    virtual void afterComplete() {}

    /// Puts a layer showing `picture` into the manager, above its other layers.
    std::shared_ptr<rt::Bitmap> addLayer(std::shared_ptr<rt::BitmapData> picture, bool smoothing);
    /// Takes a layer of this run out of the manager.
    void removeLayer(const std::shared_ptr<rt::DisplayObject>& layer);
    /// A clone of `picture` that says it is opaque, when every pixel of it is (otherwise the picture
    /// itself): a layer showing it hides what is under it, which the renderer then neither clears
    /// nor blends onto. The same pixels either way, shared until one of the two is written.
    static std::shared_ptr<rt::BitmapData> opaqueWhereItIs(const std::shared_ptr<rt::BitmapData>& picture);

private:
    std::weak_ptr<TransitionManager> manager_;
    int startMs_ = 0;
    int durationMs_ = 0;
    bool finishing_ = false;
    bool running_ = false;
};

}  // namespace wrenfold::transitions
