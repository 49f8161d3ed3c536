/*
 * Builds a push button around a command's label and runs that command on a click. create is the
 * way in: it calls build once the object has a shared owner, and build does the drawing and starts
 * listening.
 */
#include "ui/SimpleButton.h"

#include <numbers>

#include "rt/core/Listen.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"

namespace brindlecove::ui {

namespace {

std::shared_ptr<rt::TextField> label(const std::string& text, uint32_t colour) {
    auto field = rt::TextField::create();
    field->setDefaultTextFormat(rt::TextFormat("Arial", 20, colour));
    field->setAutoSize(rt::TextFieldAutoSize::Left);
    field->setSelectable(false);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

std::shared_ptr<SimpleButton> SimpleButton::create(std::shared_ptr<ICommand> command) {
    auto button = std::make_shared<SimpleButton>(std::move(command));
    button->build();
    return button;
}

void SimpleButton::build() {
    // Without a command the button has an empty label and a click does nothing.
    std::string text = cmd ? cmd->getLabel() : std::string();
    auto shadow = label(text, 0x2D2D2D);
    auto face = label(text, 0xFFFFFF);
    // The text's size sets the button's: a 100 by 30 label gives a 120 by 36 box with the text at
    // (10, 3).
    double w = face->width(), h = face->height();

    auto& g = graphics();
    g.lineStyle(2, 0x1C501B);
    g.beginGradientFill(rt::GradientType::Linear, {0x3DA745, 0xC6E8C4, 0xB4E1B3, 0x40913C, 0x276128},
                        {1, 1, 1, 1, 1}, {0, 15, 130, 135, 255},
                        rt::Graphics::createGradientBox(w * 1.2, h * 1.2, std::numbers::pi / 2));
    g.drawRoundRect(0, 0, w * 1.2, h * 1.2, h * 0.4);
    g.endFill();

    face->setX(w * 0.1);
    face->setY(h * 0.1);
    shadow->setX(face->x() - 2);
    shadow->setY(face->y() + 2);
    // The shadow goes in first so that the face lies on top.
    addChild(shadow);
    addChild(face);
    setMouseChildren(false);
    setButtonMode(true);
    setUseHandCursor(true);
    rt::listen(*this, rt::MouseEvent::CLICK, this, &SimpleButton::execute);
    listening_ = true;
}

void SimpleButton::execute() {
    if (cmd) cmd->execute();
}

SimpleButton::~SimpleButton() { dispose(); }

// The flag lets the destructor's call return at once after an earlier dispose.
void SimpleButton::dispose() {
    if (!listening_) return;
    listening_ = false;
    rt::unlisten(*this, rt::MouseEvent::CLICK, this, &SimpleButton::execute);
}

}  // namespace brindlecove::ui
