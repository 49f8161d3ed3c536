// The level's play screen: taps, zoom and pan.
#include "hiddenObject/HiddenObjectInterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "SoundManager.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "hiddenObject/Chance.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/HiddenObjectInterfaceParts.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "hiddenObject/SceneTextEffect.h"
#include "rt/core/Bound.h"
#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Timer.h"
#include "rt/display/Bitmap.h"
#include "rt/display/GlowFilter.h"
#include "rt/display/Shape.h"
#include "rt/display/Stage.h"
#include "rt/input/KeyboardEvent.h"
#include "rt/input/MouseEvent.h"
#include "rt/tween/Tween.h"
#include "zkgameapi/ZKGameAPI.h"


namespace wrenfold::hiddenObject {

using core::ActionManager;
using core::GameState;
using namespace interfacepart;

// ---- Taps -----------------------------------------------------------------------------------------

void HiddenObjectInterface::mouseClick(const rt::MouseEvent& event) {
    // Read before the flags are cleared, since the release that ends a pan arrives here too. Such
    // a release is no tap, except while the end of a level waits for a tap to continue: then even
    // a drag moves on.
    bool wasDrag = dragging_;
    pressed_ = false;
    dragging_ = false;
    if (wasDrag && !tapToContinue) return;
    // The point is passed twice: in the item sprite's own coordinates for comparing with item
    // boxes, and in the screen's for placing the score or penalty text.
    tap(itemSprite->globalToLocal({event.stageX, event.stageY}), globalToLocal({event.stageX, event.stageY}));
}

// Finds the active item nearest to the tap within a small reach. A hit goes to itemFound; a miss
// uses up a free miss or, once those are gone, costs score or time.
void HiddenObjectInterface::tap(rt::Point at, rt::Point popupAt) {
    if (tapToContinue) {
        nextLevel2();
        return;
    }
    if (!acceptTaps) return;
    // The reach shrinks as the scene grows: 30 scene units at zoom 1, 15 at zoom 2.
    double best = 30 / currentZoom;
    ItemPtr candidate;
    for (auto& item : currentItems) {
        rt::Rectangle b = item->box();
        // Distance from the tap to the box along each axis, 0 between its edges. With a box from x
        // 100 to 140, a tap at 150 gives dx 10 and one at 120 gives 0.
        double dx = at.x < b.x ? b.x - at.x : (at.x > b.x + b.width ? at.x - (b.x + b.width) : 0);
        double dy = at.y < b.y ? b.y - at.y : (at.y > b.y + b.height ? at.y - (b.y + b.height) : 0);
        double distance = std::sqrt(dx * dx + dy * dy);
        // Lowering `best` with each match leaves the nearest item; on equal distances the later
        // one in the list wins.
        if (distance <= best && item->active) {
            candidate = item;
            best = distance;
        }
    }
    if (candidate) {
        if (freeMissCount < 3) ++freeMissCount;
        itemFound(candidate, popupAt);
        return;
    }
    // The count starts at 4 and is spent down to -1, so five misses are free before the first
    // penalty. A find gives one back, but not above 3.
    if (freeMissCount >= 0) {
        --freeMissCount;
        return;
    }
    run("playSound,sounds/missedClick.mp3");
    if (!timed()) {
        GameState::set("score", number("score") - 25);
        showMissedText("-25", popupAt.x, popupAt.y);
    } else if (!isTrue("casualMode")) {
        GameState::set("timeLeft", number("timeLeft") - 5);
        // Called at once so that a penalty can end the level: 4 seconds left become -1, which
        // formatTime turns into 0 and then into a loss, or into the bonus count when the level is
        // already passed.
        formatTime();
        showMissedText("-5 sec", popupAt.x, popupAt.y);
    }
}

void HiddenObjectInterface::itemFound(const ItemPtr& object, rt::Point popupAt) {
    if (!object || !object->active) return;
    object->found();
    ++totalFoundInLevel;
    int k;
    if (GameState::isSet("useRandomFoundItemSound")) {
        // With 4 sounds a draw of 0.3 gives ceil(1.2) = 2. A draw of 0 would give sound 0, hence
        // the lower bound of 1.
        k = static_cast<int>(std::ceil(chance() * number("useRandomFoundItemSound")));
        k = std::max(1, k);
    } else {
        k = static_cast<int>(std::min(bonusRoundNumber, 10.0));
    }
    run("playSound,sounds/foundObject" + std::to_string(k) + ".mp3");
    double points;
    if (object->myData.hasAttr("points") && std::isfinite(rt::parseNumber(object->myData.attr("points"))))
        points = rt::parseNumber(object->myData.attr("points"));
    else
        points = std::floor(50 * scoreMult / 10 + 0.5) * 10;
    if (isTrue("challengeMode")) points *= 2;
    GameState::set("score", number("score") + points);
    showScoreText("+" + decimal(points), popupAt.x, popupAt.y);
    if (!isTrue("colorMode")) itemSprite->addChild(object);
    itemFindDisplay->itemFound(*object);
    ++foundItems;
    GameState::set("itemsLeft", itemsToFindPerLevel - foundItems);
    // Kept last, because allItemsFound may reset foundItems and set up the next round with a new
    // count.
    if (itemsToFindPerLevel - foundItems <= 0) allItemsFound();
}

void HiddenObjectInterface::showScoreText(const std::string& label, double x, double y, double scale) {
    showPopup(label, x, y, 20 * fontScale() * scale, positiveTextColor);
}

void HiddenObjectInterface::showMissedText(const std::string& label, double x, double y) {
    showPopup(label, x, y, 20 * fontScale(), negativeTextColor);
}

void HiddenObjectInterface::showPopup(const std::string& label, double x, double y, double size,
                                      uint32_t color) {
    double s = fontScale();
    auto pop = SceneTextEffect::create(
        label, SceneTextEffect::FADE + SceneTextEffect::FLOAT, x - 25 * s, y - 25 * s, 400, 100,
        {std::make_shared<rt::GlowFilter>(popupTextShadowColor)}, rt::TextFormat(popupTextFont, size, color));
    textOverlaySprite->addChild(pop);
    pop->run();
}


// ---- Zoom and pan ---------------------------------------------------------------------------------

void HiddenObjectInterface::zoomBy(double factor, rt::Point about) {
    if (!zoomOn_ || !std::isfinite(factor) || factor <= 0) return;
    // The ratio below is taken from the limited zoom, so at the limit it is 1 and the scene does
    // not move. With `about` at 300, the container at 400 and a ratio of 1.5, the container goes
    // to 450.
    double next = std::clamp(currentZoom * factor, minZoom, maxZoom);
    double ratio = next / currentZoom;
    // The scene point under `about` stays under it.
    zoomContainer->setX(about.x - (about.x - zoomContainer->x()) * ratio);
    zoomContainer->setY(about.y - (about.y - zoomContainer->y()) * ratio);
    currentZoom = next;
    zoomContainer->setScaleX(next);
    zoomContainer->setScaleY(next);
    clampPan();
}

void HiddenObjectInterface::panBy(double dx, double dy) {
    if (!zoomOn_) return;
    zoomContainer->setX(zoomContainer->x() + dx);
    zoomContainer->setY(zoomContainer->y() + dy);
    clampPan();
}

void HiddenObjectInterface::clampPan() {
    // The zoomed scene always covers its area: no edge comes inside it.
    double halfW = SCENE_WIDTH / 2.0 * currentZoom, halfH = SCENE_HEIGHT / 2.0 * currentZoom;
    // The container's origin is the scene's middle. At zoom 1 the two bounds meet at half the
    // width, so no pan is possible; at zoom 2 it may range from 0 to the full width. The bounds
    // are in order only while the zoom is at least 1, as std::clamp requires.
    zoomContainer->setX(std::clamp(zoomContainer->x(), SCENE_WIDTH - halfW, halfW));
    zoomContainer->setY(std::clamp(zoomContainer->y(), SCENE_HEIGHT - halfH, halfH));
}

}  // namespace wrenfold::hiddenObject
