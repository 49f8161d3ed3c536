// The loop: one thread handles timers, frames, posted completions and input, one at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "rt/core/Clock.h"
#include "rt/core/EventDispatcher.h"
#include "rt/core/Random.h"

namespace rt {

class Stage;
class EventDispatcher;

/// What the runtime does with an error that escaped a dispatch: the module loader installs its
/// uncaught-error channel here; the default logs it.
using UncaughtHandler = std::function<void(const std::exception& error, const std::string& where)>;

/// The running runtime. One per process is current; tests make their own with a manual clock.
///   rt::Runtime runtime(rt::Runtime::Options{.manualClock = true, .seed = 7});
///   runtime.setTimeout([&] { fired = true; }, 500);
///   runtime.advance(500);  // fires
class Runtime {
public:
    struct Options {
        bool manualClock = false;
        uint64_t seed = 1;
        double frameRate = 30;
        int stageWidth = 600;
        int stageHeight = 1024;
        std::string storageDir;      // application storage folder; empty: the user data folder
        std::string applicationDir;  // application folder; empty: the executable's folder
        std::string productName;     // the storage folder's name in the user data folder; empty: the executable's name
        /// Manual clock only: work handed to the worker threads (decoding a data module's pictures) is
        /// waited for in the loop's next step, so that a run repeats exactly whatever the workers' speed.
        /// False: the loop goes on and takes the result at its first turn after the work is done, as
        /// under the real clock.
        bool waitForWorkers = true;
    };

    explicit Runtime(Options options);
    Runtime() : Runtime(Options{}) {}
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The folder of the running executable (the default application folder).
    static std::string executableFolder();

    /// The current runtime; raises rt::Error when none exists.
    static Runtime& current();
    static Runtime* currentOrNull();

    double now() const { return clock_->nowMs(); }
    /// getTimer(): whole milliseconds since start.
    int getTimer() const { return static_cast<int>(now()); }
    bool isManualClock() const { return manual_ != nullptr; }
    /// Whether the loop waits for the worker threads' results instead of going on (Options::waitForWorkers).
    bool waitsForWorkers() const { return manual_ != nullptr && options_.waitForWorkers; }
    /// Manual clock only: runs, in time order, every frame, timer and posted item that falls due
    /// within the next `ms` milliseconds.
    void advance(double ms);

    /// Schedules `fn` once after `ms` (at least the next pump, never inside this call). Returns an id.
    int setTimeout(std::function<void()> fn, double ms);
    void clearTimeout(int id);
    bool hasTimer(int id) const { return scheduled_.count(id) != 0; }
    /// How many timeouts and intervals are scheduled (tests: what a module left behind).
    size_t timerCount() const { return scheduled_.size(); }
    /// Repeats every `ms` until cleared.
    int setInterval(std::function<void()> fn, double ms);
    void clearInterval(int id) { clearTimeout(id); }

    /// Thread-safe: delivers `fn` on the main thread at the next pump.
    void post(std::function<void()> fn);
    /// Runs what is due now: posted work, due timers and a frame when one is due. Returns the
    /// milliseconds until the next thing falls due (for a backend to wait on).
    double pump();

    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    /// Frame hooks run after the enter-frame broadcast (the renderer, the mixer, the network pump).
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);
    /// Work to do on every pump (network transfers): returns nothing.
    int addPumpHook(std::function<void()> hook);
    void removePumpHook(int id);
    /// Work for when this runtime is destroyed (links that other threads use to reach it are cut).
    int addShutdownHook(std::function<void()> hook);
    void removeShutdownHook(int id);
    uint64_t frameCount() const { return frameCount_; }

    Random& random() { return random_; }

    /// Runs `fn`, catching anything it raises and handing it to the uncaught handler.
    void guard(const std::string& where, const std::function<void()>& fn);
    void setUncaughtHandler(UncaughtHandler handler) { uncaught_ = std::move(handler); }
    void reportUncaught(const std::exception& error, const std::string& where);

    std::shared_ptr<Stage> stage() const { return stage_; }
    void setStage(std::shared_ptr<Stage> stage) { stage_ = std::move(stage); }
    const Options& options() const { return options_; }
    const std::string& storageDir() const { return options_.storageDir; }
    const std::string& applicationDir() const { return options_.applicationDir; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    /// Whether the screen may dim and lock while the program runs (`Normal`) or is kept awake; the
    /// program runner hands it to the backend's screen-saver switch.
    enum class IdleMode { Normal, KeepAwake };
    void setIdleMode(IdleMode mode) { idleMode_ = mode; }
    IdleMode idleMode() const { return idleMode_; }

    // Enter-frame broadcast: every dispatcher with an "enterFrame"/"exitFrame" listener.
    void registerFrameListener(EventDispatcher* d, uint64_t serial);
    void unregisterFrameListener(EventDispatcher* d);

    /// Expires when this runtime is destroyed: lets a holder of a `Runtime*` tell it is still there.
    std::weak_ptr<int> lifeToken() const { return life_; }

private:
    struct Scheduled {
        double due;
        uint64_t seq;
        int id;
        double interval;  // 0: one-shot
        std::function<void()> fn;
    };
    void runFrame();
    void drainPosted();
    bool runNextDue(double limit);
    double nextFrameTime() const;

    Options options_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    Random random_;
    double frameRate_;
    double nextFrameAt_ = 0;
    uint64_t frameCount_ = 0;
    std::map<int, Scheduled> scheduled_;
    int nextTimerId_ = 1;
    uint64_t seq_ = 0;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::map<int, std::function<void()>> frameHooks_;
    std::map<int, std::function<void()>> pumpHooks_;
    std::map<int, std::function<void()>> shutdownHooks_;
    int nextHookId_ = 1;
    std::vector<std::pair<EventDispatcher*, uint64_t>> frameListeners_;
    uint64_t frameListenersChanged_ = 0;  // counts registrations and removals
    UncaughtHandler uncaught_;
    std::shared_ptr<Stage> stage_;
    bool quit_ = false;
    IdleMode idleMode_ = IdleMode::Normal;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // see lifeToken()
};

}  // namespace rt

// Timers were declared here once; their users still find them through this header.
#include "rt/core/Timer.h"
