// Bridge to the partner's lock-screen quick-launch extension; does nothing without it.
#pragma once

namespace kmr::quicklaunch {

class QuickLaunchExtension {
public:
    QuickLaunchExtension();
    void init();
    void showOptIn();
    void showSettings();

private:
    void call(const char* name);
};

}  // namespace kmr::quicklaunch
