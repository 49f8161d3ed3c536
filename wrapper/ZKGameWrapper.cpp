// Start-up in two phases one second apart, in the fixed order the other parts rely on.
#include "ZKGameWrapper.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "apis/ZKGameDataAPI.h"
#include "calvex/wrappertools/WrapperTools.h"
#include "kmr/extensions/ReferralExtension.h"
#include "kmr/kudi/KUDI.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Bound.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/input/MouseEvent.h"
#include "rt/core/Runtime.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/ApplicationFolder.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/EasyPushNotificationManager.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/MultiAppController.h"
#include "zkgamewrapper/NativeComponent.h"
#include "zkgamewrapper/QuickLaunchManager.h"
#include "zkgamewrapper/SingleAppController.h"
#include "zkgamewrapper/adservices/AdBudizAd.h"
#include "zkgamewrapper/adservices/AdMobAd.h"
#include "zkgamewrapper/adservices/AppNextAd.h"
#include "zkgamewrapper/adservices/ApplovinAd.h"
#include "zkgamewrapper/adservices/ChartBoostAd.h"
#include "zkgamewrapper/adservices/FuseBoxAd.h"
#include "zkgamewrapper/adservices/GameHouseAd.h"
#include "zkgamewrapper/adservices/HeyzapAd.h"
#include "zkgamewrapper/adservices/HualeAd.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"
#include "zkgamewrapper/adservices/KMRPromolineAd.h"
#include "zkgamewrapper/adservices/MediaBrixAd.h"
#include "zkgamewrapper/adservices/MobileCoreAd.h"
#include "zkgamewrapper/adservices/VungleAd.h"
#include "zkgamewrapper/gameservices/AmazonGameCircleService.h"
#include "zkgamewrapper/gameservices/GooglePlayGameService.h"
#include "zkgamewrapper/gameservices/LootsieService.h"
#include "zkgamewrapper/gameservices/NullGameService.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zknotifyservice/ZKNotifyExtension.h"

namespace brindlecove::zkgamewrapper {

using calvex::wrappertools::WrapperTools;
using kmr::net::DeviceSharedObject;

// Brings the application up from its settings file and shows debug messages on screen while it
// does so. Creation hooks the object to the debug log and runs the first phase as soon as there is
// a stage: settings, loading text, device store, context and ad providers. A timer then runs the
// second phase, which measures and configures the stage, builds the app controller, picks its game
// service and finally starts it. The device store reports back through events of its own,
// separately from that timer. Most steps are switched by short setting keys, and many optional
// services catch their own failures so that start-up goes on.
std::weak_ptr<ZKGameWrapper> ZKGameWrapper::instance_;

namespace {

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty string gives one empty piece.
// The result therefore has at least one element, which lets dsoReady read the first field without
// a check.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        auto p = s.find(sep, start);
        // On the last piece `p` is npos, and the oversized count makes substr take everything to
        // the end.
        out.push_back(s.substr(start, p - start));
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Gives text such as "800 x 480" for the resize messages.
std::string dimensions(const std::shared_ptr<rt::Stage>& stage) {
    return std::to_string(stage->stageWidth()) + " x " + std::to_string(stage->stageHeight());
}

/// The first UTF-8 character boundary at or after `chars` characters of `text`.
size_t characterCut(const std::string& text, size_t chars) {
    size_t count = 0, cut = 0;
    // Each pass takes one lead byte and then its continuation bytes (10xxxxxx). For "né", stored
    // in three bytes, two characters give a cut of 3, not 2. Text shorter than `chars` gives its
    // full size.
    while (cut < text.size() && count < chars) {
        ++cut;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
        ++count;
    }
    return cut;
}

/// One debug line as the screen shows it: a longer one is cut and says so.
std::string shortLine(const std::string& message) {
    size_t cut = characterCut(message, ZKGameWrapper::kDebugLineChars);
    // The cut reaches the end when the message has no more than the allowed number of characters,
    // so such a message passes unchanged. The size added to a shortened one counts bytes of the
    // whole message, not characters.
    if (cut >= message.size()) return message;
    return message.substr(0, cut) + "... (" + std::to_string(message.size()) + " bytes)";
}

/// Drops the oldest lines beyond the screen's bounds; true when any went. The text ends with a
/// line break, and one line alone is always within the bytes.
bool dropOldLines(std::string& text) {
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    size_t cut = 0;
    // Both limits are checked after each dropped line, and the text is erased once at the end.
    // With a limit of 3 lines and 5 present, the cut moves past two line breaks and those two
    // lines go together. The closing line break is what guarantees that find succeeds while text
    // remains.
    while (lines > ZKGameWrapper::kDebugLines || text.size() - cut > ZKGameWrapper::kDebugTextBytes) {
        cut = text.find('\n', cut) + 1;
        --lines;
    }
    if (cut == 0) return false;
    text.erase(0, cut);
    return true;
}

}  // namespace

// Only stores the options; the rest waits for create, because bound callbacks need an object that
// a shared_ptr already owns.
ZKGameWrapper::ZKGameWrapper(Options options) : options_(std::move(options)) {}

// Use this instead of the constructor: it registers the instance and the debug sink, then starts
// at once or waits for the stage. The caller must keep the returned pointer, since the static
// instance is weak.
std::shared_ptr<ZKGameWrapper> ZKGameWrapper::create(Options options) {
    auto self = std::make_shared<ZKGameWrapper>(std::move(options));
    instance_ = self;
    // The sink goes in before init so that messages logged during start-up already reach
    // textDebug.
    self->debugSinkToken_ = DebugLog::setSink(rt::bound(self, &ZKGameWrapper::textDebug));
    if (self->onStage()) {
        self->init();
    } else {
        rt::listen(*self, rt::Event::ADDED_TO_STAGE, self.get(), &ZKGameWrapper::onAddedToStage);
    }
    return self;
}

// The flag and the removed listener both keep start-up from running a second time, for instance
// when the object is taken off the stage and added again.
void ZKGameWrapper::onAddedToStage() {
    if (initialised_) return;
    rt::unlisten(*this, rt::Event::ADDED_TO_STAGE, this, &ZKGameWrapper::onAddedToStage);
    init();
}

ZKGameWrapper::~ZKGameWrapper() {
    // The token names this object's own sink registration.
    DebugLog::removeSink(debugSinkToken_);
    // A non-zero id means that the second phase is still pending. The runtime may already be gone
    // at shutdown, hence the lookup that can return null.
    if (delayedTimer_ != 0) {
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->clearTimeout(delayedTimer_);
    }
}

// Sends a message to the native log, the on-screen field, both or neither, depending on the two
// flags that init sets from "dbg". The field is built on the first message that needs it.
// debugText_ holds the full shown text, and the field is kept in step by either appending or
// replacing.
void ZKGameWrapper::textDebug(const std::string& message) {
    if (nativeDebug_) WrapperTools::logDebug(kTag, message);
    if (!onScreenDebug_) return;
    if (!debugFieldExists_) {
        debugFieldExists_ = true;
        debugField_ = rt::TextField::create();
        debugField_->setSelectable(false);
        rt::TextFormat red;  // the runtime's default face and size, in red
        red.color = 0xFF0000;
        debugField_->setDefaultTextFormat(red);
        debugField_->setMultiline(true);
        debugField_->setWordWrap(true);
        debugField_->setBackground(true);
        debugField_->setWidth(600);
        debugField_->setHeight(600);
        rt::listen(*debugField_, rt::MouseEvent::CLICK, this, &ZKGameWrapper::tapDebugField);
    }
    std::string line = shortLine(message) + "\n";
    debugText_ += line;
    // A new message brings back a field that tapping had emptied and hidden.
    debugFieldVisible_ = true;
    // Once old lines are dropped an append can no longer match debugText_, so the whole text is
    // set again.
    if (dropOldLines(debugText_)) {
        showDebugText(true);
        return;
    }
    // Appending lays out only the new line.
    debugField_->appendText(line);
    showDebugText(false);
}

// Pass true when debugText_ changed other than by an append that the field has already received.
void ZKGameWrapper::showDebugText(bool replaceText) {
    if (!debugField_) return;
    if (replaceText) debugField_->setText(debugText_);
    debugField_->setVisible(debugFieldVisible_);
    // On top of everything the wrapper shows.
    if (getChildIndex(debugField_) != numChildren() - 1) addChild(debugField_);
}

// Each tap removes a block of the oldest characters; when no more than that block is left, the
// text is emptied and the field hidden until the next message.
void ZKGameWrapper::tapDebugField() {
    if (!debugFieldExists_) return;
    // Characters, not bytes: the cut never splits a UTF-8 sequence.
    size_t cut = characterCut(debugText_, kDebugTrimChars);
    if (cut < debugText_.size()) {
        debugText_.erase(0, cut);
    } else {
        debugText_.clear();
        debugFieldVisible_ = false;
    }
    showDebugText(true);
}

// Reads the settings first, since everything after this depends on them, then shows the loading
// text and enters the first phase.
void ZKGameWrapper::init() {
    // Set before any work, so an added-to-stage event arriving during start-up is ignored.
    initialised_ = true;
    auto path = options_.descriptorPath;
    // A path given in the options wins; next comes the file in the application folder, and last
    // the bare name.
    if (path.empty()) path = ApplicationFolder::file("larkspurquest.xml").value_or("larkspurquest.xml");
    ALSettings::loadFile(path);
    // "true" turns on both outputs and "logcat" the native log alone; other values leave the flags
    // as they are.
    if (ALSettings::is("dbg", "true")) {
        onScreenDebug_ = nativeDebug_ = true;
    } else if (ALSettings::is("dbg", "logcat")) {
        nativeDebug_ = true;
    }
    loadingText_ = rt::TextField::create();
    loadingText_->setSelectable(false);
    loadingText_->setEmbedFonts(true);
    loadingText_->setDefaultTextFormat(rt::TextFormat("Cooper Black", 16, 0xFFFFFF));
    loadingText_->setAutoSize(rt::TextFieldAutoSize::Left);
    loadingText_->setText("Loading...");
    // Inserting at the debug field's index places the loading text just beneath it; without a
    // debug field it goes on top.
    addChildAt(loadingText_, debugField_ ? getChildIndex(debugField_) : numChildren());
    immediateStartup();
}

// Starts the store and the ad providers, then schedules delayedStartup. The context is made here
// because the second phase dereferences `ctx` without checking it.
void ZKGameWrapper::immediateStartup() {
    WrapperTools::logDebug(kTag, "immediateStartup()");
    startDSO();
    ctx = AppContext::fromSetting(ALSettings::getSetting("ctx"));
    setupImmediateAdNetworks();
    // The callback is bound to this object, and the id is kept so that the destructor can cancel
    // it.
    delayedTimer_ = rt::Runtime::current().setTimeout(rt::bound(this,
                                                                [](ZKGameWrapper& self) {
                                                                    // Cleared first, because the timer has fired and its
                                                                    // id no longer names anything to cancel.
                                                                    self.delayedTimer_ = 0;
                                                                    self.delayedStartup();
                                                                }),
                                                      kDelayedStartupMs);
}

// Asks for the device store of this device, package and context, then waits for one of two events:
// dsoReady applies defaults and messages, dsoOffline just dumps the values.
void ZKGameWrapper::startDSO() {
    rawCtx_ = ALSettings::getSetting("ctx");
    textDebug("Starting DSO with context:" + rawCtx_.value_or(""));
    // The "dso" setting has two uses: "skip" turns the store off here, while other text is read as
    // a list of default values in dsoReady.
    if (ALSettings::is("dso", "skip")) return;
    auto kudi = kmr::kudi::KUDI::getKUDI();
    // The device id names the device: the logs show only its first characters.
    textDebug("kudi:" + rt::maskSecret(kudi));
    WrapperTools::logDebug(kTag, "kudi:" + rt::maskSecret(kudi));
    auto store = DeviceSharedObject::prefetch(kudi, kmr::kudi::KUDI::getPackageName(), rawCtx_.value_or(""));
    rt::listen(*store, DeviceSharedObject::EVENT_SYNCED, this, &ZKGameWrapper::dsoReady);
    rt::listen(*store, DeviceSharedObject::EVENT_OFFLINE, this, &ZKGameWrapper::dsoOffline);
}

void ZKGameWrapper::setupImmediateAdNetworks() {
    using namespace adservices;
    // One row per provider: the setting key that enables it, how to make it, and the message shown
    // if that throws.
    struct Row {
        const char* key;
        std::function<void()> make;
        const char* error;
    };
    // The order decides the ad manager's default provider.
    const Row rows[] = {
        {"adm", [] { AdMobAd::create(); }, "Error setting up admob newtork"},
        {"apn", [] { AppNextAd::create(); }, "Error setting up appnext ad"},
        {"hua", [] { HualeAd::create(); }, "Error setting up HualeAd newtork"},
        {"mbr", [] { MediaBrixAd::create()->init(); }, "Error setting up mediaBrix newtork"},
        {"adb", [] { AdBudizAd::create(); }, "Error setting up adbuddiz newtork"},
        {"fus", [] { FuseBoxAd::create(); }, "Error setting up fuseboxAd"},
        {"gho", [] { GameHouseAd::create(); }, "Error setting up gamehouse newtork"},
        {"vun", [] { VungleAd::create(); }, "Error setting up vungle newtork"},
        {"lov", [] { ApplovinAd::create(); }, "Error setting up applovin newtork"},
        {"cbi", [] { ChartBoostAd::create(); }, "Error setting up chartboost ad newtork"},
        {"zap", [] { HeyzapAd::create(); }, "Error setting up heyzapad newtork"},
        {"mco", [] { MobileCoreAd::create(); }, "Error setting up mobilecore newtork"},
        {"kmr", [] { KMRPromolineAd::create(); }, "Error setting up ad newtork"},
    };
    for (const auto& row : rows) {
        // The key's presence alone enables a provider; its value is not looked at here.
        if (!ALSettings::has(row.key)) continue;
        // The try sits inside the loop, so a provider that throws is reported and the ones after
        // it are still set up.
        try {
            row.make();
        } catch (const std::exception& e) {
            textDebug(row.error);
            rt::logDebug(kTag, std::string("provider set-up failed: ") + e.what());
        }
    }
}

// Runs the second phase once, from the timer. Several steps feed later ones: measureScreen fills
// the rectangle for createAppController, which makes the controller that chooseGameService and the
// final start use. Keep that order when adding steps.
void ZKGameWrapper::delayedStartup() {
    removeLoadingText();
    WrapperTools::logDebug(kTag, "delayedStartup");
    auto rawCtx = ALSettings::getSetting("ctx");
    renderMode = ALSettings::renderMode();
    auto stage = this->stage();
    setUpRatePrompt();
    readGameSettings(stage);
    setUpMobileServices();
    kmr::extensions::ReferralExtension::run(ctx->getPlatformName());
    ctx->developer = ALSettings::getSetting("dev");
    // Measured before applyScaling changes the scale mode, so the rectangle holds the size the
    // stage had at first.
    measureScreen(stage);
    if (stage) applyScaling(stage);
    setUpFlurry();
    applyStageSettings(stage);
    startStatistics();
    // Overlays and the quick launch manager are set up before the controller is made.
    registerOverlays();
    createAppController(stage);
    setUpAudioEnhancement();
    setUpAnalytics();
    // Needs the controller from createAppController, whose gameWrapper holds the chosen service.
    chooseGameService();
    EasyPushNotificationManager::create();
    apis::ZKGameDataAPI::logStat(1);
    startPollServices(rawCtx.value_or(""));
    textDebug("Fully Initialized.");
    WrapperTools::logDebug(kTag, "Fully Initialized.");
    // Set before the start call, so code run by the controller already sees start-up as complete.
    fullyInitialised_ = true;
    appController->start();
}

void ZKGameWrapper::removeLoadingText() {
    // The text is absent if it was already removed, which makes a repeated call harmless.
    if (!loadingText_) return;
    loadingText_->removeFromParent();
    loadingText_.reset();
}

// Runs when "rat" is set; its value is parsed as a number and handed to the prompt. useRateBox
// turns true after the create call returns, so it means that the prompt exists, not just that it
// was asked for.
void ZKGameWrapper::setUpRatePrompt() {
    auto rat = ALSettings::getSetting("rat");
    if (!rat) return;
    // Kept for the life of the wrapper: the host counts the prompt's events later.
    rateBox_ = std::make_shared<NativeComponent>(NativeComponent::kRateBox);
    auto& rate = *rateBox_;
    if (!rate.isSupported()) return;
    textDebug("creating rate box");
    rate.call("create", {"", "Rate This Game", "If you like this app, please take a moment to rate it.  Thanks!",
                         "Rate Now", "Not Now", "Don't ask again", 0, rt::parseNumber(*rat), 0, 1});
    useRateBox = true;
}

void ZKGameWrapper::readGameSettings(const std::shared_ptr<rt::Stage>& stage) {
    // Problems and notes from loading the game variables go through textDebug, bound to this
    // object.
    if (auto var = ALSettings::getSetting("var")) {
        GameConfig::loadFromSetting(*var, rt::bound(this, &ZKGameWrapper::textDebug));
    }
    showGameStartAd = ALSettings::is("gsa", "true");
    show3rdPartyWithInternal = ALSettings::is("gas", "true");
    // The orientation is recorded just when the device can change it and a stage exists; otherwise
    // initialOrientation keeps its earlier value.
    if (options_.deviceSupportsOrientationChange && stage) initialOrientation = stage->orientation();
}

// Keeps the component if it is supported and drops it if not, so a null mobileServices_ means
// unsupported from here on. With "loc" set to "true" it also schedules one test notification.
void ZKGameWrapper::setUpMobileServices() {
    mobileServices_ = std::make_shared<NativeComponent>(NativeComponent::kMobileServices);
    if (mobileServices_->isSupported()) {
        textDebug("Mobile services created.");
    } else {
        mobileServices_.reset();
        textDebug("Mobile services are not supported.");
    }
    if (!ALSettings::is("loc", "true")) return;
    try {
        // Thrown inside the try on purpose: a missing component and a failing call end in the same
        // debug message.
        if (!mobileServices_) throw rt::Error("local notifications are not supported");
        auto payload = rt::DynamicObject::make({{"coins", 50}, {"name", "Marigold"}, {"type", "ONE_DAY"}});
        mobileServices_->call("scheduleNotification", {100, 30000, "Come back!", "Hey, you should come play some more.",
                                                       "Play now", rt::Value(payload)});
    } catch (const std::exception&) {
        textDebug("Error testing local notification");
    }
}

void ZKGameWrapper::measureScreen(const std::shared_ptr<rt::Stage>& stage) {
    int width = stage ? stage->stageWidth() : 0;
    int height = stage ? stage->stageHeight() : 0;
    originalScreenRect = rt::Rectangle{0, 0, static_cast<double>(width), static_cast<double>(height)};
    textDebug(std::to_string(width) + " x " + std::to_string(height));
    // A square screen counts as portrait, and so does a missing stage, measured as 0 by 0; 800 by
    // 480 is landscape.
    ORIENTATION = width > height ? "landscape" : "portrait";
    // The setting can turn the flag on but not off; without it the context's own value stands.
    if (ALSettings::is("tap", "true")) ctx->wrapperTapToResume = true;
    textDebug(std::string("Tap to resume: ") + (ctx->wrapperTapToResume ? "true" : "false"));
}

void ZKGameWrapper::setUpFlurry() {
    // Checked first because the value is dereferenced below as the session's key.
    if (!ALSettings::has("flr")) return;
    try {
        useFlurry = true;
        flurry_ = std::make_shared<NativeComponent>(NativeComponent::kFlurry);
        flurry_->call("startSession", {*ALSettings::getSetting("flr")});
        textDebug("Flurry init complete.");
    } catch (const std::exception&) {
        textDebug("Problem setting up flurry.");
    }
}

void ZKGameWrapper::applyStageSettings(const std::shared_ptr<rt::Stage>& stage) {
    // These values are separate from the ones applyScaling handles, so the two methods do not
    // overwrite each other's scale mode.
    if (ALSettings::is("stg", "exact") || ALSettings::is("stg", "exactFit")) {
        useExactScale = true;
        if (stage) stage->setScaleMode(rt::StageScaleMode::ExactFit);
    }
    // The screen neither dims nor locks while the application runs.
    rt::Runtime::current().setIdleMode(rt::Runtime::IdleMode::KeepAwake);
    if (stage) {
        auto q = ALSettings::getSetting("qua").value_or("");
        // An absent or unknown "qua" value gives Low, so a higher quality has to be asked for by
        // name.
        stage->setQuality(q == "best"     ? rt::StageQuality::Best
                          : q == "high"   ? rt::StageQuality::High
                          : q == "medium" ? rt::StageQuality::Medium
                                          : rt::StageQuality::Low);
    }
    // "spl" set to "false" means no splash, hence the inverted flag.
    if (ALSettings::is("spl", "false")) ctx->skipSplash = true;
}

// Hands over the application, device and platform identity before the first statistic is logged,
// so this must come before the other logStat call in delayedStartup.
void ZKGameWrapper::startStatistics() {
    apis::ZKGameDataAPI::init(ALSettings::applicationId(), kmr::extensions::ReferralExtension::getDeviceID(),
                              ctx->getPlatformName(), ALSettings::is("mod", "multi"));
    apis::ZKGameDataAPI::logStat(36, kmr::kudi::KUDI::getKUDI());
}

void ZKGameWrapper::registerOverlays() {
    if (auto ovr = ALSettings::getSetting("ovr")) {
        textDebug("Setting up game overlays");
        // "a;b" registers two overlays, in the order written.
        for (auto& spec : split(*ovr, ';')) overlays::OverlayManager::registerOverlay(spec);
    }
    textDebug("Creating QuickLaunchManager");
    QuickLaunchManager::create();
}

void ZKGameWrapper::createAppController(const std::shared_ptr<rt::Stage>& stage) {
    // The optional is dereferenced unchecked, so measureScreen must have run.
    auto rect = *originalScreenRect;
    // Any value but "multi", or none at all, gives the single-app controller.
    if (ALSettings::is("mod", "multi")) {
        appController = std::make_shared<MultiAppController>(stage, rect, ctx);
    } else {
        textDebug("Single.");
        appController = std::make_shared<SingleAppController>(stage, rect, ctx);
    }
}

// An optional extra: the component is kept when supported and dropped when not, and an exception
// is turned into a debug line so that start-up continues.
void ZKGameWrapper::setUpAudioEnhancement() {
    try {
        textDebug("Checking if Dolby audio enhancement is supported.");
        dolby_ = std::make_shared<NativeComponent>(NativeComponent::kDolby);
        bool supported = dolby_->isSupported();
        textDebug(std::string("Dolby audio enhancement supported: ") + (supported ? "true" : "false"));
        if (supported) {
            dolby_->call("create");
            textDebug("Dolby audio enhancement created.");
        } else {
            dolby_.reset();
        }
    } catch (const std::exception& e) {
        textDebug(std::string(e.what()) + " The Dolby extension is most likely not enabled in this build.");
    }
}

// Does nothing without a tracking code in "ana". The code is masked in the debug text but passed
// whole to the component, and trackingGame turns true just when the component is supported.
void ZKGameWrapper::setUpAnalytics() {
    auto ana = ALSettings::getSetting("ana");
    if (!ana) return;
    textDebug("Google-Analytics tracking code was found:" + rt::maskSecret(*ana));
    textDebug("Checking if its supported.");
    analytics_ = std::make_shared<NativeComponent>(NativeComponent::kGoogleAnalytics);
    auto& analytics = *analytics_;
    if (analytics.isSupported()) {
        textDebug("Google-Analytics is supported.  Creating instance and logging GameLaunch.");
        trackingGame = true;
        analytics.call("trackScreenView", {*ana, "GameLaunch"});
    } else {
        textDebug("No supported.  Most likely extension is not enabled.");
    }
}

void ZKGameWrapper::startPollServices(const std::string& rawCtx) {
    auto channels = ALSettings::getSetting("not");
    if (!channels) return;
    textDebug("Notifications enabled:");
    for (auto& channel : split(*channels, ';')) {
        textDebug("Creating poll service for:" + channel);
        // Each channel has its own try, so one that fails does not stop those after it.
        try {
            // The extension object is made afresh for each channel and destroyed at the end of
            // that pass.
            zknotifyservice::ZKNotifyExtension poll;
            poll.checkPollService(channel, rawCtx);
        } catch (const std::exception& e) {
            textDebug(std::string("Error creating poll service:") + e.what());
        }
    }
}

// Handles three "stg" values: "noScale" and "noScaleForced" pin the picture unscaled to the top
// left, and "noScaleBottomAlign" fills the stage without borders from the bottom. Other values
// return before the resize listener is added.
void ZKGameWrapper::applyScaling(const std::shared_ptr<rt::Stage>& stage) {
    auto stg = ALSettings::getSetting("stg").value_or("");
    bool noScale = stg == "noScale" || stg == "noScaleForced";
    if (!noScale && stg != "noScaleBottomAlign") return;
    rt::listen(*stage, "resize", this, "onStageResize", [](ZKGameWrapper& self, rt::Event& e) {
        // Goes through the shared log, whose sink is textDebug, so the new size shows up like
        // other debug messages. The cast guards against an event whose current target is not a
        // stage.
        if (auto s = std::dynamic_pointer_cast<rt::Stage>(e.currentTarget())) DebugLog::textDebug(dimensions(s));
    });
    if (noScale) {
        stage->setScaleMode(rt::StageScaleMode::NoScale);
        stage->setAlign("TL");
    } else {
        stage->setScaleMode(rt::StageScaleMode::NoBorder);
        stage->setAlign("B");
    }
}

// Later settings override earlier ones: "goo" replaces "lts", then "agc" replaces both, or without
// "agc" the presence of "gsv" puts in the null service. The host therefore ends with a service in
// every case, and callers need no null check.
void ZKGameWrapper::chooseGameService() {
    using namespace gameservices;
    auto host = appController->gameWrapper;
    host->gameServicesAPI.reset();
    if (ALSettings::has("lts")) {
        auto lootsie = std::make_shared<LootsieService>();
        host->gameServicesAPI = lootsie;
        // Kept apart from the host's pointer, so the service can still be reached after another
        // one replaces it.
        lootsie_ = lootsie;
        lootsie->initialize();
    }
    if (ALSettings::has("goo")) host->gameServicesAPI = std::make_shared<GooglePlayGameService>();
    if (auto agc = ALSettings::getSetting("agc")) {
        textDebug("Using GameServices: AmazonGameCircleService");
        auto circle = std::make_shared<AmazonGameCircleService>();
        // Features are found as substrings, ignoring case: "Achievements,Leaderboards" turns on
        // the first two flags and leaves the third off.
        auto features = lower(*agc);
        circle->hasAchievements = features.find("achievements") != std::string::npos;
        circle->hasLeaderboards = features.find("leaderboards") != std::string::npos;
        circle->hasWhispersync = features.find("whispersync") != std::string::npos;
        host->gameServicesAPI = circle;
        circle->initialize();
    } else if (ALSettings::has("gsv")) {
        textDebug("Using Null GameServices");
        host->gameServicesAPI = std::make_shared<NullGameService>();
    }
    if (!host->gameServicesAPI) host->gameServicesAPI = std::make_shared<NullGameService>();
    // True when, for example, both "lts" and "goo" are set: the first service was already
    // initialised, but the host now holds the second.
    if (lootsie_ && host->gameServicesAPI != lootsie_) {
        // Initialised before another service took over: its award timer must not go on for good.
        std::static_pointer_cast<LootsieService>(lootsie_)->supersede();
    }
}

// Runs when the store has synced. It fills in defaults for variables the store lacks, passes a
// stored message to the overlays, and flushes the changes at the end.
void ZKGameWrapper::dsoReady() {
    auto store = DeviceSharedObject::instance();
    if (!store) return;
    // Removed at once, so a later sync does not apply the defaults and the message again.
    rt::unlisten(*store, DeviceSharedObject::EVENT_SYNCED, this, &ZKGameWrapper::dsoReady);
    textDebug("DSO is ready.  Check for any default variables.");
    auto defaults = ALSettings::getSetting("dso");
    if (!defaults) return;
    textDebug("Found dso default values");
    auto data = store->data();
    for (auto& item : split(*defaults, ';')) {
        auto fields = split(item, ',');
        const auto& key = fields[0];
        // The item "coins,50" gives the key "coins" with the text "50", while "coins" alone gives
        // null. Fields after the second are ignored.
        rt::Value value = fields.size() > 1 ? rt::Value(fields[1]) : rt::Value::null();
        auto stored = data->get(key);
        // Existing values win, so a default does not overwrite what the device has already saved.
        if (stored.isNullish()) {
            textDebug("Variable:" + key + " does not exist yet.  Setting default value of :" +
                      DeviceSharedObject::loggable(key, value.toString()));
            data->set(key, value);
        } else {
            textDebug("Variable:" + key + " already exists. With a value of:" +
                      DeviceSharedObject::loggable(key, stored.toString()));
        }
    }
    store->dump();
    auto messageKey = "air." + ALSettings::applicationId() + "_message";
    textDebug("Checking for:" + messageKey);
    auto message = data->get(messageKey);
    if (!message.isNullish()) {
        textDebug("Message of:" + DeviceSharedObject::loggable(messageKey, message.toString()));
        overlays::OverlayManager::checkOverlaysWithGameLocation(message.toString());
        // Overwritten after the overlays have had the message, so its original text does not come
        // up again at the next sync.
        data->set(messageKey, "complete");
    } else {
        textDebug("No Message Found");
    }
    if (ALSettings::is("clr", "true")) data->set(messageKey, "appgratis.xml");
    // Comes last so that the defaults and the message state set above are covered by one flush.
    store->flush();
}

// Changes nothing in the store: no defaults are applied, and the listener for a later sync stays
// in place.
void ZKGameWrapper::dsoOffline() {
    textDebug("DSO is offline.  Dumping values.");
    if (auto store = DeviceSharedObject::instance()) store->dump();
}

}  // namespace brindlecove::zkgamewrapper
