// URLLoader: starts and cancels transfers of the runtime's network pump.
#include "rt/net/URLLoader.h"

#include <cctype>
#include <set>

#include "NetworkPump.h"
#include "rt/core/Error.h"
#include "rt/core/ModuleScope.h"

namespace rt {

std::shared_ptr<URLLoader> URLLoader::create(URLLoaderDataFormat format) {
    return std::make_shared<URLLoader>(format);
}

URLLoader::URLLoader(URLLoaderDataFormat format) : format_(format) {}

URLLoader::~URLLoader() = default;

// The method is checked before anything changes, so an unknown one throws and leaves a running
// load alone. A previous transfer is cancelled without an event, and the loader's results are
// reset before the new one starts.
void URLLoader::load(const URLRequest& original) {
    URLRequest request = original;
    for (auto& c : request.method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::set<std::string> kMethods = {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS"};
    if (!kMethods.count(request.method))
        throw Error("unknown request method: " + original.method, errors::kArgumentError, "ArgumentError");
    auto pump = NetworkPump::forCurrent(true);
    if (auto previous = transfer_.lock()) pump->cancel(previous);
    data_ = Value();
    bytes_.clear();
    bytesLoaded_ = bytesTotal_ = 0;
    status_ = 0;
    // Needs a loader held by a shared_ptr, as create() makes it.
    auto self = std::static_pointer_cast<URLLoader>(shared_from_this());
    transfer_ = pump->start(self, request);
    // A transfer that a loaded module starts is cancelled when the module is unloaded.
    if (auto scope = ModuleScope::current()) {
        // The hook holds the loader weakly, so the scope does not keep it alive.
        std::weak_ptr<URLLoader> weak = self;
        scope->addStopHook(std::weak_ptr<const void>(weak), [weak] {
            if (auto loader = weak.lock()) loader->close();
        });
    }
}

// Cancels without an event and drops the listeners, so a close from within a listener also
// silences the events that delivery would still send.
void URLLoader::close() {
    if (auto t = transfer_.lock()) {
        if (auto pump = NetworkPump::forCurrent(false)) pump->cancel(t);
    }
    transfer_.reset();
    removeAllEventListeners();
}

// Already false in the status and COMPLETE listeners, because the pump ends the transfer before
// sending those events.
bool URLLoader::loading() const { return !transfer_.expired(); }

void URLLoader::waitForNetwork(int maxMs) {
    if (auto pump = NetworkPump::forCurrent(false)) pump->wait(maxMs);
}

size_t URLLoader::activeTransfers() {
    auto pump = NetworkPump::forCurrent(false);
    return pump ? pump->active() : 0;
}

}  // namespace rt
