// The daily-level update that the multi-game controller runs before it loads the picker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zkgamewrapper/DailyLevelFileLoader.h"

namespace rt {
class DisplayObjectContainer;
class URLLoader;
class ErrorEvent;
}  // namespace rt

namespace brindlecove::ui {
class DailyLevelUpdaterUI;
}

namespace brindlecove::zkgamewrapper {

/// Fetches the list of files at the game-data service's "/daily_level/<game>/", downloads into the
/// storage folder every listed file whose ".md5" marker differs from the list's `md5`, shows the
/// progress panel meanwhile and calls back exactly once: after the downloads, on a failure of the
/// list, or when the player skips. Stored files then take the packaged ones' place through
/// FileStorage. The list is data only: a name that would leave the storage folder, that names a
/// code module of the application or the application's saved data is refused at the list.
///   updater_ = DailyLevelUpdater::create(stage, "lgr", rt::bound(this, &Controller::dailyLevelsDone));
class DailyLevelUpdater : public std::enable_shared_from_this<DailyLevelUpdater> {
public:
    static constexpr const char* TAG = "[DailyUpdater]";

    /// Starts at once: the panel goes on top of `displayRoot` and the list is requested.
    static std::shared_ptr<DailyLevelUpdater> create(std::shared_ptr<rt::DisplayObjectContainer> displayRoot,
                                                     std::string gameName, std::function<void()> onComplete);
    DailyLevelUpdater(std::shared_ptr<rt::DisplayObjectContainer> displayRoot, std::string gameName,
                      std::function<void()> onComplete);
    ~DailyLevelUpdater();

    /// "<game-data host>/daily_level/<game>/", or "" without a game-data service.
    const std::string& baseAddress() const { return baseAddress_; }
    const std::vector<std::shared_ptr<DailyLevelFileLoader>>& loaders() const { return loaders_; }
    std::shared_ptr<ui::DailyLevelUpdaterUI> panel() const { return panel_; }
    bool ended() const { return ended_; }

    /// Why a list name is not taken, or "" when it is: leaving the storage folder, naming a code
    /// module of the application folder, or naming the application's own saved data.
    static std::string refusal(const std::string& name);

private:
    void begin();
    void onListLoaded();
    void onListFailed(rt::ErrorEvent& error);
    void readList(const std::string& text);
    void onSkip();
    void updatePanel();
    void end(const std::string& line);
    void cleanUp();

    std::function<void()> onComplete_;
    std::weak_ptr<rt::DisplayObjectContainer> displayRoot_;
    std::string gameName_;
    std::string baseAddress_;
    std::shared_ptr<rt::URLLoader> listRequest_;
    std::shared_ptr<ui::DailyLevelUpdaterUI> panel_;
    std::vector<std::shared_ptr<DailyLevelFileLoader>> loaders_;
    int frameHook_ = 0;
    bool ended_ = false;
};

}  // namespace brindlecove::zkgamewrapper
