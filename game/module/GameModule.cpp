// The game module's entry: the descriptor the loader looks up, and the class registration.
#include "GameClasses.h"
#include "rt/module/CodeModule.h"

namespace {

void registerClasses(rt::ApplicationDomain& domain) { wrenfold::registerGameClasses(domain); }

const rt::ModuleDescriptor kDescriptor{
    rt::kModuleAbiVersion, "Preloader", 30, 600, 1024, &registerClasses,
};

}  // namespace

extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor() { return &kDescriptor; }
