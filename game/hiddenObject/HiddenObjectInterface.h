// The play element: a level from its scene build to its end. It builds the scene from the scene
// XML, chooses the objects of each round, tests taps, runs the 100 ms clock, hints, bonus rounds
// and the time-to-points phase, and moves on to the next level, "won" or "lose".
//   auto game = HiddenObjectGame::create();          // makes one play element for the run
//   game->hoInterface->receiveData(playItem);        // starts the level `currentLevel`
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ActionRegistrations.h"
#include "core/AssetLibrary.h"
#include "core/GameElement.h"
#include "rt/core/Timer.h"
#include "rt/display/Geometry.h"
#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace rt {
class KeyboardEvent;
class Stage;
class Timer;
class MouseEvent;
}  // namespace rt

namespace wrenfold::core {
struct ActionHandler;
}

namespace wrenfold::hiddenObject {

class HiddenObjectGame;
class HiddenObjectItem;
class HiddenObjectFindTheseDisplay;

class HiddenObjectInterface : public core::GameElement {
public:
    using ItemPtr = std::shared_ptr<HiddenObjectItem>;
    using ItemList = std::vector<ItemPtr>;

    static constexpr unsigned SCENE_WIDTH = 600;
    static constexpr unsigned SCENE_HEIGHT = 820;
    static constexpr int CHEAT_KEY = 78;

    static std::shared_ptr<HiddenObjectInterface> create(const std::shared_ptr<HiddenObjectGame>& owner);
    ~HiddenObjectInterface() override;
    std::string className() const override { return "HiddenObjectInterface"; }

    /// Starts the level `currentLevel` from the play item of the hosting menu.
    void receiveData(const rt::XmlNode& item) override;

    // Taps and finds.
    void mouseClick(const rt::MouseEvent& event);
    /// A tap at a point of the object layer; popups show at `popupAt` in the element's coordinates.
    void tap(rt::Point layerPoint, rt::Point popupAt);
    void itemFound(const ItemPtr& object, rt::Point popupAt = {});

    // The clock.
    void updateTimeDisplay();
    void formatTime();
    void stopTimer();
    void startGameTimer();
    bool clockRunning() const;

    // Hints, pause, the cheat key.
    void showHint();
    void revealHint();
    void pauseGame();
    void resumeGame();
    void keyDownHandler(int keyCode);

    void showScoreText(const std::string& text, double x, double y, double scale = 1);
    void showMissedText(const std::string& text, double x, double y);

    // Rounds and the level end.
    void selectActiveItems(int n);
    void setupGroupFind();
    void allItemsFound();
    void startBonusRound();
    void awardBonusPoints();
    void timeToPoints();
    void nextLevel();
    void allowNextLevel();
    void nextLevel2();
    void loseGame();
    void winGame();

    // Zoom and pan (play items or the game variable `useZoom` "true").
    void zoomBy(double factor, rt::Point about);
    void panBy(double dx, double dy);
    bool zoomOn() const { return zoomOn_; }

    static std::string formatTimeText(double seconds);

    rt::XmlNode myData;
    std::vector<rt::XmlNode> sceneData;
    rt::XmlNode currentSceneData;
    ItemList currentItems;
    std::shared_ptr<rt::Sprite> itemSprite;
    std::shared_ptr<HiddenObjectFindTheseDisplay> itemFindDisplay;
    std::shared_ptr<rt::Timer> myTimer;
    std::shared_ptr<rt::Timer> levelAdvanceTimer;
    /// The next level's pack, read and decoded while this level's end shows.
    std::shared_ptr<core::AssetLibrary::PackLoad> nextLevelAhead;
    double bonusRoundNumber = 1;
    bool firstNormalItemInLevel = true;
    uint32_t popupTextShadowColor = 0;
    uint32_t positiveTextColor = 0xFFFFFF;
    uint32_t negativeTextColor = 0xFF3600;
    ItemList activeItemList;
    ItemList alwaysItemList, featureItemList, normalItemList;
    double foundItems = 0;
    double itemsToFindPerLevel = 9;
    double newLevelCounter = 0;
    bool clockTicking = false;
    std::weak_ptr<HiddenObjectGame> hoGame;
    double timeSpeed = 1;
    double scoreMult = 1;
    bool levelPassed = false;
    double checkPerSecond = 10;
    std::shared_ptr<rt::Sprite> textOverlaySprite;
    double freeMissCount = 4;
    bool tapToContinue = false;
    bool levelUseBonus = true;
    bool acceptTaps = true;
    ItemList allItemsList;
    std::vector<std::string> itemGroupNames;
    double currentGroupNumber = 0;
    double totalFoundInLevel = 0;
    double itemGroupRound = 0;
    double currentZoom = 1;
    double minZoom = 1;
    double maxZoom = 2;
    std::shared_ptr<rt::Sprite> zoomContainer;
    std::string popupTextFont;

    /// From the level end until the next level starts the clock stays stopped.
    bool levelEnded() const { return levelEnded_; }
    bool timeToPointsRunning() const { return timeToPointsRunning_; }

    HiddenObjectInterface() = default;

private:
    void construct(const std::shared_ptr<HiddenObjectGame>& owner);
    void registerActions();
    void buildScene();
    void startLevel();
    void clearScene();
    void placeItem(const rt::XmlNode& entry, int position, bool last);
    void stopLevelEnd();
    void leftStage();
    void showPopup(const std::string& text, double x, double y, double size, uint32_t color);
    void backOnStage();
    /// The cheat key is heard on the stage the element stands on, and only there.
    void listenForKeys(const std::shared_ptr<rt::Stage>& stage);
    void attachTimeToPoints();
    void detachTimeToPoints();
    void keyDown(rt::KeyboardEvent& event);
    void press(rt::MouseEvent& event);
    void drag(rt::MouseEvent& event);
    void wheel(rt::MouseEvent& event);
    void addedToStage();
    void removedFromStage();
    void clampPan();
    bool timed() const;
    bool anyFindable() const;
    rt::XmlNode levelEntry() const;

    core::ActionRegistrations actions_;
    bool zoomOn_ = false;
    bool levelEnded_ = false;
    bool levelStarted_ = false;
    std::vector<std::string> popupsHeldByPause_;  // the popups a pause hid, shown again at the resume
    bool timeToPointsRunning_ = false;
    bool dragging_ = false;
    rt::Point pressAt_{};
    rt::Point lastDrag_{};
    bool pressed_ = false;
    std::shared_ptr<rt::Sprite> sceneMask_;
    std::weak_ptr<rt::Stage> keyStage_;
    /// What was running when the element left the stage.
    struct Held {
        bool clock = false;
        bool phase = false;
        bool wait = false;
    } held_;
};

}  // namespace wrenfold::hiddenObject
