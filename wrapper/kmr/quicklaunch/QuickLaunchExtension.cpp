/*
 * Forwards three named calls to an extension through one handle shared by all objects of the
 * class; when the handle yields no context, a call is dropped without an error.
 */
#include "kmr/quicklaunch/QuickLaunchExtension.h"

#include "rt/core/Log.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace kmr::quicklaunch {

namespace {

brindlecove::zkgamewrapper::ExtensionHandle& quick() {
    // A function-local static is built on first use, not during start-up.
    static brindlecove::zkgamewrapper::ExtensionHandle handle("com.kmr.quicklaunch", "QuickLaunchExtension");
    return handle;
}

}  // namespace

QuickLaunchExtension::QuickLaunchExtension() {
    if (!quick().get()) rt::logDebug("QuickLaunchExtension", "Failed to create extension context.");
}

void QuickLaunchExtension::call(const char* name) {
    if (auto ctx = quick().get()) ctx->call(name);
}

void QuickLaunchExtension::init() { call("init"); }
void QuickLaunchExtension::showOptIn() { call("showOptIn"); }
void QuickLaunchExtension::showSettings() { call("showSettings"); }

}  // namespace kmr::quicklaunch
