#include "menu/TimerItem.h"

#include <algorithm>
#include <cmath>

#include "core/ActionManager.h"
#include "rt/core/Bound.h"
#include "rt/core/Runtime.h"

using wrenfold::core::ActionManager;

namespace wrenfold::menu {

std::shared_ptr<TimerItem> TimerItem::create(const std::weak_ptr<MenuScreen>& screen,
                                             const rt::XmlNode& timer) {
    auto item = std::make_shared<TimerItem>();
    item->screen_ = screen;
    item->myData_ = timer;
    item->start();
    return item;
}

TimerItem::~TimerItem() {
    if (timerId_ && rt::Runtime::currentOrNull()) rt::Runtime::current().clearTimeout(timerId_);
}

void TimerItem::start() {
    double ms = rt::parseNumber(myData_.attr("time"));
    if (!std::isfinite(ms) || ms < 0) ms = 0;
    // A repeating timer of no time would fire without end at one instant: once a frame at most.
    if (myData_.attr("repeat") == "true") ms = std::max(ms, 1000.0 / 60);
    timerId_ = rt::Runtime::current().setTimeout(rt::bound(this, &TimerItem::fire), ms);
}

void TimerItem::fire() {
    timerId_ = 0;
    if (destroyed_) return;
    auto keep = shared_from_this();  // an action may empty the screen's list, and with it this timer
    if (myData_.attr("repeat") == "true") start();
    ActionManager::doAction(myData_.attr("action"));
    if (myData_.hasAttr("action2")) ActionManager::doAction(myData_.attr("action2"));
}

void TimerItem::destroy() {
    destroyed_ = true;
    if (timerId_ && rt::Runtime::currentOrNull()) rt::Runtime::current().clearTimeout(timerId_);
    timerId_ = 0;
}

}  // namespace wrenfold::menu
