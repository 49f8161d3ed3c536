// A code module built for another module interface: the loader must refuse it without calling it.
#include "rt/module/ApplicationDomain.h"
#include "rt/module/CodeModule.h"

namespace {

void registerClasses(rt::ApplicationDomain&) { throw "never called"; }

const rt::ModuleDescriptor kDescriptor{rt::kModuleAbiVersion + 99, "Nothing", 30, 100, 100, &registerClasses};

}  // namespace

extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor() { return &kDescriptor; }
