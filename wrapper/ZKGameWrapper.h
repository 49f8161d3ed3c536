// The wrapper's document class: reads the settings and runs the two-phase start-up.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "rt/core/ClassState.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Stage.h"
#include "zkgamewrapper/WrapperState.h"

namespace rt {
class TextField;
}

namespace brindlecove::zkgamewrapper {

class NativeComponent;
class IGameServicesAPI;

/// Made once by the program and put on the stage; once there it reads the descriptor, shows
/// "Loading...", starts the device store, picks the store context and the ad providers, and one
/// second later applies the remaining settings in their fixed order and starts the app controller.
/// Every wrapper class logs through `textDebug` (reached as `DebugLog::textDebug`).
///   auto wrapper = ZKGameWrapper::create({.descriptorPath = appDir + "/larkspurquest.xml"});
///   stage->addChild(wrapper);            // runs init and the immediate phase
///   runtime.advance(1000);               // the delayed phase
class ZKGameWrapper : public rt::DisplayObjectContainer, public WrapperState {
public:
    struct Options {
        /// The application descriptor; empty: "larkspurquest.xml" in the application folder.
        std::string descriptorPath;
        /// Whether the device can change orientation (desktops cannot).
        bool deviceSupportsOrientationChange = false;
    };
    static constexpr double kDelayedStartupMs = 1000;
    static constexpr size_t kDebugTrimChars = 500;
    /// The on-screen debug text keeps at most this many lines of at most this many characters, and
    /// drops its oldest lines beyond this many bytes, so that its layout stays cheap whatever the
    /// wrapper is asked to show.
    static constexpr size_t kDebugLines = 120;
    static constexpr size_t kDebugLineChars = 1200;
    static constexpr size_t kDebugTextBytes = 24 * 1024;
    static constexpr const char* kTag = "ZKGameWrapper";

    static std::shared_ptr<ZKGameWrapper> create(Options options);
    static std::shared_ptr<ZKGameWrapper> create() { return create(Options{}); }
    /// The one document object (null before it is made or after it is gone).
    static std::shared_ptr<ZKGameWrapper> instance() { return instance_.lock(); }
    /// Clears every class-level thing the start-up fills (settings, variables, managers), so a
    /// new start begins as the program does. The same as `rt::resetClassState()`.
    static void resetClassState() { rt::resetClassState(); }
    ~ZKGameWrapper() override;
    std::string className() const override { return "ZKGameWrapper"; }

    /// The debug log: native log when `dbg` is "true" or "logcat", on-screen text with "true".
    void textDebug(const std::string& message);

    bool showGameStartAd = false;
    bool show3rdPartyWithInternal = false;
    bool useExactScale = false;
    bool useRateBox = false;
    bool useFlurry = false;
    bool trackingGame = false;
    std::optional<rt::StageOrientation> initialOrientation;
    /// The stage's size when the game was handed over.
    int displayWidth = 0, displayHeight = 0;
    /// The rate-this-app prompt when `rat` set one up (null otherwise).
    std::shared_ptr<NativeComponent> rateBox() const { return rateBox_; }

    // The on-screen debug text and the loading text as they stand.
    bool debugFieldExists() const { return debugFieldExists_; }
    const std::string& debugText() const { return debugText_; }
    bool debugFieldVisible() const { return debugFieldVisible_; }
    /// The Lootsie service when `lts` started one (it runs on beside the service in use).
    std::shared_ptr<IGameServicesAPI> lootsieService() const { return lootsie_; }
    /// A tap on the debug text: drops its first 500 characters, or empties and hides a shorter text.
    void tapDebugField();
    bool loadingTextShown() const { return loadingText_ != nullptr; }
    /// The display objects themselves (null while they do not exist).
    std::shared_ptr<rt::TextField> loadingTextField() const { return loadingText_; }
    std::shared_ptr<rt::TextField> debugTextField() const { return debugField_; }
    bool initialised() const { return initialised_; }
    bool fullyInitialised() const { return fullyInitialised_; }

    explicit ZKGameWrapper(Options options);

private:
    void init();
    void onAddedToStage();
    void immediateStartup();
    void startDSO();
    void setupImmediateAdNetworks();
    /// The delayed phase, one named step after another (each in the phase's order).
    void delayedStartup();
    void removeLoadingText();
    void setUpRatePrompt();
    /// Game variables, the advert flags and the starting orientation.
    void readGameSettings(const std::shared_ptr<rt::Stage>& stage);
    /// The mobile-services component and its test notification.
    void setUpMobileServices();
    /// The screen's size and orientation, and tap-to-resume.
    void measureScreen(const std::shared_ptr<rt::Stage>& stage);
    void setUpFlurry();
    /// Exact fit, quality and the splash setting.
    void applyStageSettings(const std::shared_ptr<rt::Stage>& stage);
    void startStatistics();
    /// The overlays named by the settings and the quick-launch manager.
    void registerOverlays();
    void createAppController(const std::shared_ptr<rt::Stage>& stage);
    void setUpAudioEnhancement();
    void setUpAnalytics();
    void startPollServices(const std::string& rawCtx);
    void applyScaling(const std::shared_ptr<rt::Stage>& stage);
    void chooseGameService();
    void dsoReady();
    void dsoOffline();
    void showDebugText(bool replaceText);

    static std::weak_ptr<ZKGameWrapper> instance_;
    Options options_;
    bool initialised_ = false;
    bool fullyInitialised_ = false;
    bool onScreenDebug_ = false;
    bool nativeDebug_ = false;
    bool debugFieldExists_ = false;
    bool debugFieldVisible_ = false;
    std::string debugText_;
    std::shared_ptr<rt::TextField> loadingText_;
    std::shared_ptr<rt::TextField> debugField_;
    std::optional<std::string> rawCtx_;
    int debugSinkToken_ = 0;
    int delayedTimer_ = 0;
    std::shared_ptr<NativeComponent> mobileServices_;
    std::shared_ptr<NativeComponent> dolby_;
    std::shared_ptr<NativeComponent> rateBox_, flurry_, analytics_;
    std::shared_ptr<IGameServicesAPI> lootsie_;
};

}  // namespace brindlecove::zkgamewrapper
