// The level flow: owns the main menu manager and carries the game from the title menu into levels
// (each level's scene pack loaded the first time it is shown) and out again to "won".
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/AssetLibrary.h"

#include "core/ActionRegistrations.h"
#include "rt/display/DisplayObjectContainer.h"

namespace wrenfold::menu {
class MenuScreenManager;
}

namespace wrenfold::core {

///   auto flow = GameManager::create();  main->addChild(flow);
///   flow->begin();   // registers "showMenu", "newGame", "setScene", ...; draws "root"
class GameManager : public rt::DisplayObjectContainer {
public:
    /// Counts the levels of the scene XML in use.
    static std::shared_ptr<GameManager> create();
    ~GameManager() override;
    std::string className() const override { return "GameManager"; }

    /// The level flow made last.
    static std::weak_ptr<GameManager> REFERENCE;

    void begin();
    void showSceneNum(double num, const std::string& menuName);
    void setScene(double num);
    /// True once after `setScene` ran that level's entry action, so that the level's start does
    /// not run it a second time.
    bool takeEnterActionRun(double num);
    void showScene(const std::string& sceneName, const std::string& menuName);
    void levelDataLoaded();
    /// Starts reading and decoding the pack of level `num` ahead of its turn (while its thumbnail is
    /// on the screen, or while the level before it ends), so that entering the level finds it done
    /// or under way; null when the level has no pack left to load. The work lasts while the handle
    /// is held or until the level is entered.
    std::shared_ptr<AssetLibrary::PackLoad> loadLevelAhead(double num) const;

    const std::shared_ptr<menu::MenuScreenManager>& menuManager() const { return menuManager_; }
    const std::vector<std::string>& scenesLoaded() const { return scenesLoaded_; }
    const std::string& menuLevelToShow() const { return menuLevelToShow_; }

    GameManager() = default;

private:
    void registerActions();
    void continueGame();
    void newGame();
    void endGame();

    std::shared_ptr<menu::MenuScreenManager> menuManager_;
    std::string menuLevelToShow_;
    std::vector<std::string> scenesLoaded_;
    std::set<std::string> loadingScenes_;
    std::string requestedScene_;
    double enterActionRunFor_ = -1;
    ActionRegistrations actions_;  // handlers that end with this flow
};

}  // namespace wrenfold::core
