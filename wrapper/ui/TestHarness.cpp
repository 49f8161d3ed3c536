/*
 * Builds the test console and keeps its log. createConsole makes the log field first, then, where
 * a window can be opened, places a status line and one button per command below it and puts both
 * parts on the window's stage. log works on the field alone, so it needs no window, and it counts
 * lines to know when to cut the oldest.
 */
#include "ui/TestHarness.h"

#include "rt/backend/NativeWindow.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/text/TextField.h"
#include "ui/SimpleButton.h"

namespace brindlecove::ui {

const rt::TextFormat TestHarness::INFO_FORMAT("Arial", 16, 0x000000, true);
const rt::TextFormat TestHarness::ERROR_FORMAT("Arial", 16, 0xFF0000, true);

namespace {

constexpr int kWindowWidth = 600, kWindowHeight = 800;
const rt::Rectangle kControls{0, 600, 1024, 120};

}  // namespace

void TestHarness::createConsole(const std::vector<std::shared_ptr<ICommand>>& commands) {
    txtConsole = rt::TextField::create();
    txtConsole->setDefaultTextFormat(rt::TextFormat("Arial", 10, 0x000000));
    txtConsole->setMultiline(true);
    txtConsole->setBorder(true);
    txtConsole->setX(10);
    txtConsole->setY(10);
    txtConsole->setWidth(570);
    txtConsole->setHeight(570);
    txtConsole->setText("[Sandbox Start]");
    // The start line is already in the field, so the count begins at one.
    lines_ = 1;

    if (!rt::NativeWindow::isSupported()) return;
    winConsole = rt::NativeWindow::create({.title = "Test Console",
                                           .width = kWindowWidth,
                                           .height = kWindowHeight,
                                           .resizable = false,
                                           .utility = true});
    if (!winConsole) return;
    auto stage = winConsole->stage();
    stage->setScaleMode(rt::StageScaleMode::NoScale);
    stage->setAlign("TL");

    uiContainer = std::make_shared<rt::Sprite>();
    uiContainer->setX(kControls.x);
    uiContainer->setY(kControls.y);
    txtStatus = rt::TextField::create();
    txtStatus->setDefaultTextFormat(INFO_FORMAT);
    txtStatus->setText("Ready");
    txtStatus->setAutoSize(rt::TextFieldAutoSize::Left);
    double statusHeight = txtStatus->height();
    // Automatic sizing serves only to measure the height of the text; the field then gets the full
    // row width.
    txtStatus->setAutoSize(rt::TextFieldAutoSize::None);
    txtStatus->setWidth(kControls.width);
    txtStatus->setHeight(statusHeight);
    uiContainer->addChild(txtStatus);

    // The buttons get what the status line leaves of the control area: a status height of 20 gives
    // 1024 by 100, starting at y 20.
    buttonLayout = std::make_unique<ButtonLayout>(
        rt::Rectangle{kControls.x, statusHeight, kControls.width, kControls.height - statusHeight}, 4);
    for (auto& command : commands) buttonLayout->addButton(SimpleButton::create(command));
    buttonLayout->attach(uiContainer);
    buttonLayout->layout();

    // Replaces the first y of 600 with the bottom edge of the log field, 10 + 570 = 580.
    uiContainer->setY(txtConsole->y() + txtConsole->height());
    stage->addChild(uiContainer);
    stage->addChild(txtConsole);
    winConsole->activate();
}

void TestHarness::log(const std::string& message, int level) {
    if (!txtConsole) return;
    int start = txtConsole->length();
    txtConsole->appendText("\n" + message);
    if (level != 0) txtConsole->setTextFormat(ERROR_FORMAT, start, txtConsole->length());
    if (++lines_ <= kMaxLines) return;
    // Drop the oldest line, through its break; the field counts characters, the text is UTF-8.
    std::string text = txtConsole->text();
    auto cut = text.find('\n');
    if (cut == std::string::npos) return;
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx and are skipped, so a two-byte letter
    // and the break after it count as two characters, not three.
    int characters = 0;
    for (size_t i = 0; i <= cut; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
    txtConsole->replaceText(0, characters, "");
    --lines_;
}

}  // namespace brindlecove::ui
