/*
 * Builds a grid of level thumbnails and starts loading levels that are likely to be opened.
 * Creation works out the cell size first, since the thumbnails are rendered to it, then counts the
 * levels, makes one thumb for each and places those that fit the grid. A thumbnail comes from a
 * ready picture, from the level's entry in the images list, or from a numbered card, in that
 * order. The handles of the advance loads are held until the item is disposed of. Counting and
 * thumbnail making are virtual, so a derived selector can replace either and keep the rest.
 */
#include "menu/HiddenObjectSceneSelectorItem.h"

#include <algorithm>
#include <cmath>

#include "core/AssetLibrary.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "menu/SceneThumb.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/core/Bound.h"
#include "rt/core/Log.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"

using wrenfold::core::AssetLibrary;
using wrenfold::core::GameState;

namespace wrenfold::menu {

void HiddenObjectSceneSelectorItem::create() {
    MenuItemBase::create();
    readNumber(myData_, "width", myWidth_);
    readNumber(myData_, "height", myHeight_);
    readNumber(myData_, "hCount", hCount_);
    readNumber(myData_, "vCount", vCount_);
    readNumber(myData_, "hMargin", hMargin_);
    readNumber(myData_, "vMargin", vMargin_);
    // A grid needs at least one row and one column.
    hCount_ = std::max(1.0, std::floor(hCount_));
    vCount_ = std::max(1.0, std::floor(vCount_));
    computeCells();
    try {
        imageArray_ = AssetLibrary::getDataArray("images");
    } catch (const std::exception& e) {
        // The list stays null after a failure; pictureAt then returns null, and levels without a
        // ready picture show their number.
        rt::logWarning("SceneSelector", std::string("the name images holds no list: ") + e.what());
    }
    totalScenes_ = countScenes();
    fillSceneThumbArray();
    positionThumbs();
    // The level a player most likely opens here is the furthest one open: its pack is read and
    // decoded while the thumbnails show, so that opening it takes no long frame.
    if (auto flow = core::GameManager::REFERENCE.lock()) {
        double furthest = GameState::getNumber("highestSceneReached");
        // Kept within the existing levels: with 12 levels a stored 15 becomes 11. The inner max
        // keeps the upper bound at 0 when there are no levels, as std::clamp needs bounds in
        // order.
        furthest = std::isfinite(furthest) ? std::clamp(furthest, 0.0, std::max(0.0, totalScenes_ - 1.0)) : 0;
        furthestAhead_ = flow->loadLevelAhead(std::floor(furthest));
    }
}

int HiddenObjectSceneSelectorItem::countScenes() {
    double n = GameState::getNumber("totalScenes");
    // A missing, negative or non-finite count gives an empty grid; a fraction is cut off.
    return std::isfinite(n) && n > 0 ? static_cast<int>(n) : 0;
}

void HiddenObjectSceneSelectorItem::computeCells() {
    // Gaps lie only between cells, so there is one fewer than there are cells. The defaults give
    // (1000 - 10 * 6) / 7, about 134, by (650 - 10 * 3) / 4 = 155.
    availableWidth_ = myWidth_ - hMargin_ * (hCount_ - 1);
    availableHeight_ = myHeight_ - vMargin_ * (vCount_ - 1);
    maxSceneWidth_ = availableWidth_ / hCount_;
    maxSceneHeight_ = availableHeight_ / vCount_;
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::pictureAt(const rt::ListPtr& list, int i) {
    if (!list || i < 0 || static_cast<size_t>(i) >= list->size()) return nullptr;
    const rt::Value& v = (*list)[static_cast<size_t>(i)];
    if (auto bitmap = v.as<rt::Bitmap>()) return bitmap->bitmapData();
    return nullptr;
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::scenePicture(int i) const {
    return pictureAt(imageArray_, i);
}

rt::XmlNode HiddenObjectSceneSelectorItem::cropOffsetFor(int i) const {
    // The first child with a matching id wins.
    for (const auto& offset : myData_.children("cropOffset"))
        if (rt::parseNumber(offset.attr("id")) == i) return offset;
    return {};
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::fit(const rt::BitmapData& picture,
                                                                   int boxWidth, int boxHeight) {
    // The smaller ratio makes both sides fit. A 536 by 400 picture in a 268 by 310 box has ratios
    // 0.5 and 0.775, so it becomes 268 by 200. Small pictures are enlarged in the same way.
    double scale = std::min(static_cast<double>(boxWidth) / picture.width(),
                            static_cast<double>(boxHeight) / picture.height());
    // A very narrow or flat picture could round down to 0; a bitmap needs at least one pixel each
    // way.
    int w = std::max(1, static_cast<int>(picture.width() * scale));
    int h = std::max(1, static_cast<int>(picture.height() * scale));
    auto out = std::make_shared<rt::BitmapData>(w, h, true, 0);
    out->draw(picture, rt::Matrix::scaling(scale, scale), nullptr, nullptr, nullptr, true);
    return out;
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::portraitStrip(const rt::BitmapData& picture,
                                                                             double percent) {
    double w = picture.width(), h = picture.height();
    int sw = std::max(1, static_cast<int>(w / 4));
    // The percent is a fraction, counted from a quarter of the way in. In a picture 800 wide the
    // strip is 200 wide; 0 starts it at 200 and 0.5 at 500.
    double left = w / 4 + percent * 0.75 * w;
    auto out = std::make_shared<rt::BitmapData>(sw, std::max(1, static_cast<int>(h)), false, 0xFFFFFFFF);
    out->draw(picture, rt::Matrix::translation(-left, 0));
    return out;
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::placeholder(int i) const {
    // Twice the cell size, like the box in thumbnailFor; constrain later scales the thumb to its
    // cell.
    int w = std::max(1, static_cast<int>(maxSceneWidth_ * 2)),
        h = std::max(1, static_cast<int>(maxSceneHeight_ * 2));
    auto card = std::make_shared<rt::BitmapData>(w, h, false, 0xFF3A2410);
    auto label = rt::TextField::create();
    rt::TextFormat format("Cooper Black", std::max(8, h / 3), 0xF6610F);
    format.align = rt::TextFormatAlign::Center;
    label->setDefaultTextFormat(format);
    label->setWidth(w);
    label->setHeight(h);
    // Levels count from 0 in the code but from 1 on the card.
    label->setText(std::to_string(i + 1));
    card->draw(*label, rt::Matrix::translation(0, (h - label->textHeight()) / 2 - 2));
    return card;
}

std::shared_ptr<rt::BitmapData> HiddenObjectSceneSelectorItem::thumbnailFor(int i) {
    // A ready picture is used as it is, without cropping or fitting.
    if (auto ready = AssetLibrary::findBitmap("images/thumbs/" + std::to_string(i) + ".jpg")) return ready;
    std::shared_ptr<rt::BitmapData> made;
    int boxW = static_cast<int>(2 * maxSceneWidth_), boxH = static_cast<int>(2 * maxSceneHeight_);
    if (auto picture = scenePicture(i)) {
        auto offset = cropOffsetFor(i);
        if (offset && offset.attr("mode") == "portrait") {
            // An unreadable percent counts as 0, so the strip is still drawn.
            double p = rt::parseNumber(offset.attr("percent"));
            made = fit(*portraitStrip(*picture, std::isfinite(p) ? p : 0), boxW, boxH);
        } else {
            made = fit(*picture, boxW, boxH);
        }
    } else {
        rt::logInfo("SceneSelector", "level " + std::to_string(i) + " has no thumbnail; showing its number");
        made = placeholder(i);
    }
    // Only thumbnails made here are registered; a ready one is already in the library.
    AssetLibrary::registerBitmap("sceneThumb" + std::to_string(i), made);
    return made;
}

void HiddenObjectSceneSelectorItem::fillSceneThumbArray() {
    for (int i = 0; i < totalScenes_; ++i) {
        auto thumb = SceneThumb::create(i, false);
        // The pointer over a level's thumb is a sign of what comes next: its pack starts too.
        thumb->setOnPointerOver(rt::bound(this, [](HiddenObjectSceneSelectorItem& self, int level) {
            // Assigning replaces the handle of the level pointed at before, so only the latest one
            // is held here.
            if (auto flow = core::GameManager::REFERENCE.lock()) self.pointedAhead_ = flow->loadLevelAhead(level);
        }));
        thumb->receiveBitmapData(thumbnailFor(i));
        // Appended in level order, so index and level agree only if the list was empty at the
        // start.
        sceneThumbArray_.push_back(thumb);
    }
}

void HiddenObjectSceneSelectorItem::positionThumbs() {
    computeCells();
    int columns = static_cast<int>(hCount_), rows = static_cast<int>(vCount_);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Cells are numbered row by row: with 7 columns, row 1 and column 2 hold level 9.
            // Levels beyond the last cell have a thumb but are not shown.
            int k = r * columns + c;
            if (k >= totalScenes_) continue;
            const auto& thumb = sceneThumbArray_[static_cast<size_t>(k)];
            thumb->constrain(maxSceneWidth_, maxSceneHeight_);
            thumb->setX(c * (maxSceneWidth_ + hMargin_));
            thumb->setY(r * (maxSceneHeight_ + vMargin_));
            addChild(thumb);
        }
}

void HiddenObjectSceneSelectorItem::dispose() {
    // Gives up this item's hold on both advance loads before the thumbs go.
    furthestAhead_.reset();
    pointedAhead_.reset();
    // Each thumb is disposed of while the list still owns it, and only then dropped.
    while (!sceneThumbArray_.empty()) {
        sceneThumbArray_.back()->dispose();
        sceneThumbArray_.pop_back();
    }
    MenuItemBase::dispose();
}

}  // namespace wrenfold::menu
