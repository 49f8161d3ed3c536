// The lock-screen quick launch: active only with setting `qui` "true".
#pragma once

#include <memory>
#include <string>

namespace kmr::quicklaunch {
class QuickLaunchExtension;
}

namespace brindlecove::zkgamewrapper {

class QuickLaunchManager {
public:
    /// Reads `qui`; the new manager becomes the class-level instance.
    QuickLaunchManager();
    static std::shared_ptr<QuickLaunchManager> create();
    static std::shared_ptr<QuickLaunchManager> instance() { return instance_; }
    static void reset() { instance_.reset(); }
    /// At the main menu an active manager asks for the opt-in and shows the settings overlay.
    static void checkOverlaysWithGameLocation(const std::string& state);
    static void showSettings();
    bool active() const { return active_; }

private:
    static std::shared_ptr<QuickLaunchManager> instance_;
    bool active_ = false;
    std::shared_ptr<kmr::quicklaunch::QuickLaunchExtension> bridge_;
};

}  // namespace brindlecove::zkgamewrapper
