// Bubble Pop: the picker's second game, a one-screen round of popping bubbles against nobody's clock.
// It speaks to the wrapper through the same game API client as the main game: it declares itself
// ready, reports its states and asks to quit from its Quit button.
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "rt/core/Listen.h"
#include "rt/display/Graphics.h"
#include "rt/display/Sprite.h"
#include "rt/input/MouseEvent.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/CodeModule.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "zkgameapi/ZKGameAPI.h"

namespace bubblepop {

using brindlecove::zkgameapi::ZKGameAPI;

constexpr int kWidth = 600;
constexpr int kHeight = 1024;
constexpr const char* kGameId = "com.brindlecove.bubblepop";

// x and y are the bubble's centre, since newRound() draws around the sprite's own origin and then
// moves the sprite there.
struct BubbleSpot {
    double x, y, radius;
    uint32_t color;
};

// Fixed places, so a round always looks the same and a script can pop every bubble.
constexpr std::array<BubbleSpot, 12> kBubbles = {{
    {130, 300, 62, 0xFF6F91},
    {300, 260, 48, 0xFFC75F},
    {470, 310, 66, 0x4FC3F7},
    {200, 450, 54, 0x81C784},
    {400, 460, 58, 0xBA68C8},
    {110, 600, 46, 0xFFB74D},
    {290, 620, 64, 0x4DD0E1},
    {490, 600, 50, 0xF06292},
    {170, 770, 60, 0xAED581},
    {360, 790, 52, 0x9575CD},
    {520, 760, 44, 0xFFD54F},
    {270, 930, 40, 0x64B5F6},
}};

// The field ignores the mouse, so a caption never takes the click meant for the button under it.
// The format is set before the text so that the text picks it up. Height follows the size: 24
// gives 36.
std::shared_ptr<rt::TextField> label(const std::string& text, double size, uint32_t color, double width,
                                     bool bold = false) {
    auto field = rt::TextField::create();
    field->setSelectable(false);
    field->setMouseEnabled(false);
    rt::TextFormat format("Arial", size, color, bold);
    format.align = rt::TextFormatAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setHeight(size * 1.5);
    field->setText(text);
    return field;
}

// Three rounded shapes are painted back to front: a shadow shifted by 3 and 5, the body, then a
// pale gloss over the upper part. Changing the order would hide the shadow's offset edge or the
// gloss. The caption takes up 12 to 48 of the 56 pixel height.
std::shared_ptr<rt::Sprite> pill(const std::string& text, double width, uint32_t fill, uint32_t ink) {
    auto button = std::make_shared<rt::Sprite>();
    auto& g = button->graphics();
    g.beginFill(0x000000, 0.25);
    g.drawRoundRect(3, 5, width, 56, 28);
    g.endFill();
    g.beginFill(fill);
    g.drawRoundRect(0, 0, width, 56, 28);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.25);
    g.drawRoundRect(6, 4, width - 12, 22, 18);
    g.endFill();
    auto caption = label(text, 24, ink, width, true);
    caption->setY(12);
    button->addChild(caption);
    button->setButtonMode(true);
    return button;
}

class BubblePop : public rt::Sprite {
public:
    // The client exists from the document's construction, as the host expects of every game.
    BubblePop() : api_(ZKGameAPI::create(nullptr, kGameId)) {}
    std::string className() const override { return "BubblePop"; }

    // Children and listeners need the document owned, which it is only after construction.
    void begin() {
        paintBackground();
        auto title = label("Bubble Pop", 54, 0xFFFFFF, kWidth, true);
        title->setY(70);
        addChild(title);
        // The status field must exist before newRound() runs, because showStatus() writes to it
        // without a null check.
        status_ = label("", 26, 0xE3F2FD, kWidth);
        status_->setY(150);
        addChild(status_);
        quit_ = pill("Quit", 130, 0xEF5350, 0xFFFFFF);
        quit_->setName("quit");
        quit_->setX(kWidth - 150);
        quit_->setY(20);
        addChild(quit_);
        rt::listen(*quit_, rt::MouseEvent::CLICK, this, &BubblePop::onQuit);
        newRound();
        // Ready is declared last, when the screen is built and the buttons have their listeners.
        ZKGameAPI::gameReady();
    }

private:
    void paintBackground() {
        auto& g = graphics();
        // The quarter turn makes the gradient run from top to bottom instead of left to right.
        rt::Matrix box = rt::Graphics::createGradientBox(kWidth, kHeight, M_PI / 2, 0, 0);
        g.beginGradientFill(rt::GradientType::Linear, {0x1A237E, 0x00838F}, {1, 1}, {0, 255}, box);
        g.drawRect(0, 0, kWidth, kHeight);
        g.endFill();
        // Faint rings in the water, for depth.
        for (int i = 0; i < 7; ++i) {
            g.beginFill(0xFFFFFF, 0.05);
            g.drawCircle(60 + i * 85, 1000 - (i % 3) * 40, 30 + (i % 4) * 14);
            g.endFill();
        }
    }

    // Starts the first round from begin() and later ones from the Play again button. Old bubbles
    // need no clearing, because that button appears only after pop() has removed all twelve.
    void newRound() {
        // Empty on the first round, when there is no button to take away.
        if (again_) {
            again_->removeFromParent();
            again_.reset();
        }
        popped_ = 0;
        for (size_t i = 0; i < kBubbles.size(); ++i) {
            const auto& spot = kBubbles[i];
            auto bubble = std::make_shared<rt::Sprite>();
            bubble->setName("bubble" + std::to_string(i));
            auto& g = bubble->graphics();
            g.beginFill(spot.color, 0.9);
            g.drawCircle(0, 0, spot.radius);
            g.endFill();
            g.lineStyle(3, 0xFFFFFF, 0.7);
            g.drawCircle(0, 0, spot.radius);
            // An outline with zero alpha ends the white ring's style, so the highlight below is
            // drawn without a border.
            g.lineStyle(0, 0, 0);
            g.beginFill(0xFFFFFF, 0.55);
            // The highlight scales with the bubble and sits up and to the left: a radius of 60
            // gives -33, -39, 36 and 21.
            g.drawEllipse(-spot.radius * 0.55, -spot.radius * 0.65, spot.radius * 0.6, spot.radius * 0.35);
            g.endFill();
            bubble->setX(spot.x);
            bubble->setY(spot.y);
            bubble->setButtonMode(true);
            // The listener is registered under the name "pop" so that pop() can remove it with the
            // same name; a lambda can't be compared to find it again.
            rt::listen(*bubble, rt::MouseEvent::CLICK, this, "pop",
                       [](BubblePop& self, rt::Event& e) { self.pop(e); });
            addChild(bubble);
        }
        showStatus();
        ZKGameAPI::reportGameState(ZKGameAPI::GAMESTATE_PLAYING);
    }

    // currentTarget is the sprite the listener was put on, which is the bubble itself. One with no
    // parent has already been popped and is ignored, so no bubble counts twice. The local pointer
    // keeps the sprite alive after its parent lets go.
    void pop(rt::Event& e) {
        auto bubble = std::dynamic_pointer_cast<rt::DisplayObject>(e.currentTarget());
        if (!bubble || !bubble->parent()) return;
        rt::unlisten(*bubble, rt::MouseEvent::CLICK, this, "pop");
        bubble->removeFromParent();
        ++popped_;
        showStatus();
        // The count rises by one per bubble, so it meets the total once a round and roundOver()
        // adds a single button.
        if (popped_ == static_cast<int>(kBubbles.size())) roundOver();
    }

    void showStatus() {
        status_->setText(popped_ == static_cast<int>(kBubbles.size())
                             ? "Well done! Every bubble popped."
                             : "Popped " + std::to_string(popped_) + " of " + std::to_string(kBubbles.size()));
    }

    // Reports the end of the level, then offers a new round. The button is centred at (600 - 240)
    // / 2 = 180 and stays in again_ so that newRound() can remove it.
    void roundOver() {
        ZKGameAPI::reportGameState(ZKGameAPI::GAMESTATE_LEVEL_END);
        again_ = pill("Play again", 240, 0xFFCA28, 0x3E2723);
        again_->setName("again");
        again_->setX((kWidth - 240) / 2.0);
        again_->setY(480);
        rt::listen(*again_, rt::MouseEvent::CLICK, this, &BubblePop::newRound);
        addChild(again_);
    }

    void onQuit() { ZKGameAPI::requestQuit(); }

    std::shared_ptr<ZKGameAPI> api_;
    std::shared_ptr<rt::TextField> status_;
    std::shared_ptr<rt::Sprite> quit_;
    // Set only between rounds; null while bubbles are left to pop.
    std::shared_ptr<rt::Sprite> again_;
    int popped_ = 0;
};

void registerClasses(rt::ApplicationDomain& domain) {
    domain.registerClass(ZKGameAPI::makeClass());
    // begin() is called once make_shared has returned, when the game has an owner, and before the
    // caller receives it. The constructor arguments are ignored.
    domain.registerClass(std::make_shared<rt::ClassObject>("BubblePop", [](const rt::Args&) {
        auto game = std::make_shared<BubblePop>();
        game->begin();
        return game;
    }));
}

// The class name here repeats the one registered above and the one className() returns, so a
// rename has to touch all three.
const rt::ModuleDescriptor kDescriptor{rt::kModuleAbiVersion, "BubblePop", 30, kWidth, kHeight, &registerClasses};

}  // namespace bubblepop

// C linkage keeps the symbol name unmangled, so it can be looked up by plain name. The pointer
// refers to a constant inside the module and is good only while the module stays loaded.
extern "C" RT_MODULE_EXPORT const rt::ModuleDescriptor* rt_module_descriptor() { return &bubblepop::kDescriptor; }
