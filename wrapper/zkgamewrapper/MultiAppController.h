// The app controller of multi-game mode: the game picker, and the picked game in its place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/display/Stage.h"
#include "ui/StageButtonAdapter.h"
#include "zkgamewrapper/AppController.h"

namespace rt {
class DisplayObject;
class DisplayObjectContainer;
class Loader;
class TextField;
class Event;
class ErrorEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper {

namespace adservices {
class InGameAd;
class WebViewReviews;
}  // namespace adservices
class DailyLevelUpdater;

/// Loads the picker module "combopicker" (data only: a display module) half a second after
/// start, walks its tree and gives its children behaviour by their instance names; a picked game
/// takes the picker's place and the picker comes back, as it was, when the game quits.
///   auto controller = std::make_shared<MultiAppController>(stage, rect, ctx);
///   controller->start();  // after 500 ms: the picker
class MultiAppController : public AppController, public std::enable_shared_from_this<MultiAppController> {
public:
    static constexpr const char* PICKER_FILE = "combopicker";
    static constexpr double PICKER_WAIT = 500;
    /// Typing this name (in any case) into the player-name field shows the device id.
    static constexpr const char* DEVELOPER_NAME = "brc.dev01";
    static constexpr const char* PLAYER_STORE = "sel_name";
    static constexpr const char* DEFAULT_PLAYER = "Player";
    /// The game name under which the daily levels are listed.
    static constexpr const char* DAILY_LEVEL_GAME = "lgr";

    /// A child's instance name split at every "_": kind, type and argument; later parts are ignored.
    struct ChildName {
        std::string kind;
        std::optional<std::string> type;
        std::optional<std::string> argument;
    };
    static ChildName readName(const std::string& name);

    /// Where the picker goes for a stage of this size: centred in the start-up rectangle on the two
    /// design sizes (1024 by 580..600, 600 by 1004..1024), exact fit on any other.
    struct Placement {
        bool centred = false;
        bool exactFit = false;
        double x = 0, y = 0;
    };
    static Placement placementFor(int stageWidth, int stageHeight, const rt::Rectangle& screenRect);

    using AppController::AppController;
    ~MultiAppController() override;

    void start() override;
    std::string name() const override { return "MultiAppController"; }

    /// Has the host load a picked game (the picker's start-game commands).
    virtual void loadGame(const std::string& gameURL) { AppController::loadGame(gameURL); }
    virtual void hidePicker();
    void showPicker();
    void shutDownAd();
    /// The picker's banner, when there is one, shows its next advert.
    void showNextAd();
    /// In multi-game mode the page always opens at the context's own address.
    void showMoreGames(const std::string& catName = {}, const std::string& newBaseUrl = {}) override;
    void showMoreGamesCategory(const std::string& category);
    void closeMoreGames() override;
    void onMainKeyDown(rt::KeyboardEvent& event) override;
    void onGameQuit() override;
    /// The first direct link of the context for the package; no default link, no more-games page.
    void onOpenAppPurchasePage(const std::string& packageId);
    /// Shows the picker's direct child "page_" + page, scanning it afresh; nothing when there is none.
    void showPageNumber(const std::string& page);

    std::shared_ptr<rt::Loader> pickerLoader() const { return comboPickerLoader_; }
    std::shared_ptr<rt::DisplayObjectContainer> picker() const { return comboPicker_; }
    std::shared_ptr<rt::DisplayObjectContainer> currentPage() const { return currentPage_; }
    bool pickerOnStage() const;
    bool showingAd() const { return showingAd_; }
    bool showingReview() const { return showingReview_; }
    const std::string& playerName() const { return playerName_; }
    std::shared_ptr<rt::TextField> playerNameField() const { return playerNameField_; }
    std::shared_ptr<rt::TextField> deviceIdField() const { return deviceIdField_; }
    /// The current picker banner; null until a banner place is scanned.
    std::shared_ptr<adservices::InGameAd> inGameAd;
    /// The message shown in place of a picker that could not be shown; null while none is.
    std::shared_ptr<rt::TextField> pickerFailure() const { return failureText_; }
    /// The news view, made at its first use and kept.
    std::shared_ptr<adservices::WebViewReviews> newsView() const { return webViewReview_; }
    /// The daily-level update under way (setting `dup`); null before and after it.
    std::shared_ptr<DailyLevelUpdater> dailyLevelUpdater() const { return dailyLevelUpdater_; }

protected:
    /// Scans a container of the picker (the root, a page, the first children) by the name convention.
    void parseChildren(rt::DisplayObjectContainer& container);
    void systemBackAction() override;

private:
    void onWaitOver();
    void onDailyLevelsDone();
    void loadPicker();
    void onPickerLoaded();
    void onPickerLoadError(rt::ErrorEvent& error);
    void showPickerFailure(const std::string& why);
    void applyName(rt::DisplayObjectContainer& container, const std::shared_ptr<rt::DisplayObject>& child);
    void applyButton(const std::string& name, const ChildName& parts, const std::shared_ptr<rt::DisplayObject>& child);
    void bindButton(const std::shared_ptr<rt::DisplayObject>& child, std::function<void()> action,
                    const std::string& label);
    void bindCommand(const std::shared_ptr<rt::DisplayObject>& child, std::shared_ptr<ui::ICommand> command);
    void showNewsView(const std::shared_ptr<rt::DisplayObject>& place, const std::string& feed);
    void makeBanner(const std::shared_ptr<rt::DisplayObject>& place, const std::string& id);
    void setUpPlayerName(const std::shared_ptr<rt::TextField>& field);
    void setUpDeviceId(const std::shared_ptr<rt::TextField>& field);
    void onNameFocusIn();
    void onNameFocusOut();
    void onNameChange();
    void showDeviceIdFor(const std::string& typed);
    void clearPickerItems();
    std::string scaleModeText() const;

    std::shared_ptr<rt::Loader> comboPickerLoader_;
    std::shared_ptr<rt::DisplayObjectContainer> comboPicker_;
    std::shared_ptr<rt::DisplayObjectContainer> currentPage_;
    bool showingAd_ = false;
    bool showingReview_ = false;
    rt::StageScaleMode combiPickerStageState_ = rt::StageScaleMode::ShowAll;
    std::string playerName_;
    std::shared_ptr<rt::TextField> playerNameField_;
    std::shared_ptr<rt::TextField> deviceIdField_;
    std::shared_ptr<rt::TextField> failureText_;
    std::vector<std::unique_ptr<ui::StageButtonAdapter>> buttons_;
    std::shared_ptr<DailyLevelUpdater> dailyLevelUpdater_;
    std::shared_ptr<adservices::WebViewReviews> webViewReview_;
    /// Children named by the convention in the whole picker, counted while scanning.
    int namedChildren_ = 0;
    int waitTimer_ = 0;
};

}  // namespace brindlecove::zkgamewrapper
