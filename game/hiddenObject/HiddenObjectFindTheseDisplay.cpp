/*
 * Builds the list from two inputs that arrive apart: the play item's attributes, kept in myData,
 * and the entries gathered in itemList. An added entry shows only after the next renderDisplay, so
 * that call has to follow the last addItem. Entries hang under listSprite and the end caption
 * under continueLayer_, so showContinue can dim the list and leave the caption bright; the next
 * renderDisplay undoes both. A click counts only while the play element has tapToContinue set.
 */
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"

#include <algorithm>
#include <cmath>

#include "core/GameState.h"
#include "core/Utility.h"
#include "hiddenObject/HiddenObjectDisplayItem.h"
#include "hiddenObject/HiddenObjectInterface.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "hiddenObject/SceneTextEffect.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/display/BitmapData.h"
#include "rt/display/GlowFilter.h"
#include "rt/input/MouseEvent.h"

namespace wrenfold::hiddenObject {

using core::GameState;

namespace {

// A missing attribute and one that gives no finite number both yield the fallback, so NaN stays
// out of the layout arithmetic. A written 0 is kept as a value.
double numberOr(const rt::XmlNode& node, const char* name, double fallback) {
    if (!node.hasAttr(name)) return fallback;
    double v = rt::parseNumber(node.attr(name));
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

std::shared_ptr<HiddenObjectFindTheseDisplay> HiddenObjectFindTheseDisplay::create(
    const std::shared_ptr<HiddenObjectInterface>& owner) {
    auto list = std::make_shared<HiddenObjectFindTheseDisplay>();
    // Stored as a weak pointer: the play element owns this list, and a shared pointer back would
    // keep both alive for good.
    list->hiddenObjectInterface = owner;
    list->listSprite = std::make_shared<rt::Sprite>();
    list->addChild(list->listSprite);
    list->continueLayer_ = std::make_shared<rt::Sprite>();
    // This layer lies above listSprite, so it must not take the mouse itself; a tap goes to what
    // is beneath it.
    list->continueLayer_->setMouseEnabled(false);
    list->continueLayer_->setMouseChildren(false);
    list->addChild(list->continueLayer_);
    rt::listen(*list, rt::MouseEvent::CLICK, list.get(), &HiddenObjectFindTheseDisplay::mouseClick);
    return list;
}

// The entries in itemList stay; they are laid out again with the new attributes.
void HiddenObjectFindTheseDisplay::receiveData(const rt::XmlNode& data) {
    myData = data;
    renderDisplay();
}

void HiddenObjectFindTheseDisplay::clearItems() {
    for (auto& entry : itemList) entry->removeFromParent();
    itemList.clear();
}

void HiddenObjectFindTheseDisplay::addItem(const rt::XmlNode& entry) {
    itemList.push_back(HiddenObjectDisplayItem::create(entry));
}

// May be called again at any time: it takes the old layout down first. Counts given in `options`
// win over those in the data, for this call only.
void HiddenObjectFindTheseDisplay::renderDisplay(const Options& options) {
    // Starting from zero gives an entry the same "train" style at each render, as long as the list
    // order is unchanged.
    trainStyleCount = 0;
    listSprite->setAlpha(1);
    if (continuebox) {
        continuebox->dispose();
        continuebox.reset();
    }
    // This empties the display only; itemList still owns the entries, which are added back below.
    listSprite->removeChildren();
    itemStyle = myData.hasAttr("itemStyle") ? myData.attr("itemStyle") : "text";
    // Without the attribute, or with an unusable one, the margin of the previous data stays in
    // force.
    if (myData.hasAttr("margin")) margin = numberOr(myData, "margin", margin);

    rt::TextFormat format;
    std::string font = core::Utility::replaceText(myData.attr("font"));
    if (!font.empty()) format.font = font;
    double size = rt::parseNumber(core::Utility::replaceText(myData.attr("fontSize")));
    if (std::isfinite(size) && size > 0) format.size = size;
    double color = rt::parseNumber(core::Utility::replaceText(myData.attr("color")));
    // The finite test has to come first, since converting NaN to an integer is undefined.
    if (std::isfinite(color)) format.color = static_cast<uint32_t>(color);
    std::string align = core::Utility::replaceText(myData.attr("align"));
    if (!align.empty()) format.align = rt::TextFormat::alignFromString(align);

    bool grid = myData.attr("layoutStyle") == "grid";
    int hCount = options.hCount.value_or(static_cast<int>(numberOr(myData, "hCount", 3)));
    int vCount = options.vCount.value_or(static_cast<int>(numberOr(myData, "vCount", 3)));
    // Both counts are divisors below, so zero or a negative number from the data becomes 1.
    hCount = std::max(1, hCount);
    vCount = std::max(1, vCount);
    bool drawBack = myData.attr("drawBack") != "false";
    double width = numberOr(myData, "width", 0);
    double height = numberOr(myData, "height", 0);
    // The row count is rounded up: 10 entries in 3 columns give (10 + 2) / 3 = 4 rows.
    int count = static_cast<int>(itemList.size());
    // More entries than cells: more rows of smaller cells, so that every entry shows.
    if (grid && count > hCount * vCount) vCount = (count + hCount - 1) / hCount;

    // The whole list takes taps, between entries too.
    listSprite->graphics().clear();
    listSprite->graphics().beginFill(0, 0);
    listSprite->graphics().drawRect(0, 0, width, height);
    listSprite->graphics().endFill();

    // Each call moves the "train" sequence on, so call it exactly once per entry and in list
    // order: picture, shape, text, then picture again.
    auto styleFor = [&]() -> std::string {
        if (itemStyle != "train") return itemStyle;
        static const char* kTrain[] = {"picture", "shape", "text"};
        return kTrain[trainStyleCount++ % 3];
    };

    double cellWidth = width / hCount;
    double cellHeight = height / vCount;
    double rowStart = 0;
    // One or two columns would give very wide cells, so a cell is held to a third of the width and
    // the row is centred. With width 600 and 2 columns, cells are 200 wide and start at (600 -
    // 400) / 2 = 100.
    if (cellWidth > width / 3) {
        cellWidth = width / 3;
        rowStart = (width - cellWidth * hCount) / 2;
    }
    if (grid) {
        for (int r = 0; r < vCount; ++r)
            for (int c = 0; c < hCount; ++c) {
                // Cells fill row by row, and the last row may stay partly empty: with 10 entries
                // in 3 columns the fourth row holds index 9 alone.
                int i = r * hCount + c;
                if (i >= count) continue;
                auto& entry = itemList[i];
                entry->formatItemDisplay(format, cellWidth, cellHeight, margin, styleFor(), drawBack);
                entry->setX(rowStart + c * cellWidth);
                entry->setY(r * height / vCount);
                listSprite->addChild(entry);
            }
        return;
    }
    // Formatting has to come before the sort, because it is what sets myTextWidth. Each entry is
    // offered the whole list area here, not a share of it.
    for (auto& entry : itemList)
        entry->formatItemDisplay(format, width, height, margin, styleFor(), drawBack);
    // Widest text first; entries without a text width (picture styles) after them, in list order.
    auto sorted = itemList;
    // NaN compares false with everything, which would break the ordering the sort relies on; minus
    // infinity gives such entries a definite place.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        double wa = std::isnan(a->myTextWidth) ? -INFINITY : a->myTextWidth;
        double wb = std::isnan(b->myTextWidth) ? -INFINITY : b->myTextWidth;
        return wa > wb;
    });
    // Rows share the height evenly: 4 entries in 300 stand at 0, 75, 150 and 225. Only the copy is
    // sorted, so itemList keeps its own order.
    for (size_t i = 0; i < sorted.size(); ++i) {
        sorted[i]->setX(0);
        sorted[i]->setY(static_cast<double>(i) * height / static_cast<double>(sorted.size()));
        listSprite->addChild(sorted[i]);
    }
}

// Matching goes by the XML data and not by position, so the sorted order on screen plays no part.
void HiddenObjectFindTheseDisplay::itemFound(const HiddenObjectItem& object) {
    for (auto& entry : itemList)
        if (entry->myData == object.myData) entry->markAsFound();
}

// Works without a play element too: font, colour and glow then fall back to "font1", white and 0.
void HiddenObjectFindTheseDisplay::showContinue() {
    auto owner = hiddenObjectInterface.lock();
    double fontScale = GameState::getNumber("fontScale");
    if (!std::isfinite(fontScale) || fontScale <= 0) fontScale = 1;
    double width = numberOr(myData, "width", 0);
    double height = numberOr(myData, "height", 0);
    rt::TextFormat format(owner ? owner->popupTextFont : GameState::getText("font1"), 40 * fontScale,
                          owner ? owner->positiveTextColor : 0xFFFFFF);
    uint32_t glow = owner ? owner->popupTextShadowColor : 0;
    if (continuebox) continuebox->dispose();
    continuebox = SceneTextEffect::create("Tap to continue", SceneTextEffect::FADE, 0, 0, 400, 100,
                                          {std::make_shared<rt::GlowFilter>(glow)}, format);
    continuebox->duration = 300000;
    // Clear of the entries, which it would hide: just above the list, centred on the play area
    // (on the list when the play element is not in the same display tree). Below the list when
    // there is no room above it.
    double textWidth = 300 * fontScale, textHeight = 40 * fontScale;
    // The caption's real size replaces the estimate when its picture exists, since the centring
    // and the gap both depend on it.
    if (auto picture = continuebox->textPicture()) {
        textWidth = picture->width();
        textHeight = picture->height();
    }
    constexpr double kGap = 4;
    double centre = width / 2;
    // Negative y is above the list: a caption 40 high gets -44, which leaves its lower edge 4
    // above the top.
    double y = -textHeight - kGap;
    if (owner && owner->root() == root()) {
        double playWidth = numberOr(owner->myData, "width", 600);
        // The two elements may be placed and scaled differently, so the point goes through stage
        // coordinates into this list's own.
        centre = globalToLocal(owner->localToGlobal({playWidth / 2, 0})).x;
        double playTop = globalToLocal(owner->localToGlobal({0, 0})).y;
        // If the play area starts 20 above the list, playTop is -20 and a caption at -44 would
        // stick out, so it goes below. With 100 above, it stays at -44.
        if (y < playTop) y = height + kGap;
    }
    continuebox->textx = centre - textWidth / 2;
    continuebox->texty = y;
    continueLayer_->addChild(continuebox);
    continuebox->run();
    listSprite->setAlpha(0.3);
}

void HiddenObjectFindTheseDisplay::mouseClick() {
    auto owner = hiddenObjectInterface.lock();
    if (owner && owner->tapToContinue) owner->nextLevel2();
}

}  // namespace wrenfold::hiddenObject
