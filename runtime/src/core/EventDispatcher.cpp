// Three-phase dispatch with priorities, registration order and listener identity.
#include "rt/core/EventDispatcher.h"

#include <algorithm>
#include <atomic>

#include "rt/core/ModuleScope.h"
#include "rt/core/Runtime.h"

namespace rt {
namespace {

// Shared by all dispatchers, and atomic so that two threads never draw the same number.
std::atomic<uint64_t> nextToken{1};
// A serial tells one frame registration from a later one at the same address: Runtime::runFrame
// compares both pointer and serial before it dispatches.
std::atomic<uint64_t> nextSerial{1};

bool isBroadcastType(const std::string& type) { return type == Event::ENTER_FRAME || type == Event::EXIT_FRAME; }

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // The runtime's frame list holds raw pointers, so this dispatcher has to leave it before its
    // memory goes.
    if (auto* rt = Runtime::currentOrNull()) rt->unregisterFrameListener(this);
}

ListenerKey EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture,
                                              int priority) {
    // Each call draws a fresh token, and the returned key is what the caller passes to
    // removeEventListener later.
    ListenerKey key;
    key.token = nextToken++;
    addEventListener(type, key, std::move(listener), useCapture, priority);
    return key;
}

void EventDispatcher::addEventListener(const std::string& type, const ListenerKey& key, Listener listener,
                                       bool useCapture, int priority) {
    add(type, key, std::move(listener), useCapture, priority, false, {});
}

void EventDispatcher::addOwnedListener(const std::string& type, const ListenerKey& key,
                                       std::weak_ptr<const void> owner, Listener listener, bool useCapture,
                                       int priority) {
    // The owner is held weakly: registering a listener does not keep its owner alive.
    add(type, key, std::move(listener), useCapture, priority, true, std::move(owner));
}

void EventDispatcher::dropGone(std::vector<Entry>& list) {
    for (auto& e : list)
        if (e.gone()) e.removed = true;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
}

// A listener with the same key and phase as a live one is ignored, so the first function and its
// priority stay. To change either, remove the listener first.
void EventDispatcher::add(const std::string& type, const ListenerKey& key, Listener listener, bool useCapture,
                          int priority, bool owned, std::weak_ptr<const void> owner) {
    auto& list = listeners_[type];
    // A gone owner's entry is dropped first: a new object at the same address may take its key.
    dropGone(list);
    for (const auto& e : list)
        if (e.capture == useCapture && e.key == key) return;
    // A listener registered by a loaded module's code runs in that module's scope.
    if (auto scope = ModuleScope::current()) {
        listener = ModuleScope::bindCurrent(std::move(listener));
        // A dispatcher not held by a shared_ptr gives null here. Its listener is still bound to
        // the scope, which stops running it once stopped, but the scope cannot remove the entry.
        if (auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock()))
            scope->trackListener(self, type, key, useCapture);
    }
    // The function sits in a shared_ptr because invoke() needs two things from it: a snapshot that
    // keeps it alive, and a pointer that identifies this very registration.
    Entry entry{key, std::make_shared<Listener>(std::move(listener)), priority, nextOrder_++, useCapture};
    entry.owned = owned;
    entry.owner = std::move(owner);
    // Higher priority first; equal priorities keep registration order.
    auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 goes right after the 5 and a new 0 goes to the
    // end.
    list.insert(pos, std::move(entry));
    // Repeated registration does no harm: the runtime ignores a dispatcher it already has.
    if (isBroadcastType(type)) registerBroadcast(type);
}

void EventDispatcher::registerBroadcast(const std::string&) {
    if (auto* rt = Runtime::currentOrNull()) rt->registerFrameListener(this, nextSerial++);
}

void EventDispatcher::checkBroadcastLeft() {
    // Both frame types share one registration with the runtime, so it is given up only when
    // neither has a live listener left.
    if (listenerCount(Event::ENTER_FRAME) == 0 && listenerCount(Event::EXIT_FRAME) == 0)
        if (auto* rt = Runtime::currentOrNull()) rt->unregisterFrameListener(this);
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerKey& key, bool useCapture) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    auto& list = it->second;
    for (auto& e : list)
        if (e.capture == useCapture && e.key == key) e.removed = true;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
    if (isBroadcastType(type)) checkBroadcastLeft();
}

void EventDispatcher::removeListenersOf(const void* owner) {
    // Emptied lists stay in the map, so nothing invalidates this iteration.
    for (auto& [type, list] : listeners_) {
        for (auto& e : list)
            if (e.key.owner == owner) e.removed = true;
        list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
    }
    checkBroadcastLeft();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners_)
        for (auto& e : list) e.removed = true;
    // A dispatch in progress looks the type up again before each call, so clearing the map also
    // silences the listeners left in its snapshot.
    listeners_.clear();
    if (auto* rt = Runtime::currentOrNull()) rt->unregisterFrameListener(this);
}

bool EventDispatcher::hasEventListener(const std::string& type) const { return listenerCount(type) > 0; }

// Capture and non-capture listeners both count; entries whose owner is gone do not, even while
// they are still in the list.
size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return !e.gone(); }));
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    if (hasEventListener(type)) return true;
    for (auto p = eventParent(); p; p = p->eventParent())
        if (p->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    dropGone(it->second);
    if (it->second.size() == 1) {
        // One listener (the usual case of a frame listener): no snapshot to take.
        const Entry& only = it->second.front();
        if (only.capture != capturePhase) return;
        // This copy keeps the function alive if the listener removes itself while it runs; the
        // entry must not be used after the call.
        auto fn = only.fn;
        auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
        event.currentTarget_ = self;
        (*fn)(event);
        return;
    }
    // A snapshot: listeners added during dispatch wait for the next event; removed ones are skipped.
    std::vector<std::pair<ListenerKey, std::shared_ptr<Listener>>> calls;
    for (const auto& e : it->second)
        if (!e.removed && e.capture == capturePhase) calls.emplace_back(e.key, e.fn);
    // Besides naming the current target, this reference keeps a shared dispatcher alive until the
    // loop ends, even if a listener drops the last other one.
    auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
    event.currentTarget_ = self;
    for (auto& call : calls) {
        const auto& fn = call.second;
        // Skip listeners removed by an earlier listener of this same dispatch.
        auto live = listeners_.find(event.type());
        // The lookup is repeated on each turn because a listener may have cleared or changed the
        // map, which would leave an earlier iterator dangling.
        if (live == listeners_.end()) break;
        bool stillThere = std::any_of(live->second.begin(), live->second.end(), [&](const Entry& e) {
            return !e.gone() && e.fn == fn;
        });
        if (!stillThere) continue;
        (*fn)(event);
        // Only an immediate stop ends this loop. A plain stop lets the remaining listeners here
        // run and is checked by dispatchEvent() between dispatchers.
        if (event.stoppedImmediate_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
    event.target_ = self;
    // The stop flags are cleared so that an event object can be dispatched again. prevented_ is
    // not, so it carries over from an earlier dispatch.
    event.stopped_ = event.stoppedImmediate_ = false;
    // The route is fixed and held before any listener runs, so moving the target to another parent
    // during dispatch changes nothing for this event. For a leaf in a box in a root the path is
    // box, root: capture visits root then box, the leaf follows, and bubbling visits box then
    // root.
    std::vector<std::shared_ptr<EventDispatcher>> path;  // from the parent up to the root
    for (auto p = eventParent(); p; p = p->eventParent()) path.push_back(p);

    event.phase_ = EventPhase::Capturing;
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it) (*it)->invoke(event, true);
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        // At the target, capture listeners do not run: only non-capture ones do.
        invoke(event, false);
    }
    if (event.bubbles_) {
        event.phase_ = EventPhase::Bubbling;
        for (auto& p : path) {
            if (event.stopped_) break;
            p->invoke(event, false);
        }
    }
    event.phase_ = EventPhase::None;
    event.currentTarget_.reset();
    return !event.prevented_;
}

// Goes to this dispatcher alone, with no parent path. Runtime::runFrame passes one event object to
// many dispatchers in turn, so target and stop flags are set anew here and a stop by one does not
// reach the next.
void EventDispatcher::dispatchBroadcast(Event& event) {
    auto self = std::static_pointer_cast<EventDispatcher>(weak_from_this().lock());
    event.target_ = self;
    event.stopped_ = event.stoppedImmediate_ = false;
    event.phase_ = EventPhase::AtTarget;
    invoke(event, false);
    event.phase_ = EventPhase::None;
    event.currentTarget_.reset();
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles, bool cancelable) {
    // The event lives on the stack, so a listener must not keep a reference to it after returning.
    Event e(type, bubbles, cancelable);
    return dispatchEvent(e);
}

}  // namespace rt
