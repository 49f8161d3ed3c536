// A stand-in for a newer game client, for the application's end-to-end tests: one screen with a
// "Watch a video" button that asks the host for a rewarded video by name, as newer clients do, and
// a record on the output of every message the host sends the game (this build's own client drops
// the rewarded-video messages without a word).
#include <memory>
#include <string>

#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/display/Graphics.h"
#include "rt/display/Sprite.h"
#include "rt/input/MouseEvent.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/CodeModule.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgameapi/ZKGameAPI.h"

namespace rewardclient {

using brindlecove::zkgameapi::ZKGameAPI;

constexpr int kWidth = 600;
constexpr int kHeight = 1024;
constexpr const char* kTag = "rewardclient";

/// The client's class as the host finds it, writing down each container message before the client
/// takes it.
class RecordingClientClass : public rt::ClassObject {
public:
    RecordingClientClass() : rt::ClassObject(ZKGameAPI::CLASS_NAME) { bind(ZKGameAPI::classBindings()); }
    rt::Value call(const std::string& name, const rt::Args& args) override {
        if (name == "__onContainerMessage" && !args.empty())
            rt::logInfo(kTag, "the game heard:" + args[0].toString());
        return rt::ClassObject::call(name, args);
    }
};

class RewardClient : public rt::Sprite {
public:
    RewardClient() : api_(ZKGameAPI::create(nullptr, "com.brindlecove.rewardclient")) {}
    std::string className() const override { return "RewardClient"; }

    void begin() {
        auto& g = graphics();
        g.beginFill(0x12324A);
        g.drawRect(0, 0, kWidth, kHeight);
        g.endFill();
        auto button = std::make_shared<rt::Sprite>();
        auto& b = button->graphics();
        b.beginFill(0xFFCA28);
        b.drawRoundRect(0, 0, 300, 70, 30);
        b.endFill();
        auto caption = rt::TextField::create();
        caption->setSelectable(false);
        caption->setMouseEnabled(false);
        rt::TextFormat format("Arial", 28, 0x3E2723, true);
        format.align = rt::TextFormatAlign::Center;
        caption->setDefaultTextFormat(format);
        caption->setWidth(300);
        caption->setHeight(42);
        caption->setY(14);
        caption->setText("Watch a video");
        button->addChild(caption);
        button->setButtonMode(true);
        button->setX((kWidth - 300) / 2.0);
        button->setY(850);
        rt::listen(*button, rt::MouseEvent::CLICK, this, &RewardClient::watch);
        addChild(button);
        ZKGameAPI::gameReady();
    }

private:
    void watch() {
        bool available = ZKGameAPI::apiCall("isRewardedVideoAvailable").toBoolean();
        rt::logInfo(kTag, std::string("rewarded video available:") + (available ? "true" : "false"));
        if (available) ZKGameAPI::apiCall("requestRewardedVideo");
    }

    std::shared_ptr<ZKGameAPI> api_;
};

void registerClasses(rt::ApplicationDomain& domain) {
    domain.registerClass(std::make_shared<RecordingClientClass>());
    domain.registerClass(std::make_shared<rt::ClassObject>("RewardClient", [](const rt::Args&) {
        auto game = std::make_shared<RewardClient>();
        game->begin();
        return game;
    }));
}

const rt::ModuleDescriptor kDescriptor{rt::kModuleAbiVersion, "RewardClient", 30, kWidth, kHeight,
                                       &registerClasses};

}  // namespace rewardclient

extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor() { return &rewardclient::kDescriptor; }
