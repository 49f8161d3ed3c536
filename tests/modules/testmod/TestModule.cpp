// A code module for the loader's tests: a document class, a class with class-level state and
// operations, a handler that raises, a timer, and a handler that calls back into the test.
#include <memory>

#include "rt/core/Timer.h"
#include "rt/core/ClassState.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/CodeModule.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/core/Error.h"
#include "rt/core/Runtime.h"

namespace {

class TestDocument : public rt::DisplayObjectContainer {
public:
    explicit TestDocument(rt::ClassPtr counter) : counter_(std::move(counter)) {
        addEventListener(rt::Event::ADDED_TO_STAGE, [this](rt::Event&) { ++stageEvents_; });
        defineProperty("stageEvents", [this] { return rt::Value(stageEvents_); });
        // Schedules a handler that raises an error the module does not catch.
        defineOperation("raiseLater", [](const rt::Args& a) {
            rt::Runtime::current().setTimeout(
                [] {
                    rt::Error e("module handler failed", 4242, "RangeError");
                    e.setStackTrace("at TestDocument/raiseLater()");
                    throw e;
                },
                a.empty() ? 0 : a[0].toNumber());
            return rt::Value();
        });
        // Counts timer ticks into the class-level field "ticks".
        defineOperation("startTicker", [this](const rt::Args& a) {
            timer_ = rt::Timer::create(a.empty() ? 100 : a[0].toNumber());
            auto counter = counter_;
            timer_->addEventListener(rt::TimerEvent::TIMER, [counter](rt::Event&) {
                counter->set("ticks", counter->get("ticks").toInt() + 1);
            });
            timer_->start();
            return rt::Value();
        });
        // After `ms`, calls the given function from the module's own handler, then goes on using
        // the module's code and state.
        defineOperation("callLater", [](const rt::Args& a) {
            rt::Value fn = a.at(0);
            auto counter = std::static_pointer_cast<rt::ClassObject>(a.at(1).asObject());
            rt::Runtime::current().setTimeout(
                [fn, counter] {
                    fn.call();
                    counter->call("increment");
                },
                a.size() > 2 ? a[2].toNumber() : 0);
            return rt::Value();
        });
    }
    std::string className() const override { return "TestDocument"; }

private:
    rt::ClassPtr counter_;
    std::shared_ptr<rt::Timer> timer_;
    int stageEvents_ = 0;
};

// Class-level state that holds whatever the host hands it, until the module's state is reset.
rt::Value& held() {
    static rt::ClassState<rt::Value> v;
    return *v;
}

// A C++ static: each mapping of the module has its own, so every fresh image counts from one.
int g_registrations = 0;

void registerClasses(rt::ApplicationDomain& domain) {
    ++g_registrations;
    auto counter = std::make_shared<rt::ClassObject>("com.test.Counter");
    counter->declareField("imageRegistrations", g_registrations);
    counter->declareField("count", 0);
    counter->declareField("ticks", 0);
    counter->declareField("label", "");
    std::weak_ptr<rt::ClassObject> weak = counter;
    counter->declareOperation("increment", [weak](const rt::Args&) {
        auto c = weak.lock();
        int n = c->get("count").toInt() + 1;
        c->set("count", n);
        return rt::Value(n);
    });
    counter->declareOperation("add", [weak](const rt::Args& a) {
        auto c = weak.lock();
        int n = c->get("count").toInt() + a.at(0).toInt();
        c->set("count", n);
        return rt::Value(n);
    });
    counter->declareOperation("hold", [](const rt::Args& a) {
        held() = a.at(0);
        return rt::Value();
    });
    counter->declareOperation("held", [](const rt::Args&) { return held(); });
    domain.registerClass(counter);
    domain.registerClass(std::make_shared<rt::ClassObject>(
        "TestDocument", [counter](const rt::Args&) { return std::make_shared<TestDocument>(counter); }));
}

const rt::ModuleDescriptor kDescriptor{rt::kModuleAbiVersion, "TestDocument", 24, 320, 480, &registerClasses};

}  // namespace

extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor() { return &kDescriptor; }
