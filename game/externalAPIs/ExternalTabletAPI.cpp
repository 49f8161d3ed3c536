#include "externalAPIs/ExternalTabletAPI.h"

#include "Preloader.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/Runtime.h"

namespace wrenfold::externalAPIs {

using core::GameState;

std::shared_ptr<ExternalTabletAPI> ExternalTabletAPI::create(const std::shared_ptr<Preloader>& preloader) {
    auto api = std::make_shared<ExternalTabletAPI>();
    api->main_ = preloader;
    GameState::set("allowResize", false);
    if (GameState::getNumber("nativeGameWidth") == 800 && preloader) preloader->setX(112);
    api->gameID_ = "com.brindlecove." + core::DataXML::getConfig("gameName").attr("name");
    return api;
}

ExternalTabletAPI::~ExternalTabletAPI() {
    if (pollTimer_ != 0)
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->clearInterval(pollTimer_);
}

void ExternalTabletAPI::onApiReady() {
    apiReady_ = true;
    auto preloader = main_.lock();
    if (!preloader) return;
    if (preloader->gameLoaded()) {
        preloader->startup();
        return;
    }
    // Poll every 100 ms, at most 10000 times, for the end of loading.
    std::weak_ptr<ExternalTabletAPI> weak = std::static_pointer_cast<ExternalTabletAPI>(shared_from_this());
    auto& runtime = rt::Runtime::current();
    pollTimer_ = runtime.setInterval(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            auto p = self->main_.lock();
            ++self->polls_;
            if (p && p->gameLoaded()) {
                rt::Runtime::current().clearInterval(self->pollTimer_);
                p->startup();
            } else if (self->polls_ >= 10000 || !p) {
                rt::Runtime::current().clearInterval(self->pollTimer_);
            }
        },
        100);
}

}  // namespace wrenfold::externalAPIs
