// Which loaded module's code is running: the handle by which a module's timers, listeners and
// errors are traced back to the loader that loaded it.
//
// The rule: a callback (timeout, interval, posted work, event listener) belongs to the scope that
// was current when it was registered, and runs with that scope current again. An object made while
// a scope is current belongs to it too (`Object::scope`): its operations, and a class's
// constructions, called by name from outside any module (the host's bridge calls) run in it. The
// loader makes its module's scope current around the module's entry calls (registering classes,
// constructing the document class). An error escaping a callback at the way in from the loop or
// the host goes to the scope's error handler (the loader's uncaught-error channel) and the caller
// goes on. Once the scope is stopped its callbacks do nothing, its timers are cleared, its
// listeners removed and its stop hooks run (sounds, nested loads).
//
//   auto scope = rt::ModuleScope::create("game.mod");
//   { rt::ModuleScope::Enter enter(scope); runtime.setTimeout(fn, 100); }  // fn belongs to scope
//   scope->stop();                                                         // fn will not run
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"

namespace rt {

class ModuleScope : public std::enable_shared_from_this<ModuleScope> {
public:
    using ErrorHandler = std::function<void(const std::exception& error, const std::string& where)>;

    static std::shared_ptr<ModuleScope> create(std::string name);
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

    /// The scope whose code runs now (null: the host's or the runtime's own code).
    static std::shared_ptr<ModuleScope> current();

    /// Makes a scope current for the lifetime of this object (null leaves no scope current).
    class Enter {
    public:
        explicit Enter(std::shared_ptr<ModuleScope> scope);
        ~Enter();
        Enter(const Enter&) = delete;
        Enter& operator=(const Enter&) = delete;

    private:
        std::shared_ptr<ModuleScope> previous_;
    };

    const std::string& name() const { return name_; }
    bool stopped() const { return stopped_; }
    /// Clears the scope's timers, removes its listeners, runs its stop hooks; later callbacks of
    /// the scope do nothing. Safe to call from inside one of its own callbacks.
    void stop();

    /// Where errors escaping the scope's callbacks go; without one they travel on to the runtime.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    /// Hands an error to the handler; false when there is none.
    bool reportError(const std::exception& error, const std::string& where);

    /// Keeps something (the module's mapped code) alive as long as the scope and its callbacks live.
    void retain(std::shared_ptr<void> keepAlive) { keepAlive_.push_back(std::move(keepAlive)); }
    /// Work to do when the scope stops (sounds, transfers and nested loads started by the module).
    void addStopHook(std::function<void()> hook);
    /// A stop hook that is dropped once `watched` has gone (a sound channel, a transfer).
    void addStopHook(std::weak_ptr<const void> watched, std::function<void()> hook);

    // Registration hooks used by the runtime's loop and dispatcher.
    void trackTimer(int id);
    void trackListener(const std::shared_ptr<EventDispatcher>& target, const std::string& type,
                       const ListenerKey& key, bool capture);

    /// Binds `fn` to the current scope (unchanged when none is current).
    static std::function<void()> bindCurrent(std::function<void()> fn);
    static Listener bindCurrent(Listener fn);

    /// Runs `fn` with this scope current. Entered from outside any module (the loop, the host), an
    /// error it raises goes to the error handler, or on when there is none; entered from module
    /// code, the error goes back to that code. Does nothing once stopped.
    void run(const std::string& where, const std::function<void()>& fn);

private:
    explicit ModuleScope(std::string name) : name_(std::move(name)) {}
    struct TrackedListener {
        std::weak_ptr<EventDispatcher> target;
        std::string type;
        ListenerKey key;
        bool capture;
    };
    std::string name_;
    bool stopped_ = false;
    ErrorHandler errorHandler_;
    std::vector<int> timers_;
    std::vector<TrackedListener> listeners_;
    struct StopHook {
        bool watching;
        std::weak_ptr<const void> watched;
        std::function<void()> fn;
    };
    std::vector<StopHook> stopHooks_;
    std::vector<std::shared_ptr<void>> keepAlive_;
};

using ModuleScopePtr = std::shared_ptr<ModuleScope>;

}  // namespace rt
