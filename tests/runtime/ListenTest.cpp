// Listening by object and member: held once, held weakly, dropped with the object, and the same
// key free again for whoever comes next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rt/core/Listen.h"
#include "rt/input/MouseEvent.h"

namespace rt {
namespace {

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
    source->addOwnedListener("ping", listenerKey(&runs, "m"), first, [&](Event&) { runs += 1; });
    first.reset();
    auto second = std::make_shared<int>(2);
    source->addOwnedListener("ping", listenerKey(&runs, "m"), second, [&](Event&) { runs += 10; });
    source->dispatchEvent("ping");
    EXPECT_EQ(runs, 10);
}

TEST(ListenTest, AMemberTakingAKindOfEventHearsOnlyThatKind) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    listen(*source, MouseEvent::CLICK, counter.get(), &Counter::onMouse);
    source->dispatchEvent(MouseEvent::CLICK);  // a plain event of that type
    EXPECT_EQ(counter->mice, 0);
    MouseEvent click(MouseEvent::CLICK);
    source->dispatchEvent(click);
    EXPECT_EQ(counter->mice, 1);
}

TEST(ListenTest, ANamedCallableGetsTheOwnerAndIsRemovedByItsName) {
    auto source = std::make_shared<EventDispatcher>();
    auto counter = std::make_shared<Counter>();
    listen(*source, "ping", counter.get(), "twice", [](Counter& self, Event&) { self.pings += 2; });
    source->dispatchEvent("ping");
    EXPECT_EQ(counter->pings, 2);
    unlisten(*source, "ping", counter.get(), "twice");
    EXPECT_FALSE(source->hasEventListener("ping"));
}

}  // namespace
}  // namespace rt
