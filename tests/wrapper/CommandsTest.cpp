// The wrapper's commands, the buttons that run them and the desktop test console.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "rt/backend/NativeWindow.h"
#include "rt/core/Runtime.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/input/MouseEvent.h"
#include "rt/text/TextField.h"
#include "ui/ButtonLayout.h"
#include "ui/InlineCommand.h"
#include "ui/SimpleButton.h"
#include "ui/StageButtonAdapter.h"
#include "ui/StartGameCommand.h"
#include "ui/TestHarness.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/MultiAppController.h"
#include "zkgamewrapper/SingleAppController.h"

using namespace brindlecove::ui;
using brindlecove::zkgamewrapper::AppContext;
using brindlecove::zkgamewrapper::MultiAppController;

namespace {

// Dispatches straight to the target without any hit test, so it also works on buttons that lie
// past an edge or have been taken off their parent.
void click(const std::shared_ptr<rt::DisplayObject>& target) {
    rt::MouseEvent e(rt::MouseEvent::CLICK);
    target->dispatchEvent(e);
}

// The counter is captured by reference and must outlive the command and whatever button holds it.
// Several commands may share one counter.
std::shared_ptr<ICommand> counting(const std::string& label, int& runs) {
    return std::make_shared<InlineCommand>(label, [&runs](const rt::Args&) {
        ++runs;
        return rt::Value();
    });
}

class CommandsTest : public ::testing::Test {
protected:
    rt::test::TestRuntime runtime_;
};

TEST_F(CommandsTest, InlineCommandsPassTheirStoredArgumentsSeparatelyEveryTime) {
    // No argument, one, and three of mixed types, so that both the number and the order of the
    // stored arguments are checked.
    const std::vector<rt::Args> cases = {
        {}, {rt::Value("one")}, {rt::Value(1), rt::Value("two"), rt::Value(true)}};
    for (const auto& args : cases) {
        std::vector<rt::Args> received;
        InlineCommand command(
            "label",
            [&](const rt::Args& a) {
                // Keeps a copy of each call's arguments, so the second run can be compared after
                // both are over.
                received.push_back(a);
                return rt::Value(7);
            },
            args);
        command.execute();
        command.execute();
        EXPECT_EQ(command.getLabel(), "label");
        ASSERT_EQ(received.size(), 2u);
        ASSERT_EQ(received[0].size(), args.size());
        for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(received[1][i].toString(), args[i].toString());
    }
}

TEST_F(CommandsTest, StartGameLoadsBeforeItHidesThePickerAndOutlivesNoController) {
    // Replaces the two calls the command makes with entries in one list, so their order can be
    // checked and no game is loaded.
    struct Recorder : MultiAppController {
        using MultiAppController::MultiAppController;
        void loadGame(const std::string& url) override { calls.push_back("load " + url); }
        void hidePicker() override { calls.push_back("hide"); }
        std::vector<std::string> calls;
    };
    auto controller = std::make_shared<Recorder>(rt::Stage::create(600, 1024), rt::Rectangle{0, 0, 600, 1024},
                                                 AppContext::desktopContext());
    StartGameCommand command("games/puzzle.mod", controller);
    EXPECT_EQ(command.getLabel(), "StartGameCommand: games/puzzle.mod");
    command.execute();
    EXPECT_EQ(controller->calls, (std::vector<std::string>{"load games/puzzle.mod", "hide"}));
    // Gives up the test's own reference. The command must still run without throwing when the
    // controller may be gone.
    controller.reset();
    EXPECT_NO_THROW(command.execute());
}

TEST_F(CommandsTest, AStageButtonIsBoundOnceAndLetGoOnDispose) {
    auto page = std::make_shared<rt::Sprite>();
    auto button = std::make_shared<rt::Sprite>();
    page->addChild(button);
    int runs = 0;
    auto command = counting("showNextAd", runs);
    StageButtonAdapter first(button, command);
    // Were this one to bind as well, a single click would run the command twice and the count
    // below would be 2, not 1.
    StageButtonAdapter again(button, command);  // the page scanned a second time
    EXPECT_TRUE(first.bound());
    EXPECT_FALSE(again.bound());
    click(button);
    EXPECT_EQ(runs, 1);

    // Disposing the unbound adapter must leave the first one's listener and the button's place on
    // the page alone, so the next click takes the count from 1 to 2.
    again.dispose();  // an empty adapter changes nothing
    EXPECT_EQ(button->parent(), page);
    click(button);
    EXPECT_EQ(runs, 2);

    // The adapter that owns the binding removes the listener and also takes the button off its
    // page; the click after it leaves the count at 2.
    first.dispose();
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_FALSE(button->hasEventListener(rt::MouseEvent::CLICK));
    click(button);
    EXPECT_EQ(runs, 2);

    {
        // The button can be bound again after the dispose above. This adapter is never disposed
        // explicitly: leaving the scope has to release the listener.
        StageButtonAdapter shortLived(button, command);
        EXPECT_TRUE(shortLived.bound());
    }
    EXPECT_FALSE(button->hasEventListener(rt::MouseEvent::CLICK));
}

TEST_F(CommandsTest, ASimpleButtonIsSizedToItsLabelAndRunsItsCommandUntilDisposed) {
    int runs = 0;
    auto button = SimpleButton::create(counting("Simulate Back Button", runs));
    // Measures the label on its own, so the expected size follows the installed font. Its format
    // must match the one the button uses.
    rt::TextField probe;
    probe.setDefaultTextFormat(rt::TextFormat("Arial", 20, 0));
    probe.setAutoSize(rt::TextFieldAutoSize::Left);
    // A label 200 wide, for example, gives 200 * 1.2 + 2 = 242; the 2 is one unit of outline on
    // either side.
    probe.setText("Simulate Back Button");
    // The outline's half width lies outside the 1.2 times label box.
    EXPECT_NEAR(button->width(), probe.width() * 1.2 + 2, 1.0);
    EXPECT_NEAR(button->height(), probe.height() * 1.2 + 2, 1.0);
    EXPECT_TRUE(button->buttonMode());
    click(button);
    EXPECT_EQ(runs, 1);
    // The local pointer keeps the button alive after dispose, so the click below reaches a valid
    // object that no longer runs anything.
    button->dispose();
    click(button);
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandsTest, ButtonsLineUpInOneRowAfterEachGapAndStayPastTheEdge) {
    // The area starts at (10, 20) and is 300 wide, with a gap of 4 before each button.
    ButtonLayout row({10, 20, 300, 100}, 4);
    for (double w : {100.0, 150.0, 80.0}) {
        auto b = std::make_shared<rt::Sprite>();
        // An empty sprite has no width, so each one is given a drawn rectangle for the layout to
        // measure.
        b->graphics().beginFill(0);
        b->graphics().drawRect(0, 0, w, 10);
        row.addButton(b);
    }
    auto parent = std::make_shared<rt::Sprite>();
    row.attach(parent);
    row.layout();
    ASSERT_EQ(parent->numChildren(), 3);
    // 10 + 4 = 14, then 14 + 100 + 4 = 118, then 118 + 150 + 4 = 272. The third button ends at
    // 352, past the area's right edge at 310, and is not wrapped: all three keep y = 20 + 4.
    const double expectedX[] = {14, 118, 272};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parent->getChildAt(i), row.buttons[i]);
        EXPECT_DOUBLE_EQ(row.buttons[i]->x(), expectedX[i]);
        EXPECT_DOUBLE_EQ(row.buttons[i]->y(), 24);
    }
}

// Adds a window factory that a test switches on with installWindows; without that call the console
// has to manage with no window of its own.
class TestHarnessTest : public CommandsTest {
protected:
    void installWindows() {
        // The factory captures the fixture, so it must be removed before the fixture goes. The
        // windows are also kept in a list, which lets a test count and inspect them.
        token_ = rt::NativeWindow::setFactory([this](const rt::NativeWindow::Options& o) {
            auto w = std::make_shared<rt::NativeWindow>(o);
            windows_.push_back(w);
            return w;
        });
    }
    void TearDown() override {
        // Runs for every test of this fixture, with the token still at -1 where no factory was
        // installed.
        rt::NativeWindow::removeFactory(token_);
        CommandsTest::TearDown();
    }
    int token_ = -1;
    std::vector<std::shared_ptr<rt::NativeWindow>> windows_;
};

TEST_F(TestHarnessTest, WithoutFurtherWindowsTheConsoleCollectsLinesUnseen) {
    TestHarness harness;
    // This line is dropped, not queued: the text checked below starts with the console's own first
    // line.
    harness.log("before the console");  // nowhere to go yet
    int runs = 0;
    harness.createConsole({counting("Simulate Back Button", runs)});
    EXPECT_EQ(harness.winConsole, nullptr);
    harness.log("first");
    EXPECT_EQ(harness.txtConsole->text(), "[Sandbox Start]\nfirst");
}

TEST_F(TestHarnessTest, TheConsoleWindowHoldsTheLogAndOneRowOfCommandButtons) {
    installWindows();
    TestHarness harness;
    int runs = 0;
    std::vector<std::shared_ptr<ICommand>> commands;
    // Eight buttons with long labels are enough to run past the right edge; with fewer the last
    // position check could fail.
    for (int i = 0; i < 8; ++i)
        commands.push_back(counting("Simulate Back Button " + std::to_string(i), runs));
    harness.createConsole(commands);

    ASSERT_EQ(windows_.size(), 1u);
    auto& window = *windows_.front();
    EXPECT_TRUE(window.active());
    EXPECT_EQ(window.options().width, 600);
    EXPECT_EQ(window.options().height, 800);
    EXPECT_FALSE(window.options().resizable);
    EXPECT_TRUE(window.options().utility);
    EXPECT_EQ(window.stage()->scaleMode(), rt::StageScaleMode::NoScale);
    EXPECT_EQ(window.stage()->align(), "TL");
    ASSERT_EQ(window.stage()->numChildren(), 2);
    EXPECT_EQ(window.stage()->getChildAt(0), harness.uiContainer);
    EXPECT_EQ(window.stage()->getChildAt(1), harness.txtConsole);
    // In a window 800 high this leaves the lower 220 for the status line and the buttons.
    EXPECT_DOUBLE_EQ(harness.uiContainer->y(), 580);
    EXPECT_EQ(harness.txtStatus->text(), "Ready");
    EXPECT_DOUBLE_EQ(harness.txtStatus->width(), 1024);

    auto& buttons = harness.buttonLayout->buttons;
    ASSERT_EQ(buttons.size(), commands.size());
    double statusHeight = harness.txtStatus->height();
    EXPECT_DOUBLE_EQ(buttons[0]->x(), 4);
    // The row starts below the status text, one gap of 4 further down.
    EXPECT_DOUBLE_EQ(buttons[0]->y(), statusHeight + 4);
    EXPECT_DOUBLE_EQ(buttons[1]->x(), 4 + buttons[0]->width() + 4);
    EXPECT_GT(buttons.back()->x(), 1024);  // more than fit: past the right edge
    click(buttons[2]);
    // All eight commands share the counter, so 1 shows that a click runs one command and not its
    // neighbours.
    EXPECT_EQ(runs, 1);
}

TEST_F(TestHarnessTest, AnErrorLineIsRedAndTheLinesBeforeItKeepTheirFormat) {
    TestHarness harness;
    harness.createConsole({});
    harness.log("plain");
    // The length before the error is logged. The line break takes this position, so the text
    // starts one later: "load failed" has 11 characters and covers errorStart + 1 up to errorStart
    // + 12.
    int errorStart = harness.txtConsole->length();
    harness.log("load failed", 2);
    harness.log("plain again");
    auto& field = *harness.txtConsole;
    EXPECT_EQ(field.getTextFormat(0, errorStart).color, 0x000000u);
    EXPECT_EQ(field.getTextFormat(errorStart + 1, errorStart + 12).color, 0xFF0000u);
    EXPECT_EQ(field.getTextFormat(errorStart + 1, errorStart + 12).bold, true);
    // The last five characters are "again": the red must not carry over to the line that follows.
    EXPECT_EQ(field.getTextFormat(field.length() - 5, field.length()).color, 0x000000u);
}

TEST_F(TestHarnessTest, TheConsoleKeepsTheNewestLinesWithTheirColours) {
    TestHarness harness;
    harness.createConsole({});
    for (int i = 0; i < TestHarness::kMaxLines + 100; ++i)
        harness.log((i % 2 ? "ошибка " : "line ") + std::to_string(i), i % 2 ? 2 : 0);
    auto& field = *harness.txtConsole;
    auto text = field.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, TestHarness::kMaxLines);
    EXPECT_EQ(text.substr(0, 9), "line 100\n");
    EXPECT_NE(text.find("ошибка 599"), std::string::npos);
    EXPECT_EQ(field.getTextFormat(0, 8).color, 0x000000u);
    EXPECT_EQ(field.getTextFormat(9, 15).color, 0xFF0000u) << "ошибка 101 kept its colour";
}

TEST_F(TestHarnessTest, ATestingContextsControllerOpensTheConsoleAndLogsIntoIt) {
    installWindows();
    auto stage = rt::Stage::create(600, 1024);
    brindlecove::zkgamewrapper::SingleAppController controller(stage, {0, 0, 600, 1024},
                                                               AppContext::desktopContext());
    ASSERT_NE(controller.harness, nullptr);
    ASSERT_EQ(windows_.size(), 1u);
    auto& buttons = controller.harness->buttonLayout->buttons;
    ASSERT_EQ(buttons.size(), 1u);
    // The cast is unchecked and holds only because the console fills its row with SimpleButton
    // objects.
    EXPECT_EQ(std::static_pointer_cast<SimpleButton>(buttons[0])->cmd->getLabel(), "Simulate Back Button");
    click(buttons[0]);
    // Level 2 marks an error; logged through the game wrapper, it must arrive in the console in
    // red like a line logged there directly.
    controller.gameWrapper->log("cannot load the game", 2);
    auto text = controller.harness->txtConsole->text();
    EXPECT_NE(text.find("Simulating Device Back Button."), std::string::npos) << text;
    // A text that was not found gives npos, which becomes -1 here and stops the test before it is
    // used as a position.
    auto at = static_cast<int>(text.find("cannot load the game"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(controller.harness->txtConsole->getTextFormat(at, at + 5).color, 0xFF0000u);

    auto store = AppContext::googlePlayContext();
    // A store context gets no console even though a window factory is installed; the one window
    // counted is still the first controller's.
    brindlecove::zkgamewrapper::SingleAppController plain(stage, {0, 0, 600, 1024}, store);
    EXPECT_EQ(plain.harness, nullptr);
    EXPECT_EQ(windows_.size(), 1u);
}

}  // namespace
