// The loop: timers in due order, frames at the frame rate, posted work from other threads.
#include "rt/core/Runtime.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/ModuleScope.h"

namespace rt {
namespace {

// Live runtimes in creation order; the newest is current. Any of them may be destroyed first.
thread_local std::vector<Runtime*> g_live;

// Due timers run at one instant before the clock moves on: a timer re-arming itself at zero
// delay would otherwise hold the loop forever.
constexpr int kMaxDuePerInstant = 1000;


// With no XDG_DATA_HOME, a HOME of /home/u and the product demo, the result is
// /home/u/.local/share/demo. Empty variables count as unset, and the temporary directory is the
// last resort. The path is only computed; nothing is created.
std::string defaultStorageDir(std::string productName) {
    if (productName.empty()) {
        std::error_code ec;
        productName = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
        if (ec || productName.empty()) productName = "rt-application";
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return (base / productName).string();
}

std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

}  // namespace

std::string Runtime::executableFolder() { return executableDir(); }

// The seed is read from options_, not from the moved-from parameter, so options_ must be declared
// before random_.
Runtime::Runtime(Options options) : options_(std::move(options)), random_(options_.seed) {
    if (options_.manualClock) {
        auto m = std::make_unique<ManualClock>();
        // A second, non-owning pointer to the clock that clock_ owns. It stays set only for a
        // manual clock, which is how advance() tells the two apart.
        manual_ = m.get();
        clock_ = std::move(m);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    if (options_.storageDir.empty()) options_.storageDir = defaultStorageDir(options_.productName);
    if (options_.applicationDir.empty()) options_.applicationDir = executableDir();
    frameRate_ = options_.frameRate > 0 ? options_.frameRate : 30;
    // The first frame is due at time zero, so the first pump() or advance() runs one without
    // waiting a period.
    nextFrameAt_ = 0;
    g_live.push_back(this);
}

Runtime::~Runtime() {
    // The hooks are moved out first, so one that adds or removes hooks does not disturb the loop.
    // They run in the order they were added, as ids only grow.
    auto shutdown = std::move(shutdownHooks_);
    shutdownHooks_.clear();
    for (auto& [id, hook] : shutdown) guard("shutdown", hook);
    // The stage and timers go while this runtime is still in g_live, because destructors such as
    // EventDispatcher's look up the current runtime to unregister.
    stage_.reset();
    scheduled_.clear();
    life_.reset();
    g_live.erase(std::remove(g_live.begin(), g_live.end(), this), g_live.end());
}

// The list is per thread: a runtime created on one thread is not current on another.
Runtime& Runtime::current() {
    if (g_live.empty()) throw Error("no runtime is running", errors::kNullReference);
    return *g_live.back();
}

Runtime* Runtime::currentOrNull() { return g_live.empty() ? nullptr : g_live.back(); }

int Runtime::setTimeout(std::function<void()> fn, double ms) {
    int id = nextTimerId_++;
    // A negative delay counts as zero. The sequence number orders timers due at the same time, and
    // the interval of 0 marks a one-shot.
    scheduled_[id] =
        Scheduled{now() + std::max(0.0, ms), seq_++, id, 0, ModuleScope::bindCurrent(std::move(fn))};
    if (auto scope = ModuleScope::current()) scope->trackTimer(id);
    return id;
}

int Runtime::setInterval(std::function<void()> fn, double ms) {
    int id = nextTimerId_++;
    // The floor of 1 ms also keeps the interval above zero, which runNextDue() takes as the sign
    // of a repeating timer.
    double interval = std::max(1.0, ms);
    scheduled_[id] =
        Scheduled{now() + interval, seq_++, id, interval, ModuleScope::bindCurrent(std::move(fn))};
    if (auto scope = ModuleScope::current()) scope->trackTimer(id);
    return id;
}

// Serves intervals as well, since both kinds share one map and one id counter. An unknown or
// finished id is ignored.
void Runtime::clearTimeout(int id) { scheduled_.erase(id); }

void Runtime::post(std::function<void()> fn) {
    fn = ModuleScope::bindCurrent(std::move(fn));  // no scope on other threads
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Runtime::drainPosted() {
    // Swapping the queue out lets the functions run without the lock, so they may post again; what
    // they post waits for the next drain.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        batch.swap(posted_);
    }
    for (auto& fn : batch) guard("posted", fn);
}

// Runs at most one timer: the earliest due by the limit, and among equals the one scheduled first.
bool Runtime::runNextDue(double limit) {
    const Scheduled* next = nullptr;
    for (auto& [id, s] : scheduled_)
        if (s.due <= limit && (!next || s.due < next->due || (s.due == next->due && s.seq < next->seq)))
            next = &s;
    if (!next) return false;
    int id = next->id;
    // A copy, because the entry is erased below or may be cleared by the callback itself.
    auto fn = next->fn;
    if (next->interval > 0) {
        auto& s = scheduled_[id];
        // The next time is counted from the due time, not from now, so lateness does not add up
        // and missed ticks are made good. A 10 ms interval due at 100 and pumped at 135 runs for
        // 100, 110, 120 and 130, then waits for 140.
        s.due += s.interval;
        // A new sequence number puts the interval behind other timers already set for the same
        // time.
        s.seq = seq_++;
    } else {
        scheduled_.erase(id);
    }
    // The map is brought up to date before the call, so an interval that clears its own id from
    // inside the callback stays cleared.
    guard("timer", fn);
    return true;
}

double Runtime::nextFrameTime() const { return nextFrameAt_; }

void Runtime::setFrameRate(double fps) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(fps > 0)) return;
    frameRate_ = std::min(fps, 1000.0);
    // The planned frame can only move nearer. Going from 1 to 50 fps with a frame 900 ms away
    // brings it to 20 ms; a slower rate takes effect after the frame already planned.
    nextFrameAt_ = std::min(nextFrameAt_, now() + 1000.0 / frameRate_);
}

int Runtime::addShutdownHook(std::function<void()> hook) {
    // Shutdown, frame and pump hooks draw ids from one counter but live in separate maps, so each
    // id must go back to the remove call of its own kind.
    int id = nextHookId_++;
    shutdownHooks_[id] = std::move(hook);
    return id;
}

void Runtime::removeShutdownHook(int id) { shutdownHooks_.erase(id); }

int Runtime::addFrameHook(std::function<void()> hook) {
    int id = nextHookId_++;
    frameHooks_[id] = std::move(hook);
    return id;
}
void Runtime::removeFrameHook(int id) { frameHooks_.erase(id); }
int Runtime::addPumpHook(std::function<void()> hook) {
    int id = nextHookId_++;
    pumpHooks_[id] = std::move(hook);
    return id;
}
void Runtime::removePumpHook(int id) { pumpHooks_.erase(id); }

void Runtime::registerFrameListener(EventDispatcher* d, uint64_t serial) {
    for (auto& [p, s] : frameListeners_)
        if (p == d) return;
    frameListeners_.emplace_back(d, serial);
    // The counter lets runFrame() see that the list is unchanged and skip its search.
    ++frameListenersChanged_;
}

void Runtime::unregisterFrameListener(EventDispatcher* d) {
    auto end = std::remove_if(frameListeners_.begin(), frameListeners_.end(), [d](const auto& e) { return e.first == d; });
    if (end == frameListeners_.end()) return;
    frameListeners_.erase(end, frameListeners_.end());
    ++frameListenersChanged_;
}

// Order within a frame: ENTER_FRAME listeners, then frame hooks, then EXIT_FRAME listeners.
void Runtime::runFrame() {
    ++frameCount_;
    auto broadcast = [this](const char* type) {
        // Listeners change the list while it is walked, so a copy is used. A dispatcher registered
        // during this broadcast waits for the next one.
        auto snapshot = frameListeners_;
        uint64_t taken = frameListenersChanged_;
        Event e(type);
        for (auto& entry : snapshot) {
            const auto& d = entry.first;
            const auto& serial = entry.second;
            // A listener may have destroyed a later one: dispatch only to those still registered.
            bool alive = taken == frameListenersChanged_ ||
                         std::any_of(frameListeners_.begin(), frameListeners_.end(),
                                     [&](const auto& f) { return f.first == d && f.second == serial; });
            // The liveness test must come first: the pointer may dangle once its dispatcher has
            // left the list.
            if (!alive || !d->hasEventListener(type)) continue;
            // Keeps a shared dispatcher alive until its own listeners have returned.
            auto keep = d->weak_from_this().lock();
            guard(type, [&] { d->dispatchBroadcast(e); });
        }
    };
    broadcast(Event::ENTER_FRAME);
    auto hooks = frameHooks_;
    // A hook removed by an earlier one is skipped, and one added meanwhile waits for the next
    // frame.
    for (auto& [id, hook] : hooks)
        if (frameHooks_.count(id)) guard("frame", hook);
    broadcast(Event::EXIT_FRAME);
}

// One turn of the loop: pump hooks, posted work, due timers, then at most one frame. Returns how
// many milliseconds the caller may wait before the next turn.
double Runtime::pump() {
    auto hooks = pumpHooks_;
    for (auto& [id, hook] : hooks)
        if (pumpHooks_.count(id)) guard("pump", hook);
    drainPosted();
    // Read once, so timers that fall due while others run are left for the next turn.
    double t = now();
    // Bounded so that a timer that re-arms itself at zero delay cannot starve the frame.
    for (int i = 0; i < kMaxDuePerInstant && runNextDue(t); ++i) drainPosted();
    if (t >= nextFrameAt_) {
        double period = 1000.0 / frameRate_;
        // At 50 fps with a frame due at 100, a pump at 105 plans the next for 120. A pump at 500
        // plans 480, not 120, so a long stall does not replay each missed frame.
        nextFrameAt_ = std::max(nextFrameAt_ + period, t - period);
        runFrame();
        drainPosted();
    }
    double next = nextFrameAt_;
    for (auto& [id, s] : scheduled_) next = std::min(next, s.due);
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        // Work posted since the last drain asks for another turn at once.
        if (!posted_.empty()) return 0;
    }
    return std::max(0.0, next - now());
}

// Moves the manual clock from event to event up to the target, so each timer and frame sees its
// own due time. Events exactly at the target still run.
void Runtime::advance(double ms) {
    if (!manual_) throw Error("advance() needs the manual clock");
    double target = now() + std::max(0.0, ms);
    double instant = -1;
    int runAtInstant = 0;
    for (;;) {
        for (auto& [id, hook] : std::map<int, std::function<void()>>(pumpHooks_))
            if (pumpHooks_.count(id)) guard("pump", hook);
        drainPosted();
        // The earliest of the next timer and the next frame, if within the target.
        double nextTimer = INFINITY;
        for (auto& [id, s] : scheduled_) nextTimer = std::min(nextTimer, s.due);
        // Past the cap, the timers due at this instant wait for the next frame to move the clock.
        bool deferTimers = runAtInstant >= kMaxDuePerInstant && manual_->nowMs() == instant;
        double nextEvent = deferTimers ? nextFrameAt_ : std::min(nextTimer, nextFrameAt_);
        if (nextEvent > target) break;
        // An event already overdue must not turn the clock back.
        manual_->set(std::max(manual_->nowMs(), nextEvent));
        // A timer due at the same time as a frame runs before it.
        if (!deferTimers && nextTimer <= nextFrameAt_) {
            double at = manual_->nowMs();
            if (at != instant) {
                instant = at;
                runAtInstant = 0;
            }
            if (++runAtInstant == kMaxDuePerInstant)
                logWarning("runtime", "stopped running timers after " + std::to_string(kMaxDuePerInstant) +
                                          " at one instant; the rest wait for the next frame");
            // One timer for each round, so pump hooks and posted work run again before the next
            // and may change what is due.
            runNextDue(at);
        } else {
            // No frame is skipped here, unlike in pump(): a new runtime at 50 fps with its clock
            // at 0 runs 51 frames for advance(1000), at 0, 20 and so on to 1000.
            nextFrameAt_ += 1000.0 / frameRate_;
            runFrame();
        }
    }
    manual_->set(target);
    drainPosted();
}

// Callbacks of the loop go through here, so one that throws is reported and the rest still run.
void Runtime::guard(const std::string& where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportUncaught(e, where);
    } catch (...) {
        reportUncaught(Error("unknown error"), where);
    }
}

void Runtime::reportUncaught(const std::exception& error, const std::string& where) {
    if (uncaught_) {
        try {
            // If the handler itself throws, the original error goes on to the log below and the
            // handler's own is dropped.
            uncaught_(error, where);
            return;
        } catch (...) {
        }
    }
    // The runtime's own errors are logged with name and number; other exceptions have only what()
    // to show.
    if (auto* e = dynamic_cast<const Error*>(&error))
        logError("runtime", "uncaught " + e->name() + " #" + std::to_string(e->errorID()) + " in " + where +
                                ": " + e->message());
    else
        logError("runtime", "uncaught error in " + where + ": " + error.what());
}

}  // namespace rt
