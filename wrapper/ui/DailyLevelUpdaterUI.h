// The full-screen panel shown while the daily levels download: a progress bar and a skip button.
#pragma once

#include <memory>

#include "rt/display/Sprite.h"

namespace rt {
class Shape;
}

namespace brindlecove::ui {

/// Laid out in the portrait design area (600 by 1024): the background at (0, 0), the skip button at
/// (BUTTON_X, BUTTON_Y), the bar at (PROGRESSBAR_X, PROGRESSBAR_Y). A click on the button sends
/// the notice "skip".
///   auto panel = std::make_shared<DailyLevelUpdaterUI>();  panel->build();
///   stage->addChild(panel);  panel->setProgress(0.5);  ...  panel->destroy();
class DailyLevelUpdaterUI : public rt::Sprite {
public:
    static constexpr const char* EVENT_SKIP = "skip";
    static constexpr double PROGRESSBAR_X = 117;
    static constexpr double PROGRESSBAR_Y = 753;
    static constexpr double PROGRESSBAR_W = 288;
    static constexpr double PROGRESSBAR_H = 33;
    static constexpr double BUTTON_X = 415;
    static constexpr double BUTTON_Y = 748;

    std::string className() const override { return "DailyLevelUpdaterUI"; }
    /// Makes the three children (the panel must be owned first); the bar starts at 0.
    void build();
    void setProgress(double share);
    /// Drops the click, removes and drops the children and leaves the parent.
    void destroy();

    std::shared_ptr<rt::Sprite> skipButton() const { return button_; }
    double progress() const { return progress_; }

private:
    void onSkipClick();

    std::shared_ptr<rt::Sprite> background_;
    std::shared_ptr<rt::Sprite> button_;
    std::shared_ptr<rt::Shape> bar_;
    double progress_ = 0;
};

}  // namespace brindlecove::ui
