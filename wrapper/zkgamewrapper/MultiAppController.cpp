/*
 * Shows a menu of games and turns a loaded display tree into working controls by the instance
 * names of its children. Control runs from start through onWaitOver, and the daily-level update
 * when one is configured, to loadPicker and onPickerLoaded; parseChildren then hands children to
 * applyName, which creates buttons, text fields, the banner or the news view. Later clicks and key
 * presses work on state the scan left behind: the loader, whose presence on the stage tells
 * whether the menu is in front, the current page, and two flags that let hidePicker and showPicker
 * treat banner and news view alike.
 */
#include "zkgamewrapper/MultiAppController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "apis/PublisherServices.h"
#include "apis/ZKGameDataAPI.h"
#include "kmr/kudi/KUDI.h"
#include "rt/core/Bound.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/Keyboard.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/UrlEncoding.h"
#include "rt/core/Value.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/InteractiveObject.h"
#include "rt/input/FocusEvent.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/module/Loader.h"
#include "rt/module/ModuleFormat.h"
#include "rt/storage/SharedObject.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "ui/FailureNotice.h"
#include "ui/ICommand.h"
#include "ui/StageButtonAdapter.h"
#include "ui/StartGameCommand.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DailyLevelUpdater.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/FileStorage.h"
#include "zkgamewrapper/PlatformType.h"
#include "zkgamewrapper/adservices/InGameAd.h"
#include "zkgamewrapper/adservices/WebViewReviews.h"
#include "zkgamewrapper/overlays/OverlayManager.h"
#include "zkgamewrapper/urlHandlers/SimpleURL.h"

namespace brindlecove::zkgamewrapper {

namespace {

void textDebug(const std::string& message) { DebugLog::textDebug(message); }

/// A picker button's action, run while the controller lives.
class PickerCommand : public ui::ICommand {
public:
    // An empty action is accepted and makes execute do nothing, because calling an empty
    // std::function would throw.
    PickerCommand(std::string label, std::function<void()> action)
        : label_(std::move(label)), action_(std::move(action)) {}
    std::string getLabel() const override { return label_; }
    void execute() override {
        if (action_) action_();
    }

private:
    std::string label_;
    std::function<void()> action_;
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A scale from a setting: its number, 1 when the setting is absent or holds none.
double scaleSetting(const char* key) {
    auto value = ALSettings::getSetting(key);
    if (!value) return 1;
    double number = rt::Value(*value).toNumber();
    // NaN and infinity are replaced by 1, since neither can serve as a scale. Finite numbers pass
    // unchanged, zero and negative ones included.
    if (!std::isfinite(number)) {
        rt::logWarning("MultiAppController", std::string("setting ") + key + " is not a number; the picker keeps scale 1");
        return 1;
    }
    return number;
}

std::string moduleFile(const std::string& name) { return name + std::string(rt::kModuleExtension); }

}  // namespace

// "btn_loadgame_chess_2" gives kind "btn", type "loadgame" and argument "chess"; the "2" is
// dropped, so an argument can't itself contain an underscore. An unset part differs from an empty
// one: "btn" leaves type unset, while "btn_" sets it to an empty string, which passes the callers'
// presence checks.
MultiAppController::ChildName MultiAppController::readName(const std::string& name) {
    ChildName parts;
    size_t start = 0;
    for (int index = 0; index < 3; ++index) {
        size_t end = name.find('_', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (index == 0) parts.kind = part;
        if (index == 1) parts.type = part;
        if (index == 2) parts.argument = part;
        // Leaving at the last underscore keeps the remaining optionals unset, and start never
        // moves past the end of the name.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The width must match exactly and only the height has a tolerance, so 1024 by 601 already means
// exact fit. A 1024 by 600 stage with a 1024 by 580 start-up rectangle is centred at x = 0 and y =
// (600 - 580) / 2 = 10.
MultiAppController::Placement MultiAppController::placementFor(int stageWidth, int stageHeight,
                                                               const rt::Rectangle& screenRect) {
    Placement p;
    bool landscape = stageWidth == 1024 && stageHeight >= 580 && stageHeight <= 600;
    bool portrait = stageWidth == 600 && stageHeight >= 1004 && stageHeight <= 1024;
    if (!landscape && !portrait) {
        // x and y stay 0 here; the caller changes the stage's scale mode instead of moving the
        // picker.
        p.exactFit = true;
        return p;
    }
    p.centred = true;
    p.x = (stageWidth - screenRect.width) / 2;
    p.y = (stageHeight - screenRect.height) / 2;
    return p;
}

// A non-zero id means the wait is still pending and has to be cancelled. The runtime is asked for
// in its nullable form because it may be gone by the time the controller is destroyed.
MultiAppController::~MultiAppController() {
    if (waitTimer_)
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->clearTimeout(waitTimer_);
}

// Used for log text only. "none" means the stage no longer exists, and the return after the switch
// covers a value outside the four listed modes.
std::string MultiAppController::scaleModeText() const {
    auto s = stage.lock();
    if (!s) return "none";
    switch (s->scaleMode()) {
        case rt::StageScaleMode::ShowAll:
            return "showAll";
        case rt::StageScaleMode::ExactFit:
            return "exactFit";
        case rt::StageScaleMode::NoBorder:
            return "noBorder";
        case rt::StageScaleMode::NoScale:
            return "noScale";
    }
    return "showAll";
}

void MultiAppController::start() {
    started_ = true;
    textDebug("starting wait timer");
    // The id is kept so that the destructor can cancel the wait.
    waitTimer_ = rt::Runtime::current().setTimeout(rt::bound(this, &MultiAppController::onWaitOver), PICKER_WAIT);
}

// The timer has fired, so its id is cleared first; otherwise the destructor would try to cancel a
// timer that is over. With the "dup" setting and a live stage the picker waits for
// onDailyLevelsDone, otherwise it loads at once.
void MultiAppController::onWaitOver() {
    waitTimer_ = 0;
    auto s = stage.lock();
    if (s && ALSettings::has("dup")) {
        dailyLevelUpdater_ =
            DailyLevelUpdater::create(s, DAILY_LEVEL_GAME, rt::bound(this, &MultiAppController::onDailyLevelsDone));
        return;
    }
    loadPicker();
}

void MultiAppController::onDailyLevelsDone() {
    // The updater keeps itself alive through its own callback.
    dailyLevelUpdater_.reset();
    loadPicker();
}

void MultiAppController::loadPicker() {
    auto s = stage.lock();
    if (!s) return;
    comboPickerLoader_ = std::make_shared<rt::Loader>();
    // Both listeners are attached before load is called, so that no outcome can be reported while
    // nobody listens.
    rt::listenLoad(*comboPickerLoader_->info(), this, &MultiAppController::onPickerLoaded,
                   &MultiAppController::onPickerLoadError);
    // These scales are provisional: onPickerLoaded overwrites both when "stg" is "noScaleForced"
    // and "csc" is "true".
    comboPickerLoader_->setScaleX(scaleSetting("cox"));
    comboPickerLoader_->setScaleY(scaleSetting("coy"));
    // Index 0 puts the picker behind everything else on the stage. The loader joins the stage
    // before its content exists, and pickerOnStage relies on this membership.
    s->addChildAt(comboPickerLoader_, 0);
    textDebug(std::string("loading the game picker ") + PICKER_FILE);
    textDebug("Stage scaling mode is:" + scaleModeText());
    // A stored copy of the picker may take the packaged one's place; it is data either way, since
    // the loader runs code only from the application folder and the lookup never hands out code.
    std::string address = FileStorage::getFilePath(moduleFile(PICKER_FILE));
    if (address != moduleFile(PICKER_FILE)) textDebug("the picker is the stored copy");
    // Being a function static, the domain is created at the first load and shared by later picker
    // loads in the same process.
    static rt::DomainPtr wrapperDomain = rt::ApplicationDomain::create();
    comboPickerLoader_->load(address, rt::LoaderContext{wrapperDomain});
}

void MultiAppController::onPickerLoadError(rt::ErrorEvent& error) {
    showPickerFailure("the picker module could not be loaded: " + error.text);
}

// Serves a failed load, content that is no container, and a tree without a recognised name. Each
// call is logged, but the notice is created once: failureText_ stays set and stops a second one.
void MultiAppController::showPickerFailure(const std::string& why) {
    log("[ERROR] " + why, 2);
    rt::logError("MultiAppController", why);
    auto s = stage.lock();
    if (!s || failureText_) return;
    // The player is told, in place of an empty screen.
    failureText_ =
        ui::showFailureNotice(*s, "Sorry, the games could not be shown.\n\nPlease install the application again.");
}

// The steps depend on their order. Placement comes first because it can change the scale mode that
// is recorded next and sets the vertical offset that showNewsView reads, and the scan that may
// call showNewsView comes last.
void MultiAppController::onPickerLoaded() {
    auto s = stage.lock();
    if (!s || !comboPickerLoader_) return;
    if (ALSettings::is("stg", "noScaleForced")) {
        textDebug("Combo Picker has loaded.");
        textDebug("Stage scaling mode is:" + scaleModeText());
        if (ALSettings::is("csc", "true")) {
            // The decimal divisors keep the division in floating point: a stage of 1280 by 720
            // gives scales of 1.25 and 1.2, so the two axes may stretch differently.
            comboPickerLoader_->setScaleX(s->stageWidth() / 1024.0);
            comboPickerLoader_->setScaleY(s->stageHeight() / 600.0);
        }
    } else {
        auto place = placementFor(s->stageWidth(), s->stageHeight(), screenRect);
        if (place.centred) {
            comboPickerLoader_->setX(place.x);
            comboPickerLoader_->setY(place.y);
            // The cast drops the fraction, so a y of 7.5 is stored as 7. Without this offset the
            // news view would sit too high over a centred picker.
            if (context) context->yOffset = static_cast<int>(place.y);
            textDebug("Y offset to center content:" + rt::Value(place.y).toString());
        } else {
            s->setScaleMode(rt::StageScaleMode::ExactFit);
        }
    }
    // Read after any switch to exact fit, so this is the mode the picker is really shown in.
    // onGameQuit puts it back after a game, which may have changed it.
    combiPickerStageState_ = s->scaleMode();
    // The cast gives null both for missing content and for content that can't hold children;
    // either way there is nothing to scan.
    comboPicker_ = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(comboPickerLoader_->content());
    if (!comboPicker_) {
        showPickerFailure("the picker module holds no display tree");
        return;
    }
    // The count restarts here and not in parseChildren, which calls itself and would wipe out what
    // the outer levels had counted.
    namedChildren_ = 0;
    parseChildren(*comboPicker_);
    if (namedChildren_ == 0) showPickerFailure("the picker module has none of the named children");
}

// The first child is entered whatever its name, and so is its own first child, down to one that is
// no container. Other children are entered only through applyName, when they are visible pages.
void MultiAppController::parseChildren(rt::DisplayObjectContainer& container) {
    textDebug("children in combo picker: " + std::to_string(container.numChildren()));
    // The count is read afresh on every pass: a scan may add or take away children.
    for (int i = 0; i < container.numChildren(); ++i) {
        auto child = container.getChildAt(i);
        if (!child) continue;
        textDebug("child name: " + child->name());
        if (i == 0) {
            textDebug("We look deeper into initial levels, in case something is buried." + child->name());
            if (auto first = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child)) parseChildren(*first);
        }
        applyName(container, child);
    }
}

// Acts on one child and raises namedChildren_ when its name leads to something usable. The
// container is passed along because banners and news views are started only while the container
// that directly holds them is visible.
void MultiAppController::applyName(rt::DisplayObjectContainer& container,
                                   const std::shared_ptr<rt::DisplayObject>& child) {
    const std::string& name = child->name();
    if (name == "txt_playerName" || name == "txt_deviceId") {
        auto field = std::dynamic_pointer_cast<rt::TextField>(child);
        if (!field) {
            log("Error: " + name + " is not a text field", 2);
            return;
        }
        ++namedChildren_;
        if (name == "txt_playerName")
            setUpPlayerName(field);
        else
            setUpDeviceId(field);
        return;
    }
    auto parts = readName(name);
    if (parts.kind == "page") {
        auto page = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child);
        // A hidden page is neither scanned nor counted, so its banner and news view don't start
        // early; showPageNumber scans it once it is shown. If several pages are visible, the last
        // one reached becomes the current page.
        if (page && page->visible()) {
            ++namedChildren_;
            currentPage_ = page;
            parseChildren(*page);
        }
    } else if (parts.kind == "event") {
        // "event_reportGameState_mainMenu" reports the location "main_menu"; any other argument is
        // passed on as written. The report is made during the scan, so it happens again each time
        // the page is scanned.
        if (parts.type == "reportGameState" && parts.argument) {
            ++namedChildren_;
            overlays::OverlayManager::checkOverlaysWithGameLocation(*parts.argument == "mainMenu" ? "main_menu"
                                                                                                  : *parts.argument);
        }
    } else if (parts.kind == "content") {
        if (!parts.type) {
            log("Error: " + name + " is a content type but does not have additional parameters", 2);
        } else if (*parts.type == "ad300x250") {
            if (!parts.argument) {
                log("Error: " + name +
                        " is an game ad but does not have all the needed information.  Format should be "
                        "content_ad300x250_{type}",
                    2);
            } else if (container.visible()) {
                ++namedChildren_;
                makeBanner(child, *parts.argument);
            }
        } else if (*parts.type == "webview" && parts.argument && container.visible()) {
            ++namedChildren_;
            showNewsView(child, *parts.argument);
        }
    } else if (parts.kind == "btn") {
        applyButton(name, parts, child);
    }
}

// Chooses an action by the second part of the name. A type that needs an argument logs the
// expected format and binds nothing when it is missing, and an unknown type is passed over without
// a message.
void MultiAppController::applyButton(const std::string& name, const ChildName& parts,
                                     const std::shared_ptr<rt::DisplayObject>& child) {
    if (!parts.type) {
        log("Error: " + name + " is a btn type but does not have additional parameters", 2);
        return;
    }
    const std::string& type = *parts.type;
    const std::optional<std::string>& argument = parts.argument;
    if (type == "showpage") {
        if (!argument) {
            log("Error: " + name +
                    " is btn of type showpage but does not have a page number.  Format should be btn_showpage_[pageNum]",
                2);
            return;
        }
        // The page is copied into the lambda because the split name is gone once the scan ends,
        // long before a click. "btn_showpage_2" ends in showPageNumber("2"), which looks for the
        // child "page_2".
        bindButton(child, rt::bound(this, [page = *argument](MultiAppController& self) { self.showPageNumber(page); }),
                   "show page " + *argument);
    } else if (type == "showNextAd") {
        bindButton(child, rt::bound(this, &MultiAppController::showNextAd), "show next advert");
    } else if (type == "moregamescategory") {
        if (!argument) {
            log("Error: " + name +
                    " is btn of type moregamescategory but does not have the category name.  Format should be "
                    "btn_moregamescategory_[categoryname]",
                2);
            return;
        }
        bindButton(child,
                   rt::bound(this, [category = *argument](MultiAppController& self) { self.showMoreGamesCategory(category); }),
                   "more games " + *argument);
    } else if (type == "moregames") {
        bindButton(child, rt::bound(this, [](MultiAppController& self) { self.showMoreGames(); }), "more games");
    } else if (type == "quit") {
        bindButton(child, rt::bound(this, &MultiAppController::quitApp), "quit");
    } else if (type == "openapppurchasepage") {
        if (!argument) {
            log("Error: " + name +
                    " is btn of type openAppPurchasePage but does not have the app name.  Format should be "
                    "btn_openapppurchasepage_[appname]",
                2);
            return;
        }
        bindButton(child,
                   rt::bound(this, [package = *argument](MultiAppController& self) { self.onOpenAppPurchasePage(package); }),
                   "store page " + *argument);
    } else if (type == "loadgame") {
        // The command gets only a weak reference to the controller: buttons_ belongs to the
        // controller, so a shared one would form a cycle and neither would be freed. For
        // weak_from_this to yield a usable reference, the controller must be owned by a
        // shared_ptr.
        if (!argument) {
            log("Error: " + name +
                    " is btn of type loadgame but does not have the game name.  Format should be btn_loadgame_" +
                    "[modulename], the module file's name without " + std::string(rt::kModuleExtension),
                2);
            return;
        }
        // A game is code: it loads from the application folder only, never from a stored copy.
        bindCommand(child, std::make_shared<ui::StartGameCommand>(moduleFile(*argument), weak_from_this()));
    }
}

void MultiAppController::bindButton(const std::shared_ptr<rt::DisplayObject>& child, std::function<void()> action,
                                    const std::string& label) {
    bindCommand(child, std::make_shared<PickerCommand>(label, std::move(action)));
}

// Every button type ends here, whether its action is a lambda or a command object.
void MultiAppController::bindCommand(const std::shared_ptr<rt::DisplayObject>& child,
                                     std::shared_ptr<ui::ICommand> command) {
    // Only a child that can take clicks is a button.
    auto button = std::dynamic_pointer_cast<rt::InteractiveObject>(child);
    if (!button) return;
    // Counted before the adapter is made, so a button that was bound in an earlier scan still
    // counts as a recognised child.
    ++namedChildren_;
    button->setButtonMode(true);
    // A child that already listens for clicks is bound already: a page scanned again binds nothing.
    auto adapter = std::make_unique<ui::StageButtonAdapter>(child, std::move(command));
    // A bound adapter is stored because a local one would be destroyed on return; an unbound one
    // is simply dropped.
    if (adapter->bound()) buttons_.push_back(std::move(adapter));
}

void MultiAppController::showNewsView(const std::shared_ptr<rt::DisplayObject>& place, const std::string& feed) {
    // The centring offset is added before rounding: a place at y 40.4 with an offset of 10 becomes
    // 50.
    rt::Rectangle rect{std::round(place->x()), std::round(place->y() + (context ? context->yOffset : 0)),
                       std::round(place->width()), std::round(place->height())};
    std::string platform = context ? context->getPlatformName() : std::string();
    // Both parts are encoded so that a space or slash in a feed name can't alter the path: "top
    // news" becomes "top%20news".
    auto address = apis::PublisherServices::address(
        apis::PublisherService::GameData,
        "/newsfeed/" + rt::encodeURIComponent(platform) + "/" + rt::encodeURIComponent(feed));
    // Returning before showingReview_ is set keeps the other methods from treating a view that was
    // never opened as shown.
    if (!address) {
        log("no news feed: no game-data service is configured", 0);
        return;
    }
    log("Opening newsfeed to " + *address, 0);
    log("showing web view:(x=" + rt::Value(rect.x).toString() + ", y=" + rt::Value(rect.y).toString() +
            ", w=" + rt::Value(rect.width).toString() + ", h=" + rt::Value(rect.height).toString() + ")",
        0);
    // This flag, and not the existence of the view, tells hidePicker, showPicker and
    // closeMoreGames whether the current page uses the news view.
    showingReview_ = true;
    // Made once: later pages show the same view, at its first address and rectangle.
    if (!webViewReview_)
        webViewReview_ = adservices::WebViewReviews::create(stage.lock(), rect, context ? context->urlHandler : nullptr,
                                                            *address);
    else
        webViewReview_->show();
}

void MultiAppController::makeBanner(const std::shared_ptr<rt::DisplayObject>& place, const std::string& id) {
    showingAd_ = true;
    // A banner made before stays: a page switch has shut it down already.
    inGameAd = std::make_shared<adservices::InGameAd>(stage.lock(), context, id);
    // The log function is handed over before loading starts, so that messages from the load reach
    // it too.
    inGameAd->log = log;
    inGameAd->loadAndShowAd(static_cast<int>(std::lround(place->x())), static_cast<int>(std::lround(place->y())));
}

// playerName_ holds the bare name and only the field carries the "Welcome " prefix. Focus swaps
// the greeting for the name, leaving the field stores the name and restores the greeting, and each
// change is checked against the developer name.
void MultiAppController::setUpPlayerName(const std::shared_ptr<rt::TextField>& field) {
    playerNameField_ = field;
    // A store that can't be opened or written costs only the saved name: the default takes over
    // and the field is still set up.
    try {
        auto store = rt::SharedObject::getLocal(PLAYER_STORE);
        if (!store->data()->has("name")) {
            store->data()->set("name", DEFAULT_PLAYER);
            store->flush();
        }
        playerName_ = store->data()->get("name").toString();
    } catch (const std::exception& e) {
        log(std::string("the player's name could not be read: ") + e.what(), 2);
        playerName_ = DEFAULT_PLAYER;
    }
    field->setText("Welcome " + playerName_);
    rt::listen(*field, rt::FocusEvent::FOCUS_IN, this, &MultiAppController::onNameFocusIn);
    rt::listen(*field, rt::FocusEvent::FOCUS_OUT, this, &MultiAppController::onNameFocusOut);
    rt::listen(*field, rt::Event::CHANGE, this, &MultiAppController::onNameChange);
}

void MultiAppController::setUpDeviceId(const std::shared_ptr<rt::TextField>& field) {
    deviceIdField_ = field;
    // Hidden until showDeviceIdFor finds the developer name in the player-name field.
    field->setVisible(false);
    // Shown to the developer only, and never written to a log.
    field->setText(kmr::kudi::KUDI::getKUDI());
}

void MultiAppController::onNameFocusIn() {
    if (!playerNameField_) return;
    // The default is no one's name: the player types their own into an empty field rather than
    // after "Player". A name of their own comes back bare, for editing.
    playerNameField_->setText(playerName_ == DEFAULT_PLAYER ? std::string() : playerName_);
}

void MultiAppController::onNameFocusOut() {
    if (!playerNameField_) return;
    playerName_ = playerNameField_->text();
    // An emptied field falls back to the default, so an empty name is never stored or greeted.
    if (playerName_.empty()) playerName_ = DEFAULT_PLAYER;
    try {
        // playerName_ is already updated, so a failed write loses the name only for later runs and
        // the greeting below is still right.
        auto store = rt::SharedObject::getLocal(PLAYER_STORE);
        store->data()->set("name", playerName_);
        store->flush();
    } catch (const std::exception& e) {
        log(std::string("the player's name could not be stored: ") + e.what(), 2);
    }
    playerNameField_->setText("Welcome " + playerName_);
    // The bare name is passed, since the text with its greeting could never equal the developer
    // name.
    showDeviceIdFor(playerName_);
}

void MultiAppController::onNameChange() {
    if (playerNameField_) showDeviceIdFor(playerNameField_->text());
}

void MultiAppController::showDeviceIdFor(const std::string& typed) {
    // The whole text must match, and a further keystroke hides the field again. Only the typed
    // side is lowered, so DEVELOPER_NAME itself has to stay in lower case.
    if (deviceIdField_) deviceIdField_->setVisible(lower(typed) == DEVELOPER_NAME);
}

bool MultiAppController::pickerOnStage() const { return comboPickerLoader_ && comboPickerLoader_->onStage(); }

// Taking the loader off the stage doesn't destroy it: comboPickerLoader_ still holds it, with page
// and buttons intact. The two flags are left set so that showPicker knows what to bring back.
void MultiAppController::hidePicker() {
    log("hiding picker", 0);
    if (comboPickerLoader_) comboPickerLoader_->removeFromParent();
    if (showingAd_ && inGameAd) inGameAd->hideAd();
    if (showingReview_ && webViewReview_) webViewReview_->hide();
}

void MultiAppController::showPicker() {
    textDebug("showing picker");
    textDebug("MultiAppController.onGameQuit after restoring stage it is:" + scaleModeText());
    auto s = stage.lock();
    if (s && comboPickerLoader_) s->addChildAt(comboPickerLoader_, 0);
    if (showingAd_ && inGameAd) {
        // The banner moves on to its next advert before it is made visible again.
        inGameAd->showNextAd();
        inGameAd->showAd();
    }
    if (showingReview_ && webViewReview_) webViewReview_->show();
}

void MultiAppController::shutDownAd() {
    if (inGameAd) inGameAd->shutdownAd();
}

void MultiAppController::showNextAd() {
    if (inGameAd) inGameAd->showNextAd();
}

// Unlike hidePicker, this clears showingReview_: the page is being left, and showPicker must not
// bring back its news view. The view object is kept, and the next page's scan may show it again.
void MultiAppController::clearPickerItems() {
    shutDownAd();
    if (showingReview_ && webViewReview_) webViewReview_->hide();
    showingReview_ = false;
}

void MultiAppController::showPageNumber(const std::string& page) {
    if (!comboPicker_) return;
    std::shared_ptr<rt::DisplayObjectContainer> next;
    for (const auto& child : comboPicker_->children()) {
        if (child->name() == "page_" + page) {
            next = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(child);
            break;
        }
    }
    // The search covers direct children only and comes before any change, so an unknown page
    // number leaves the current page, banner and news view as they are.
    if (!next) return;
    // The old page is cleared before the new one is scanned; the other way round would shut down
    // the banner the scan has just made.
    clearPickerItems();
    if (currentPage_) currentPage_->setVisible(false);
    currentPage_ = next;
    // Made visible before the scan, because applyName starts banners and news views only in a
    // visible container. Coming after the hiding step, it also keeps the page visible when it is
    // the current one already.
    next->setVisible(true);
    parseChildren(*next);
}

void MultiAppController::showMoreGames(const std::string&, const std::string&) {
    // The page covers the picker; the news view is a native view above everything, so it steps aside.
    if (showingReview_ && webViewReview_) webViewReview_->hide();
    AppController::showMoreGames();
}

void MultiAppController::showMoreGamesCategory(const std::string&) {
    if (showingReview_ && webViewReview_) webViewReview_->hide();
    AppController::showMoreGames();
}

void MultiAppController::closeMoreGames() {
    // The picker must be in front: if the page was opened over a game, the news view has to stay
    // hidden beneath it.
    if (pickerOnStage() && showingReview_ && webViewReview_) webViewReview_->show();
    AppController::closeMoreGames();
}

// Takes the first link with a matching package name. Without a context or a match it logs the miss
// and opens nothing.
void MultiAppController::onOpenAppPurchasePage(const std::string& packageId) {
    textDebug("open app purchase:" + packageId);
    const AppPurchasePageLinks* found = nullptr;
    if (context) {
        for (const auto& link : context->directLinks) {
            if (link.packageName() == packageId) {
                found = &link;
                break;
            }
        }
    }
    if (!found) {
        log("Unable to determine link URL when trying to open app purchase page for: " + packageId, 0);
        return;
    }
    std::string url = found->link();
    try {
        // A statistic that can't be sent is only logged, so it doesn't stop the store page from
        // opening.
        apis::ZKGameDataAPI::logStat(apis::ZKGameDataAPI::STAT_OPEN_APP_PURCHASE_PAGE, packageId);
    } catch (const std::exception& e) {
        textDebug(std::string("statistic not sent: ") + e.what());
    }
    // The context needs no check here, since a link can be found only when there is one.
    if (context->urlHandler) context->urlHandler->handleURL(urlHandlers::SimpleURL::parseString(url));
}

void MultiAppController::onGameQuit() {
    auto s = stage.lock();
    textDebug("MultiAppController.onGameQuit stage scaling mode is:" + scaleModeText());
    if (s)
        textDebug("Stage scaleX:" + rt::Value(s->scaleX()).toString() +
                  "  Stage scaleY:" + rt::Value(s->scaleY()).toString());
    // The exception is caught here so that a failed statistic can't keep the player from getting
    // back to the picker.
    try {
        apis::ZKGameDataAPI::unloadComboGame();
    } catch (const std::exception& e) {
        textDebug(std::string("statistic not sent: ") + e.what());
    }
    AppController::onGameQuit();
    // A game that could not be started leaves its message; the picker takes the screen back.
    if (auto message = gameWrapper->failureMessage()) message->removeFromParent();
    // The scale mode is restored before showPicker, so the picker returns in the mode it was laid
    // out for and not the one the game left.
    if (s) s->setScaleMode(combiPickerStageState_);
    textDebug("MultiAppController.onGameQuit after restoring stage it is:" + scaleModeText());
    showPicker();
}

// The first match decides: an open more-games page closes, then a game with an API proxy is
// consulted, then a picked game without one is quit, and last comes the system action.
void MultiAppController::onMainKeyDown(rt::KeyboardEvent& event) {
    if (event.keyCode != rt::Keyboard::BACK) return;
    textDebug("Back Button Pressed:" + std::to_string(event.keyCode));
    // Used only where the press was dealt with here. Branches that end in systemBackAction leave
    // the event untouched, so its default handling can still follow.
    auto consume = [&event] {
        event.preventDefault();
        event.stopPropagation();
    };
    if (showingMoreGames_) {
        closeMoreGames();
        consume();
        return;
    }
    auto proxy = gameWrapper->apiProxy;
    if (proxy) {
        // A game that doesn't declare the variable gets the system action; one that declares it as
        // false is quit back to the picker below.
        if (!proxy->apiClass->has("gameHandlesBackButton")) {
            systemBackAction();
            return;
        }
        textDebug("API has game handles back button variable");
        if (proxy->apiClass->get("gameHandlesBackButton").toBoolean()) {
            textDebug("its set to true.  We tell the game back was pressed and stop propigation.");
            proxy->notifyGame(GameWrapper::CONTAINER_BACK_BUTTON_PRESSED);
            consume();
            return;
        }
        textDebug("Game is not handling handling back button so we default to normal behaviour.");
        // With the picker off the stage a game is in front, so back returns to the picker instead
        // of ending the application.
        if (!pickerOnStage()) {
            onGameQuit();
            consume();
            return;
        }
        systemBackAction();
        return;
    }
    // A picked game still in its splash or loading (or one that failed to load) goes back too.
    if (comboPickerLoader_ && !pickerOnStage()) {
        onGameQuit();
        consume();
        return;
    }
    systemBackAction();
}

void MultiAppController::systemBackAction() {
    // As a phone's system would with no game in front (the picker, or the wait and the daily
    // levels before it): the application ends.
    if (pickerOnStage() || !comboPickerLoader_) {
        quitApp();
        return;
    }
    // From onMainKeyDown this is reached only while a game that doesn't declare
    // gameHandlesBackButton is in front; the other paths arrive with the picker on stage or not
    // yet created.
    AppController::systemBackAction();
}

}  // namespace brindlecove::zkgamewrapper
