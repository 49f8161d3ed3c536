// The actions one object registers, removed together at its dispose or when it goes.
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "core/ActionManager.h"

namespace wrenfold::core {

/// Each handler is an owner-bound callable (`rt::bound`), so it runs only while its owner lives;
/// the owner keeps this as a member, and its registrations end with it.
///   actions_.add("showHint", rt::bound(this, &HiddenObjectInterface::showHint));
///   actions_.add("playSound", rt::bound(this, [](SoundManager& s, const ActionArgs& a) {
///       s.playSound(a[0]); }), 1);
///   actions_.clear();  // at dispose
class ActionRegistrations {
public:
    ActionRegistrations() = default;
    ~ActionRegistrations() { clear(); }
    ActionRegistrations(const ActionRegistrations&) = delete;
    ActionRegistrations& operator=(const ActionRegistrations&) = delete;

    /// A handler of the action's fields: `required` of them, then optional ones that take
    /// `defaults`, then (when `variadic`) any number more.
    void add(const std::string& name, std::function<void(const ActionArgs&)> fn, int required = 0,
             ActionArgs defaults = {}, bool variadic = false,
             std::source_location where = std::source_location::current()) {
        auto handler = ActionManager::makeHandler(std::move(fn), required, std::move(defaults), variadic);
        ActionManager::registerAction(name, handler, where);
        list_.emplace_back(name, std::move(handler));
    }
    /// A handler that takes no fields.
    void add(const std::string& name, std::function<void()> fn,
             std::source_location where = std::source_location::current()) {
        auto ignoringFields = [fn = std::move(fn)](const ActionArgs&) { fn(); };
        add(name, std::move(ignoringFields), 0, {}, false, where);
    }
    /// Unregisters every handler added here.
    void clear() {
        for (const auto& [name, handler] : list_) ActionManager::unregister(name, handler);
        list_.clear();
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<std::pair<std::string, ActionHandlerPtr>> list_;
};

}  // namespace wrenfold::core
