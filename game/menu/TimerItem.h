// Runs the actions of one `timer` element after its delay, once or every `time` milliseconds.
#pragma once

#include <memory>

#include "rt/xml/Xml.h"

namespace wrenfold::menu {

class MenuScreen;

///   auto timer = TimerItem::create(screen, timerElement);   // started
///   timer->destroy();                                       // a later firing does nothing
class TimerItem : public std::enable_shared_from_this<TimerItem> {
public:
    static std::shared_ptr<TimerItem> create(const std::weak_ptr<MenuScreen>& screen,
                                             const rt::XmlNode& timer);
    ~TimerItem();

    void destroy();
    bool running() const { return timerId_ != 0; }

    TimerItem() = default;

private:
    void start();
    void fire();

    std::weak_ptr<MenuScreen> screen_;
    rt::XmlNode myData_;
    int timerId_ = 0;
    bool destroyed_ = false;
};

}  // namespace wrenfold::menu
