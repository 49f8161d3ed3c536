// The contract between the runtime and a code module (a shared object of this project, ".mod").
//
// A module exports one C function that gives its descriptor:
//   extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor();
// The loader calls `registerClasses` once per load, with the new application domain, and then
// constructs the document class by name (it must make an rt::DisplayObject).
#pragma once

#include <memory>

namespace rt {

class ApplicationDomain;

struct ModuleDescriptor {
    int abiVersion;             // kModuleAbiVersion at build time
    const char* documentClass;  // full name, registered by registerClasses
    double frameRate;           // frames per second the module asks for
    int width;                  // stage size the module was made for
    int height;
    /// Registers every class of the module in the domain (each load gets fresh class objects, so
    /// class-level state is per domain).
    void (*registerClasses)(ApplicationDomain& domain);
};

inline constexpr int kModuleAbiVersion = 1;

}  // namespace rt

#define RT_MODULE_EXPORT __attribute__((visibility("default")))
#define RT_MODULE_DESCRIPTOR_SYMBOL "rt_module_descriptor"
