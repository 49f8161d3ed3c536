/*
 * Builds a translucent rounded panel with centred, wrapped text, placed halfway down the game
 * area. It attaches no listener and adds the panel to no layer; both are left to the caller.
 */
#include "PreloaderScreen.h"

#include <cmath>

#include "rt/display/Sprite.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"

std::shared_ptr<rt::DisplayObject> PreloaderScreen::makeMessage(const std::string& text, double gameWidth,
                                                                double gameHeight) {
    // A size that is NaN, infinite or not positive would spoil the layout arithmetic, so each
    // dimension falls back on its own.
    if (!std::isfinite(gameWidth) || gameWidth <= 0) gameWidth = 600;
    if (!std::isfinite(gameHeight) || gameHeight <= 0) gameHeight = 1024;
    auto panel = std::make_shared<rt::Sprite>();
    panel->setName("message");
    // For a 600 by 1024 game the panel is 540 wide and sits at y = (1024 - 140) / 2 = 442.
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
