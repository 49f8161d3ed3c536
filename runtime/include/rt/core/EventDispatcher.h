// Listener registry and the three-phase dispatch through the display list.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Event.h"
#include "rt/core/Object.h"

namespace rt {

/// Identity of a listener: an owner and a member name, or a token handed out by addEventListener.
/// The same key for the same type and phase is held once.
struct ListenerKey {
    const void* owner = nullptr;
    std::string member;
    uint64_t token = 0;
    bool operator==(const ListenerKey&) const = default;
    bool empty() const { return owner == nullptr && member.empty() && token == 0; }
};

/// Key for an object-and-member pair: `addEventListener("click", rt::listenerKey(this, "onClick"), ...)`.
inline ListenerKey listenerKey(const void* owner, std::string member) { return ListenerKey{owner, std::move(member), 0}; }

using Listener = std::function<void(Event&)>;

/// Listener registry with capture, target and bubble phases, priorities (higher first) and
/// registration order. Display objects override `eventParent` to join the propagation path.
///   auto key = timer->addEventListener(rt::TimerEvent::TIMER, [&](rt::Event&) { ++ticks; });
///   timer->removeEventListener(rt::TimerEvent::TIMER, key);
class EventDispatcher : public Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    /// Adds a listener with a fresh token and returns its key.
    ListenerKey addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                                 int priority = 0);
    /// Adds a listener under a caller's key; ignored when that key is already held for type and phase.
    void addEventListener(const std::string& type, const ListenerKey& key, Listener listener, bool useCapture = false,
                          int priority = 0);
    /// The same, for a listener that belongs to `owner`: once the owner has gone the listener never
    /// runs, is dropped, and its key may be taken again (rt/core/Listen.h builds these).
    void addOwnedListener(const std::string& type, const ListenerKey& key, std::weak_ptr<const void> owner,
                          Listener listener, bool useCapture = false, int priority = 0);
    void removeEventListener(const std::string& type, const ListenerKey& key, bool useCapture = false);
    /// Removes every listener whose key has this owner (teardown of an object's handlers).
    void removeListenersOf(const void* owner);
    void removeAllEventListeners();

    /// Dispatches through capture, target and bubble; returns false when a listener prevented the default.
    bool dispatchEvent(Event& event);
    /// Convenience: dispatch a plain event of this type.
    bool dispatchEvent(const std::string& type, bool bubbles = false, bool cancelable = false);
    /// A broadcast event (enter and exit frame): to this object's own listeners only, with no capture
    /// or bubble phase.
    void dispatchBroadcast(Event& event);

    bool hasEventListener(const std::string& type) const;
    /// True when this object or an object on its propagation path listens for the type.
    bool willTrigger(const std::string& type) const;
    size_t listenerCount(const std::string& type) const;

    std::string className() const override { return "EventDispatcher"; }

protected:
    /// Next object up the propagation path (the display parent for display objects).
    virtual std::shared_ptr<EventDispatcher> eventParent() const { return nullptr; }

private:
    struct Entry {
        ListenerKey key;
        std::shared_ptr<Listener> fn;
        int priority;
        uint64_t order;
        bool capture;
        bool removed = false;
        bool owned = false;
        std::weak_ptr<const void> owner;
        bool gone() const { return removed || (owned && owner.expired()); }
    };
    void add(const std::string& type, const ListenerKey& key, Listener listener, bool useCapture, int priority,
             bool owned, std::weak_ptr<const void> owner);
    void dropGone(std::vector<Entry>& list);
    void invoke(Event& event, bool capturePhase);
    void registerBroadcast(const std::string& type);
    // Leaves the loop's broadcast list once no frame listener is left.
    void checkBroadcastLeft();

    std::map<std::string, std::vector<Entry>> listeners_;
    uint64_t nextOrder_ = 0;
};

}  // namespace rt
