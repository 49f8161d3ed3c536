// A module loader that fetches the module's bytes first and then runs them.
#pragma once

#include <memory>
#include <string>

#include "rt/module/Loader.h"
#include "rt/net/URLLoader.h"

namespace brindlecove::zkgamewrapper {

/// Its users listen on `info()` as on any loader: "complete", and "ioError" for every failure,
/// a refused fetch ("securityError") included, so that no failure goes unheard.
///   auto loader = std::make_shared<LocalLoader>();
///   rt::listenLoad(*loader->info(), this, &Host::loaded, &Host::failed);
///   loader->load("game.mod", rt::LoaderContext{});
class LocalLoader : public rt::Loader {
public:
    std::string className() const override { return "LocalLoader"; }
    /// Takes the place of the loader's own load: fetch as raw bytes, then run them with `context`.
    void load(const std::string& url, const rt::LoaderContext& context);
    /// Stops a fetch in progress (nothing is loaded after it) and the module load.
    void cancel();
    bool fetching() const { return byteLoader_ != nullptr; }

private:
    std::shared_ptr<rt::URLLoader> byteLoader_;
    rt::LoaderContext context_;
};

}  // namespace brindlecove::zkgamewrapper
