#include "zkgamewrapper/LocalLoader.h"

#include "rt/core/Event.h"
#include "rt/core/Listen.h"

namespace brindlecove::zkgamewrapper {

void LocalLoader::load(const std::string& url, const rt::LoaderContext& context) {
    cancel();
    context_ = context;
    byteLoader_ = rt::URLLoader::create(rt::URLLoaderDataFormat::Binary);
    // Listeners name their fetch without holding it: a fetch in flight keeps itself alive.
    rt::URLLoader* bytes = byteLoader_.get();
    rt::listen(*bytes, rt::Event::COMPLETE, this, "fetched", [bytes, url](LocalLoader& self, rt::Event&) {
        if (self.byteLoader_.get() != bytes) return;
        std::string data = bytes->bytes();
        self.byteLoader_.reset();
        // The fetched file is named as the bytes' origin: the runtime runs code only when that file
        // is in the application folder and holds exactly these bytes.
        self.loadBytes(std::move(data), self.context_, url);
    });
    auto failed = [bytes](LocalLoader& self, rt::Event& e) {
        if (self.byteLoader_.get() != bytes) return;
        self.byteLoader_.reset();
        auto* error = dynamic_cast<rt::ErrorEvent*>(&e);
        rt::ErrorEvent again(rt::ErrorEvent::IO_ERROR, error ? error->text : e.type(), error ? error->errorID : 0);
        self.info()->dispatchEvent(again);
    };
    rt::listen(*bytes, rt::ErrorEvent::IO_ERROR, this, "fetchFailed", failed);
    rt::listen(*bytes, rt::ErrorEvent::SECURITY_ERROR, this, "fetchRefused", failed);
    bytes->load(rt::URLRequest(url));
}

void LocalLoader::cancel() {
    if (byteLoader_) {
        byteLoader_->close();
        byteLoader_.reset();
    }
}

}  // namespace brindlecove::zkgamewrapper
