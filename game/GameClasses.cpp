/*
 * Hands the module's domain to the preloader and the asset wiring, then registers factories by
 * class name; Preloader::startup later looks up Main there and passes itself as the argument.
 */
#include "GameClasses.h"

#include "Main.h"
#include "Preloader.h"
#include "playerUnique/AssetWiring.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/core/Log.h"
#include "zkgameapi/ZKGameAPI.h"

namespace wrenfold {

void registerGameClasses(rt::ApplicationDomain& domain) {
    auto self = domain.shared_from_this();
    Preloader::setDomain(self);
    playerUnique::installAssetsAndSound(self);
    domain.registerClass(std::make_shared<rt::ClassObject>(
        "Preloader", [](const rt::Args&) -> rt::ObjectPtr { return Preloader::create(); }));
    domain.registerClass(std::make_shared<rt::ClassObject>("Main", [](const rt::Args& args) -> rt::ObjectPtr {
        // With no argument the preloader is null; Main is still made, after a warning.
        auto preloader = args.empty() ? nullptr : args[0].as<Preloader>();
        if (!preloader) rt::logWarning("Main", "made without its preloader");
        return Main::create(preloader);
    }));
    domain.registerClass(brindlecove::zkgameapi::ZKGameAPI::makeClass());
}

}  // namespace wrenfold
