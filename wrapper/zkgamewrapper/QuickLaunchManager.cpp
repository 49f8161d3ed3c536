/*
 * Keeps one class-level manager, built on demand by the first location check, and reaches the
 * quick-launch extension through its bridge. The setting is read once, in the constructor, so a
 * later change counts only after a new manager is made.
 */
#include "zkgamewrapper/QuickLaunchManager.h"

#include "kmr/quicklaunch/QuickLaunchExtension.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "rt/core/ClassState.h"

namespace brindlecove::zkgamewrapper {

std::shared_ptr<QuickLaunchManager> QuickLaunchManager::instance_;
static const rt::ClassReset resetInstance([] { QuickLaunchManager::reset(); });

QuickLaunchManager::QuickLaunchManager() {
    if (ALSettings::is("qui", "true")) {
        DebugLog::textDebug("Quicklaunch manager created.");
        bridge_ = std::make_shared<kmr::quicklaunch::QuickLaunchExtension>();
        active_ = true;
        bridge_->init();
    }
}

std::shared_ptr<QuickLaunchManager> QuickLaunchManager::create() {
    instance_ = std::make_shared<QuickLaunchManager>();
    return instance_;
}

void QuickLaunchManager::checkOverlaysWithGameLocation(const std::string& state) {
    if (!instance_) create();
    // active_ becomes true only after bridge_ is set, so this test also guards the pointer used
    // below.
    if (instance_->active_ && state == "main_menu") {
        instance_->bridge_->showOptIn();
        overlays::OverlayManager::checkOverlaysWithGameLocation("showQuickLaunchSettingsOverlay");
    }
}

// Unlike the location check, this creates no manager: without an active one the call does nothing.
void QuickLaunchManager::showSettings() {
    if (instance_ && instance_->active_) instance_->bridge_->showSettings();
}

}  // namespace brindlecove::zkgamewrapper
