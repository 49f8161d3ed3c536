// Tracing callbacks, timers, listeners and errors back to the loaded module that made them.
#include "rt/core/ModuleScope.h"

#include "rt/core/Runtime.h"

namespace rt {
namespace {

thread_local std::shared_ptr<ModuleScope> g_currentScope;

// The scope is declared before the callback so that the callback (whose code may live in the
// module) is destroyed first and the module's code, kept by the scope, goes last.
struct BoundCall {
    ModuleScopePtr scope;
    std::function<void()> fn;
    void operator()() const { scope->run("callback", fn); }
};

struct BoundListener {
    ModuleScopePtr scope;
    Listener fn;
    void operator()(Event& e) const {
        scope->run("listener for \"" + e.type() + "\"", [&] { fn(e); });
    }
};

}  // namespace

std::shared_ptr<ModuleScope> ModuleScope::create(std::string name) {
    return std::shared_ptr<ModuleScope>(new ModuleScope(std::move(name)));
}

ModuleScope::~ModuleScope() {
    // Everything else first: what the scope keeps alive (mapped code) goes last.
    stopHooks_.clear();
    listeners_.clear();
    errorHandler_ = nullptr;
    keepAlive_.clear();
}

std::shared_ptr<ModuleScope> ModuleScope::current() { return g_currentScope; }

ModuleScope::Enter::Enter(std::shared_ptr<ModuleScope> scope) : previous_(std::move(g_currentScope)) {
    g_currentScope = std::move(scope);
}

ModuleScope::Enter::~Enter() { g_currentScope = std::move(previous_); }

void ModuleScope::stop() {
    if (stopped_) return;
    auto self = shared_from_this();
    stopped_ = true;
    // Nothing below may be attributed to this scope again.
    Enter outside(nullptr);
    auto timers = std::move(timers_);
    timers_.clear();
    if (auto* rt = Runtime::currentOrNull())
        for (int id : timers) rt->clearTimeout(id);
    auto listeners = std::move(listeners_);
    listeners_.clear();
    for (auto& l : listeners)
        if (auto target = l.target.lock()) target->removeEventListener(l.type, l.key, l.capture);
    auto hooks = std::move(stopHooks_);
    stopHooks_.clear();
    for (auto& hook : hooks) {
        if (hook.watching && hook.watched.expired()) continue;
        try {
            hook.fn();
        } catch (const std::exception& e) {
            if (auto* rt = Runtime::currentOrNull()) rt->reportUncaught(e, "stopping " + name_);
        }
    }
}

bool ModuleScope::reportError(const std::exception& error, const std::string& where) {
    if (!errorHandler_) return false;
    auto handler = errorHandler_;
    Enter outside(nullptr);  // the handler is the host's code, not the module's
    handler(error, where);
    return true;
}

void ModuleScope::addStopHook(std::function<void()> hook) {
    if (stopped_) {
        hook();
        return;
    }
    stopHooks_.push_back(StopHook{false, {}, std::move(hook)});
}

void ModuleScope::addStopHook(std::weak_ptr<const void> watched, std::function<void()> hook) {
    if (stopped_) {
        if (!watched.expired()) hook();
        return;
    }
    std::erase_if(stopHooks_, [](const StopHook& h) { return h.watching && h.watched.expired(); });
    stopHooks_.push_back(StopHook{true, std::move(watched), std::move(hook)});
}

void ModuleScope::trackTimer(int id) {
    if (stopped_) {
        if (auto* rt = Runtime::currentOrNull()) rt->clearTimeout(id);
        return;
    }
    // Prune now and then so that a module making many one-shot timers does not grow the list.
    if (timers_.size() >= 256)
        if (auto* rt = Runtime::currentOrNull())
            std::erase_if(timers_, [rt](int t) { return !rt->hasTimer(t); });
    timers_.push_back(id);
}

void ModuleScope::trackListener(const std::shared_ptr<EventDispatcher>& target, const std::string& type,
                                const ListenerKey& key, bool capture) {
    if (stopped_) return;
    std::erase_if(listeners_, [](const TrackedListener& l) { return l.target.expired(); });
    listeners_.push_back(TrackedListener{target, type, key, capture});
}

std::function<void()> ModuleScope::bindCurrent(std::function<void()> fn) {
    if (!g_currentScope || !fn) return fn;
    return BoundCall{g_currentScope, std::move(fn)};
}

Listener ModuleScope::bindCurrent(Listener fn) {
    if (!g_currentScope || !fn) return fn;
    return BoundListener{g_currentScope, std::move(fn)};
}

void ModuleScope::run(const std::string& where, const std::function<void()>& fn) {
    if (stopped_) return;
    auto self = shared_from_this();
    // Called from module code (a module dispatching to its own listeners), an error travels back
    // to that code as usual; only at the way in from the loop or the host is it caught here.
    bool outermost = !g_currentScope;
    Enter enter(self);
    if (!outermost) {
        fn();
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        if (!reportError(e, where)) throw;
    }
}

}  // namespace rt
