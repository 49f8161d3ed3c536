/*
 * Keeps a row of buttons, hands them to a container and places them from left to right.
 */
#include "ui/ButtonLayout.h"

namespace brindlecove::ui {

size_t ButtonLayout::addButton(std::shared_ptr<rt::DisplayObject> button) {
    buttons.push_back(std::move(button));
    return buttons.size();
}

void ButtonLayout::attach(const std::shared_ptr<rt::DisplayObjectContainer>& container) {
    parent = container;
    if (!container) return;
    for (auto& button : buttons) container->addChild(button);
}

void ButtonLayout::layout() {
    double x = rect.x;
    double y = rect.y + padding;
    for (auto& button : buttons) {
        // With rect.x 0, padding 4 and widths 50 and 60, the buttons land at x 4 and 58.
        x += padding;
        button->setX(x);
        button->setY(y);
        x += button->width();
    }
}

}  // namespace brindlecove::ui
