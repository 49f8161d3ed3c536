/*
 * Rebuilds the gallery list from the player's progress. install() files an empty list and ties
 * update() to an action; each update() empties that list, asks finishedCount() how far to go and
 * scenePicture() for each level's picture. Progress is read from the game state at that moment, so
 * the list is only as fresh as the last update.
 */
#include "playerUnique/FinishedScenes.h"

#include <cmath>

#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameState.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"

namespace wrenfold::playerUnique {

using core::AssetLibrary;
using core::GameState;

namespace {

constexpr const char* kTag = "Gallery";

}  // namespace

void FinishedScenes::install() {
    AssetLibrary::registerDataArray("images", std::make_shared<rt::List>());
    core::ActionManager::registerAction("updateGallery", core::ActionManager::makeHandler(
                                                             [](const core::ActionArgs&) { update(); }));
}

int FinishedScenes::finishedCount() {
    double total = core::GameData::totalScenes();
    double highest = GameState::getNumber("highestSceneReached");
    double current = GameState::getNumber("currentLevel");
    // The last level leads to "won" instead of a higher scene reached.
    if (std::isfinite(current) && current >= total) return static_cast<int>(total);
    // NaN, as from an unset variable, and negative numbers mean nothing is finished.
    if (!std::isfinite(highest) || highest < 0) return 0;
    // The count is also the first level left out: 3 of 10 puts levels 0, 1 and 2 in the gallery.
    return static_cast<int>(std::min(highest, total));
}

std::shared_ptr<rt::BitmapData> FinishedScenes::scenePicture(int level) {
    rt::XmlNode levelNode = core::GameData::findLevel(level);
    rt::XmlNode scene = levelNode ? core::GameData::findScene(levelNode.attr("name")) : rt::XmlNode();
    auto items = scene ? scene.children("item") : std::vector<rt::XmlNode>{};
    std::shared_ptr<rt::BitmapData> background;
    for (const auto& item : items)
        if (item.attr("type") == "background") {
            // Only the first background item counts, found or not; its picture sets the size of
            // the composed one.
            background = AssetLibrary::findBitmap(item.attr("source"));
            break;
        }
    if (!background) return AssetLibrary::findBitmap("images/thumbs/" + std::to_string(level) + ".jpg");
    // Every picture of the scene at its place, in the scene's order: objects under their covers.
    auto picture = std::make_shared<rt::BitmapData>(background->width(), background->height(), false, 0xFF000000);
    for (const auto& item : items) {
        auto part = AssetLibrary::findBitmap(item.attr("source"));
        // A part that is not found is left out, and the rest of the scene is still drawn.
        if (!part) continue;
        double x = rt::parseNumber(item.attr("x")), y = rt::parseNumber(item.attr("y"));
        picture->draw(*part, rt::Matrix::translation(std::isfinite(x) ? x : 0, std::isfinite(y) ? y : 0), nullptr,
                      nullptr, nullptr, true);
    }
    return picture;
}

void FinishedScenes::update() {
    rt::ListPtr list;
    try {
        list = AssetLibrary::getDataArray("images");
    } catch (const std::exception& e) {
        rt::logWarning(kTag, std::string("the name images holds no list: ") + e.what());
    }
    if (!list) return;
    // The registered list is refilled in place, not replaced, and clearing it first keeps repeated
    // updates from adding the scenes twice.
    list->clear();
    int finished = finishedCount();
    for (int i = 0; i < finished; ++i) {
        auto picture = scenePicture(i);
        if (!picture) {
            rt::logWarning(kTag, "scene " + std::to_string(i) + " has no picture; the gallery stops before it");
            // Stopping, not skipping, keeps each list index equal to its level number: without
            // level 2, level 3 would otherwise land at index 2.
            break;
        }
        list->push_back(rt::Value(std::make_shared<rt::Bitmap>(picture, rt::PixelSnapping::Auto, true)));
    }
    // The gallery menu tells a player with nothing finished yet why it is empty.
    GameState::set("galleryEmpty", list->empty() ? "true" : "false");
}

}  // namespace wrenfold::playerUnique
