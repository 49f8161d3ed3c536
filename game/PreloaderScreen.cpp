#include "PreloaderScreen.h"

#include <cmath>

#include "core/GameState.h"
#include "core/Utility.h"
#include "rt/Bitmap.h"
#include "rt/BitmapData.h"
#include "rt/Log.h"
#include "rt/TextField.h"
#include "rt/TextFormat.h"

using wrenfold::core::GameState;
using wrenfold::core::Utility;

namespace {

PreloaderScreen::PictureLookup& pictureLookup() {
    static PreloaderScreen::PictureLookup lookup;
    return lookup;
}

uint32_t colour(const std::string& text) {
    double v = rt::parseNumber(text);
    return std::isfinite(v) ? static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFFFFFF : 0;
}

}  // namespace

void PreloaderScreen::setPictureLookup(PictureLookup lookup) { pictureLookup() = std::move(lookup); }

std::shared_ptr<PreloaderScreen> PreloaderScreen::create(const rt::XmlNode& root, const std::string& menuId) {
    auto screen = std::make_shared<PreloaderScreen>();
    rt::XmlNode menu;
    for (const auto& m : root.children("menu"))
        if (m.attr("id") == menuId) {
            menu = m;
            break;
        }
    if (!menu) rt::logWarning("PreloaderScreen", "no menu " + menuId + " in the configuration");
    screen->build(menu);
    return screen;
}

void PreloaderScreen::build(const rt::XmlNode& menu) {
    for (const auto& item : menu.children("item")) {
        double x = Utility::calculateValue(item.attr("x"));
        double y = Utility::calculateValue(item.attr("y"));
        std::string type = item.attr("type");
        if (type == "static" && item.attr("medium") == "bitmap") {
            std::string name = Utility::replaceText(item.attr("id"));
            if (name.empty()) name = item.attr("src").empty() ? item.attr("source") : item.attr("src");
            auto data = pictureLookup() ? pictureLookup()(name) : nullptr;
            if (!data) {
                rt::logInfo("PreloaderScreen", "picture " + name + " is not available yet");
                continue;
            }
            auto picture = std::make_shared<rt::Bitmap>(data);
            picture->setX(std::isfinite(x) ? x : 0);
            picture->setY(std::isfinite(y) ? y : 0);
            addChild(picture);
            ++pictures_;
        } else if (type == "bar") {
            Bar bar;
            bar.sprite = std::make_shared<rt::Sprite>();
            bar.sprite->setX(std::isfinite(x) ? x : 0);
            bar.sprite->setY(std::isfinite(y) ? y : 0);
            bar.varName = item.attr("varName");
            bar.percent = item.attr("varIsPercent") == "true";
            bar.maxValue = rt::parseNumber(item.attr("maxValue"));
            bar.width = rt::parseNumber(item.attr("width"));
            bar.height = rt::parseNumber(item.attr("height"));
            bar.color = colour(Utility::replaceText(item.attr("color")));
            bar.backColor = colour(Utility::replaceText(item.attr("backColor")));
            bar.vertical = item.attr("orientation") == "vertical";
            addChild(bar.sprite);
            bars_.push_back(std::move(bar));
        }
    }
    update();
    following_ = true;
    std::weak_ptr<PreloaderScreen> weak = std::static_pointer_cast<PreloaderScreen>(shared_from_this());
    addEventListener(rt::Event::ENTER_FRAME, rt::listenerKey(this, "update"), [weak](rt::Event&) {
        if (auto self = weak.lock()) self->update();
    });
}

void PreloaderScreen::cleanUp() {
    if (!following_) return;
    following_ = false;
    removeEventListener(rt::Event::ENTER_FRAME, rt::listenerKey(this, "update"));
}

void PreloaderScreen::update() {
    for (auto& bar : bars_) {
        std::string text = GameState::getText(bar.varName);
        if (text == "NaN") continue;
        double n = GameState::isSet(bar.varName) ? rt::parseNumber(text) : 0;
        if (bar.hasDrawn && n == bar.drawn) continue;
        bar.drawn = n;
        bar.hasDrawn = true;
        draw(bar, bar.percent ? n : n / bar.maxValue);
    }
}

void PreloaderScreen::draw(Bar& bar, double p) {
    if (!std::isfinite(p)) p = 0;
    double w = bar.width - 2, h = bar.height - 2;
    auto& g = bar.sprite->graphics();
    g.clear();
    if (bar.vertical) {
        g.beginFill(bar.backColor);
        g.drawRect(0, 0, w + 2, h + 2);
        g.endFill();
        g.beginFill(bar.color);
        g.drawRect(1, h - h * p + 1, w, h * p);
        g.endFill();
    } else {
        g.beginFill(bar.backColor);
        g.drawRect(0, 0, w + 2, bar.height + 2);
        g.endFill();
        g.beginFill(bar.color);
        g.drawRect(1, 1, w * p, bar.height);
        g.endFill();
    }
}

std::vector<double> PreloaderScreen::barFractions() const {
    std::vector<double> out;
    for (const auto& bar : bars_)
        out.push_back(!bar.hasDrawn ? std::nan("") : bar.percent ? bar.drawn : bar.drawn / bar.maxValue);
    return out;
}

std::shared_ptr<rt::DisplayObject> PreloaderScreen::makeMessage(const std::string& text, double gameWidth,
                                                                double gameHeight) {
    if (!std::isfinite(gameWidth) || gameWidth <= 0) gameWidth = 600;
    if (!std::isfinite(gameHeight) || gameHeight <= 0) gameHeight = 1024;
    auto panel = std::make_shared<rt::Sprite>();
    panel->setName("message");
    const double margin = 30, width = gameWidth - 2 * margin, height = 140;
    panel->graphics().beginFill(0x1c120a, 0.9);
    panel->graphics().drawRoundRect(0, 0, width, height, 24);
    panel->graphics().endFill();
    panel->setX(margin);
    panel->setY((gameHeight - height) / 2);

    auto label = rt::TextField::create();
    rt::TextFormat format("Arial", 20, 0xFFFFFF);
    format.align = rt::TextFormatAlign::Center;
    label->setDefaultTextFormat(format);
    label->setMultiline(true);
    label->setWordWrap(true);
    label->setSelectable(false);
    label->setWidth(width - 40);
    label->setHeight(height - 30);
    label->setX(20);
    label->setY(15);
    label->setText(text);
    panel->addChild(label);
    panel->setButtonMode(true);
    return panel;
}
