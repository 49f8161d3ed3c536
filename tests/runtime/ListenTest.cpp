// Listening by object and member: held once, held weakly, dropped with the object, and the same
// key free again for whoever comes next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rt/core/Bound.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/input/MouseEvent.h"

namespace rt {
namespace {

// Has one member for each of three handler forms: no argument, any event, and one kind of event.
class Counter : public EventDispatcher {
public:
    void onPing() { ++pings; }
    void onEvent(Event& e) { last = e.type(); }
    void onMouse(MouseEvent&) { ++mice; }
    int pings = 0, mice = 0;
    std::string last;
};

TEST(ListenTest, AMemberListensOnceHoweverOftenItIsAdded) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    // The object and the member together identify a listener, so the second identical call adds
    // nothing and the ping is counted once.
    listen(*source, "ping", counter.get(), &Counter::onPing);
    listen(*source, "ping", counter.get(), &Counter::onPing);
    listen(*source, "ping", counter.get(), &Counter::onEvent);  // another member: another listener
    source->dispatchEvent("ping");
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(counter->last, "ping");
    unlisten(*source, "ping", counter.get(), &Counter::onPing);
    source->dispatchEvent("ping");
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(source->listenerCount("ping"), 1u);
}

TEST(ListenTest, TheSourceDoesNotKeepTheListenerAliveAndDropsItOnceItHasGone) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    std::weak_ptr<Counter> watched = counter;
    listen(*source, "ping", counter.get(), &Counter::onPing);
    listen(*counter, "ping", counter.get(), &Counter::onPing);  // listening to itself makes no cycle
    // This was the only strong reference; the two listeners, one of them on counter itself, must
    // not have added another.
    counter.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(source->listenerCount("ping"), 0u);
    source->dispatchEvent("ping");  // nothing runs, nothing crashes
}

TEST(ListenTest, AKeyWhoseOwnerHasGoneIsFreeForTheNextOwner) {
    // A new object may be made at a gone one's address: its key must not be taken as already held.
    auto source = std::make_shared<EventDispatcher>();
    auto first = std::make_shared<int>(1);
    int runs = 0;
    // The key is made from the address of runs and is the same for both owners, which stands in
    // for a new object at an old address without relying on the allocator.
    source->addOwnedListener("ping", listenerKey(&runs, "m"), first, [&](Event&) { runs += 1; });
    first.reset();
    auto second = std::make_shared<int>(2);
    source->addOwnedListener("ping", listenerKey(&runs, "m"), second, [&](Event&) { runs += 10; });
    source->dispatchEvent("ping");
    // 10 means the second listener alone ran; 0 would mean its key was taken for a duplicate of
    // the dead one.
    EXPECT_EQ(runs, 10);
}

TEST(ListenTest, AMemberTakingAKindOfEventHearsOnlyThatKind) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    listen(*source, MouseEvent::CLICK, counter.get(), &Counter::onMouse);
    // The type name matches but the object is not a MouseEvent, so the member must be skipped
    // rather than handed a reference of the wrong class.
    source->dispatchEvent(MouseEvent::CLICK);  // a plain event of that type
    EXPECT_EQ(counter->mice, 0);
    MouseEvent click(MouseEvent::CLICK);
    source->dispatchEvent(click);
    EXPECT_EQ(counter->mice, 1);
}

TEST(ListenTest, ANamedCallableGetsTheOwnerAndIsRemovedByItsName) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    // A lambda cannot be compared with another, so the name takes the place of the member in the
    // key. The owner arrives as an argument, so the lambda need not capture it and keep it alive.
    listen(*source, "ping", counter.get(), "twice", [](Counter& self, Event&) { self.pings += 2; });
    source->dispatchEvent("ping");
    EXPECT_EQ(counter->pings, 2);
    unlisten(*source, "ping", counter.get(), "twice");
    EXPECT_FALSE(source->hasEventListener("ping"));
}

// Listens from its constructor, before any shared_ptr owns it, through its lifetime handle.
class EarlyListener {
public:
    // No shared_ptr owns the object yet, so listen and bound are given the handle, which the
    // member initializer has already set before this body runs.
    EarlyListener(EventDispatcher& source, std::function<void()>& later) {
        listen(source, "ping", lifetime_, &EarlyListener::onPing);
        later = bound(lifetime_, &EarlyListener::onPing);
    }
    void onPing() { ++*pings; }
    // Shared with the test so that the count can still be read after the object is destroyed.
    std::shared_ptr<int> pings = std::make_shared<int>(0);

private:
    // Ends with the object, which is what silences the listener and the callback. It must not own
    // the object: a handle held inside what it owns would keep it alive or delete it twice.
    std::shared_ptr<EarlyListener> lifetime_ = lifetimeOf(this);
};

TEST(ListenTest, AnObjectListeningFromItsConstructorIsHeardUntilItIsDestroyed) {
    auto source = std::make_shared<EventDispatcher>();
    std::function<void()> later;
    auto early = std::make_unique<EarlyListener>(*source, later);
    auto pings = early->pings;
    source->dispatchEvent("ping");
    later();
    EXPECT_EQ(*pings, 2);
    early.reset();
    source->dispatchEvent("ping");
    later();
    EXPECT_EQ(*pings, 2);
    EXPECT_EQ(source->listenerCount("ping"), 0u);
}

class Loading : public EventDispatcher {
public:
    void loaded() { log.push_back("complete"); }
    void failed(ErrorEvent& e) { log.push_back(e.type() + ":" + e.text); }
    void progressed(ProgressEvent&) { log.push_back("progress"); }
    void take(int n) { log.push_back("take " + std::to_string(n)); }
    std::vector<std::string> log;
};

TEST(ListenTest, ABoundCallbackRunsWhileItsOwnerLivesAndIsSilentAfter) {
    auto owner = std::make_shared<Loading>();
    // A bound member has its argument passed through; a bound callable gets the owner and here
    // fixes its own argument, 7.
    std::function<void(int)> byMember = bound(owner.get(), &Loading::take);
    std::function<void()> byCallable = bound(owner, [](Loading& self) { self.take(7); });
    byMember(1);
    byCallable();
    EXPECT_EQ(owner->log, (std::vector<std::string>{"take 1", "take 7"}));
    std::weak_ptr<Loading> watched = owner;
    owner.reset();
    EXPECT_TRUE(watched.expired());  // the callbacks do not keep the owner
    // The log has gone with the owner, so what is checked here is only that the calls return.
    byMember(2);
    byCallable();
}

TEST(ListenTest, ALoadsOutcomeReachesItsMembersAndBothFailuresAsErrors) {
    auto source = std::make_shared<EventDispatcher>();
    auto owner = std::make_shared<Loading>();
    listenLoad(*source, owner.get(), &Loading::loaded, &Loading::failed, &Loading::progressed);
    // If this added a second set, each entry in the log would appear twice.
    listenLoad(*source, owner.get(), &Loading::loaded, &Loading::failed, &Loading::progressed);  // held once
    ProgressEvent progress(ProgressEvent::PROGRESS, 1, 2);
    source->dispatchEvent(progress);
    ErrorEvent io(ErrorEvent::IO_ERROR, "refused"), security(ErrorEvent::SECURITY_ERROR, "scheme");
    source->dispatchEvent(io);
    source->dispatchEvent(security);
    source->dispatchEvent(Event::COMPLETE);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"progress", "ioError:refused", "securityError:scheme", "complete"}));
    // Removal is given the same members again, since they are part of the key.
    unlistenLoad(*source, owner.get(), &Loading::loaded, &Loading::failed, &Loading::progressed);
    EXPECT_FALSE(source->hasEventListener(Event::COMPLETE));
    EXPECT_FALSE(source->hasEventListener(ErrorEvent::IO_ERROR));
}

TEST(ListenTest, ANamedLoadOutcomeListensOnlyForWhatItWasGiven) {
    auto source = std::make_shared<EventDispatcher>();
    auto owner = std::make_shared<Loading>();
    // The progress entry is left out, and an empty callable adds no listener, so the source has
    // none for PROGRESS. The name "feed" identifies the whole set, so removal needs no callables.
    listenLoad(*source, owner.get(), "feed",
               {.complete = [](Loading& self, Event&) { self.loaded(); },
                .failed = [](Loading& self, ErrorEvent& e) { self.failed(e); }});
    EXPECT_FALSE(source->hasEventListener(ProgressEvent::PROGRESS));
    ErrorEvent io(ErrorEvent::IO_ERROR, "404");
    source->dispatchEvent(io);
    source->dispatchEvent(Event::COMPLETE);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"ioError:404", "complete"}));
    unlistenLoad(*source, owner.get(), "feed");
    EXPECT_FALSE(source->hasEventListener(Event::COMPLETE));
    owner.reset();
    source->dispatchEvent(Event::COMPLETE);
}

}  // namespace
}  // namespace rt
