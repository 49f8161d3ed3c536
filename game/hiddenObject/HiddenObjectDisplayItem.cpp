/*
 * Builds one entry of a hidden-object list and shows it as a name, a picture or a black shape,
 * then marks it once its object is found. An entry is first made from its XML node, which fixes
 * the word and the picture, but it shows nothing until it is formatted for a cell size and style.
 * Formatting may be repeated: it clears the layers, lays the content out again and takes back a
 * found mark. The style it settles on is kept, because marking as found chooses between a drawn
 * line and a check mark by it.
 */
#include "hiddenObject/HiddenObjectDisplayItem.h"

#include <algorithm>

#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "hiddenObject/Chance.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/GlowFilter.h"
#include "rt/text/TextField.h"
#include "rt/util/ImageUtils.h"

namespace wrenfold::hiddenObject {

using core::GameState;

namespace {

constexpr const char* kTag = "HiddenObjectDisplayItem";
constexpr const char* kCheckMark = "images/menu/checkMark.png";

// An empty name gives null silently, and a failed load gives null with a warning, so one bad entry
// does not stop the list from being built.
std::shared_ptr<rt::BitmapData> picture(const std::string& name) {
    if (name.empty()) return nullptr;
    try {
        return core::AssetLibrary::getBitmap(name);
    } catch (const std::exception& e) {
        rt::logWarning(kTag, name + " is not a picture: " + e.what());
        return nullptr;
    }
}

bool isTrue(const std::string& name) { return GameState::getText(name) == "true"; }

}  // namespace

std::shared_ptr<HiddenObjectDisplayItem> HiddenObjectDisplayItem::create(const rt::XmlNode& entry) {
    auto item = std::make_shared<HiddenObjectDisplayItem>();
    item->myData = entry;
    item->correctWord = entry.attr("name");
    item->textField = rt::TextField::create();
    item->textField->setSelectable(false);
    item->textField->setMouseEnabled(false);
    // Only the shown text is masked, "lamp" becoming "_amp"; correctWord stays whole so that
    // markAsFound can reveal it.
    std::string shown = item->correctWord;
    if (isTrue("challengeMode") && !shown.empty()) {
        // The first character as a whole UTF-8 sequence.
        size_t next = 1;
        while (next < shown.size() && (static_cast<unsigned char>(shown[next]) & 0xC0) == 0x80) ++next;
        shown = "_" + shown.substr(next);
    }
    item->textField->setText(shown);
    std::string source = entry.attr("source");
    if (entry.attr("multiLocation") == "true" && isTrue("scrambleMode")) source = entry.attr("original");
    // Tested last, so an entry that meets both conditions takes its displayBitmap rather than its
    // original.
    if (entry.attr("customDisplay") == "true" && isTrue("showAlternateDisplayItems"))
        source = entry.attr("displayBitmap");
    item->myBitmapData = picture(source);
    item->baseLayer = std::make_shared<rt::Sprite>();
    item->overlay = std::make_shared<rt::Sprite>();
    item->setMouseChildren(false);
    return item;
}

void HiddenObjectDisplayItem::layOutText(rt::TextFormat& format, double innerWidth, double innerHeight) {
    myTextFormat = format;
    textField->setDefaultTextFormat(format);
    textField->setTextFormat(format);
    textField->setWidth(innerWidth);
    textField->setMultiline(true);
    textField->setWordWrap(true);
    // Read only after the format, width and wrapping are set, since a wrapped name is taller. With
    // a text height of 14 in a cell 40 high, the field is 20 high and sits at y = 10.
    double fieldHeight = textField->textHeight() + 6;
    textField->setHeight(fieldHeight);
    myTextWidth = textField->textWidth();
    textField->setX(0);
    textField->setY((innerHeight - fieldHeight) / 2);
    textField->setAlpha(1);
    baseLayer->addChild(textField);
}

// The returned bitmap is never null, even when the source is; it then holds no picture, so callers
// may hide or fade it unchecked.
std::shared_ptr<rt::Bitmap> HiddenObjectDisplayItem::fitted(const std::shared_ptr<rt::BitmapData>& source,
                                                            double innerWidth, double innerHeight,
                                                            bool turn) {
    int w = std::max(1, static_cast<int>(innerWidth));
    int h = std::max(1, static_cast<int>(innerHeight));
    std::shared_ptr<rt::BitmapData> shown = source;
    if (turn && source) {
        // Turned about its centre onto a canvas that holds any angle, then cut to its pixels.
        double angle = chance() * 360;
        // The diagonal is the widest extent at any angle: a 30 by 40 picture gets a canvas of 50
        // by 50.
        double side = std::ceil(std::hypot(source->width(), source->height()));
        auto canvas =
            std::make_shared<rt::BitmapData>(static_cast<int>(side), static_cast<int>(side), true, 0);
        rt::Matrix m = rt::Matrix::translation(-source->width() / 2.0, -source->height() / 2.0)
                           .then(rt::Matrix::rotation(angle * M_PI / 180))
                           .then(rt::Matrix::translation(side / 2, side / 2));
        canvas->draw(*source, m, nullptr, nullptr, nullptr, true);
        auto cut = rt::ImageUtils::crop(*canvas, canvas->opaqueBounds());
        // If the cut yields nothing, the unturned source stays in use.
        if (cut) shown = cut;
    }
    auto result = shown ? rt::ImageUtils::resize(*shown, w, h, rt::ResizeStyle::Center) : nullptr;
    auto bitmap = std::make_shared<rt::Bitmap>(result);
    bitmap->setSmoothing(true);
    return bitmap;
}

void HiddenObjectDisplayItem::formatItemDisplay(rt::TextFormat& format, double width, double height,
                                                double margin, std::string style, bool drawBack) {
    if (style == "random") {
        static const char* kStyles[] = {"picture", "shape", "textRandom"};
        // A draw of 0.5 gives index 1, "shape". This draw comes before the one for the angle in
        // fitted, so changing their order changes what a given seed produces.
        style = kStyles[std::min(2, static_cast<int>(chance() * 3))];
    }
    // A picture style without a registered picture shows the name instead, so no entry is blank.
    if ((style == "picture" || style == "shape") && !myBitmapData) {
        rt::logWarning(kTag, "no list picture for " + correctWord + "; its name stands in");
        style = "text";
    }
    // Stored once the random choice and the fallback are settled, so markAsFound sees the style
    // really shown.
    itemStyle = style;
    removeChildren();
    baseLayer->removeChildren();
    baseLayer->graphics().clear();
    overlay->graphics().clear();
    // Dropped so that markAsFound cannot act on bitmaps left from an earlier style; plain text has
    // neither.
    myBitmap.reset();
    checkBitmap.reset();
    markedFound = false;
    // A margin of 4 in a cell 40 wide leaves 36, set in by 2 on each side; a margin wider than the
    // cell still leaves 1.
    double innerWidth = std::max(1.0, width - margin);
    double innerHeight = std::max(1.0, height - margin);
    baseLayer->setX(margin / 2);
    baseLayer->setY(margin / 2);
    addChild(baseLayer);
    // The entry's whole cell takes taps, so a tap between entries still reaches the list.
    graphics().clear();
    graphics().beginFill(0, 0);
    graphics().drawRect(0, 0, width, height);
    graphics().endFill();
    if (drawBack) {
        baseLayer->graphics().beginFill(0x000000, 0.1);
        baseLayer->graphics().drawRect(0, 0, innerWidth, innerHeight);
        baseLayer->graphics().endFill();
    }
    bool challenge = isTrue("challengeMode");
    if (style == "text" || style == "textRandom") {
        // Text entries lose the backing drawn above, so drawBack shows only behind pictures and
        // shapes.
        baseLayer->graphics().clear();
        if (style == "textRandom") format.size = 12;
        layOutText(format, innerWidth, innerHeight);
        if (style == "textRandom") {
            checkBitmap = fitted(picture(kCheckMark), innerWidth, innerHeight, false);
            checkBitmap->setVisible(false);
            baseLayer->addChild(checkBitmap);
        }
    } else {
        myBitmap = fitted(myBitmapData, innerWidth, innerHeight, challenge);
        baseLayer->addChild(myBitmap);
        checkBitmap = fitted(picture(kCheckMark), innerWidth, innerHeight, false);
        checkBitmap->setVisible(false);
        baseLayer->addChild(checkBitmap);
        if (style == "shape") {
            rt::ColorTransform black;
            black.setColor(0x000000);
            myBitmap->setColorTransform(black);
            myBitmap->setFilters({std::make_shared<rt::GlowFilter>(0x000000, 1, 3, 3, 2)});
        }
    }
    // Added last, so the found line lies over the text.
    baseLayer->addChild(overlay);
}

void HiddenObjectDisplayItem::markAsFound() {
    markedFound = true;
    overlay->graphics().clear();
    if (itemStyle == "text") {
        // In challenge mode this restores the masked first letter, so height and width are
        // measured again before the line is placed.
        textField->setText(correctWord);
        double fieldHeight = textField->textHeight() + 6;
        textField->setHeight(fieldHeight);
        double textWidth = textField->textWidth();
        double lineY = textField->y() + fieldHeight / 2 - 1;
        // The line follows the text's alignment: a centred text 60 wide in a field of 100 is
        // struck from x = 20 to 80.
        auto align = myTextFormat.align.value_or(rt::TextFormatAlign::Left);
        auto& g = overlay->graphics();
        g.beginFill(0xFF0000, 1);
        if (align == rt::TextFormatAlign::Right)
            g.drawRect(textField->fieldWidth() - textWidth - 4, lineY, textWidth + 2, 1);
        else if (align == rt::TextFormatAlign::Center)
            g.drawRect((textField->fieldWidth() - textWidth) / 2, lineY, textWidth, 2);
        else
            g.drawRect(0, lineY, textWidth + 4, 2);
        g.endFill();
    } else if (itemStyle == "textRandom") {
        textField->setAlpha(0.2);
        if (checkBitmap) checkBitmap->setVisible(true);
    } else {
        if (myBitmap) myBitmap->setAlpha(0.2);
        if (checkBitmap) checkBitmap->setVisible(true);
    }
}

}  // namespace wrenfold::hiddenObject
