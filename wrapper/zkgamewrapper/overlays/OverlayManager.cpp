#include "zkgamewrapper/overlays/OverlayManager.h"

#include "zkgamewrapper/DebugLog.h"
#include "rt/core/ClassState.h"

namespace brindlecove::zkgamewrapper::overlays {

std::shared_ptr<OverlayManager> OverlayManager::instance_;
static const rt::ClassReset resetInstance([] { OverlayManager::reset(); });

std::shared_ptr<OverlayManager> OverlayManager::getInstance() {
    if (!instance_) instance_ = std::make_shared<OverlayManager>();
    return instance_;
}

void OverlayManager::registerOverlay(const std::string& spec) {
    getInstance()->overlays_.push_back(spec);
    DebugLog::textDebug("Registering overlay:" + spec);
}

void OverlayManager::checkOverlaysWithGameLocation(const std::string& location) {
    getInstance()->locations_.push_back(location);
}

void OverlayManager::reset() { instance_.reset(); }

}  // namespace brindlecove::zkgamewrapper::overlays
