// A small program on the runtime: a container tree with text, a picture and shapes that change colour
// when clicked. Runs in a window, or with --headless (and --frames, --script, --screenshot) without one.
#include <memory>
#include <string>

#include "rt/backend/Application.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/core/Log.h"
#include "rt/input/MouseEvent.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/text/TextField.h"

namespace {

// A picture made in code: a sky-to-grass gradient with a sun.
std::shared_ptr<rt::BitmapData> makePicture(int w, int h) {
    auto pic = std::make_shared<rt::BitmapData>(w, h, false, 0xFF000000);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer arithmetic puts the horizon two thirds down: for a height of 300, rows 201
            // to 299 are grass.
            bool grass = y > h * 2 / 3;
            // Runs from 0 at the top to at most 254, so the brightest channel sum, 150 + 254 / 4 =
            // 213, still fits in a byte and can't spill into its neighbour.
            int t = y * 255 / h;
            uint32_t c = grass ? (0xFF000000 | (40 << 16) | ((150 + t / 4) << 8) | 40)
                               : (0xFF000000 | ((90 + t / 3) << 16) | ((150 + t / 4) << 8) | 235);
            int dx = x - w * 3 / 4, dy = y - h / 4;
            // Compares squared distances, which needs no root. At 540 by 300 the sun is centred at
            // 405, 75 with a radius of 37, well above the horizon.
            if (dx * dx + dy * dy < (h / 8) * (h / 8)) c = 0xFFFFD040;
            pic->setPixel32(x, y, c);
        }
    }
    return pic;
}

// No width is given: the field sizes itself to its text and keeps its left edge, so setX() fixes
// where the text begins.
rt::TextFieldPtr makeLabel(const std::string& text, const std::string& font, double size, uint32_t color) {
    auto tf = rt::TextField::create();
    tf->setDefaultTextFormat(rt::TextFormat(font, size, color));
    tf->setAutoSize(rt::TextFieldAutoSize::Left);
    tf->setSelectable(false);
    tf->setText(text);
    return tf;
}

// A filled shape that cycles through colours on each click and says so in the log and on screen.
rt::SpritePtr makeShape(const std::string& name, double x, double y, bool round,
                        const std::weak_ptr<rt::TextField>& status) {
    // Static, so the click listener can use the table without capturing it and long after this
    // function has returned.
    static const uint32_t colours[] = {0xD94040, 0x40A040, 0x4060D0, 0xE0A020};
    auto shape = std::make_shared<rt::Sprite>();
    shape->setName(name);
    shape->setX(x);
    shape->setY(y);
    shape->setButtonMode(true);
    // Each shape has its own counter on the heap, because the listener outlives this call and a
    // plain captured copy would be read-only inside the lambda.
    auto index = std::make_shared<int>(0);
    auto paint = [round](rt::Sprite& s, uint32_t colour) {
        // Clears the last fill first; otherwise every click would stack another shape on the old
        // ones.
        s.graphics().clear();
        s.graphics().beginFill(colour);
        if (round)
            s.graphics().drawCircle(60, 60, 60);
        else
            s.graphics().drawRoundRect(0, 0, 120, 120, 24);
        s.graphics().endFill();
    };
    paint(*shape, colours[0]);
    // The shape owns its listener, so a strong pointer inside the listener would form a cycle and
    // the shape would never be freed.
    std::weak_ptr<rt::Sprite> weak = shape;
    shape->addEventListener(rt::MouseEvent::CLICK, [weak, index, paint, status](rt::Event&) {
        auto s = weak.lock();
        if (!s) return;
        *index = (*index + 1) % 4;
        // The index wraps at four: the first click shows colour 1, the green, and the fourth
        // returns to colour 0.
        paint(*s, colours[*index]);
        std::string line = "clicked " + s->name() + ", colour " + std::to_string(*index);
        rt::logInfo("sample", line);
        // The label is held weakly too; if it is gone, the click is still logged and the shape
        // still changes.
        if (auto tf = status.lock()) tf->setText(line);
    });
    return shape;
}

}  // namespace

int main(int argc, char** argv) {
    rt::Application::Options defaults;
    defaults.title = "Runtime sample";
    defaults.width = 600;
    defaults.height = 800;
    // The defaults are handed to the parser, so the arguments need to name only what differs from
    // them.
    rt::Application app(rt::Application::parseArgs(argc, argv, defaults));
    auto stage = app.stage();
    stage->setColor(0xF4EEDD);

    auto scene = std::make_shared<rt::Sprite>();
    scene->setName("scene");
    stage->addChild(scene);

    auto title = makeLabel("Larkspur Sample", "Cooper Black", 40, 0x503020);
    title->setX(30);
    title->setY(20);
    scene->addChild(title);
    auto subtitle = makeLabel("Trajan Pro: Find the hidden key", "Trajan Pro", 22, 0x705030);
    subtitle->setX(30);
    subtitle->setY(75);
    scene->addChild(subtitle);

    auto picture = std::make_shared<rt::Bitmap>(makePicture(540, 300));
    picture->setX(30);
    picture->setY(120);
    scene->addChild(picture);

    auto status = makeLabel("Click a shape.", "Arial", 18, 0x202020);
    status->setX(30);
    status->setY(720);

    // Shapes sit in a container of their own, scaled, so clicks go through a transform.
    auto shapes = std::make_shared<rt::Sprite>();
    shapes->setName("shapes");
    shapes->setX(30);
    shapes->setY(450);
    // Children are placed in unscaled units: the circle's x of 200 lands at 30 + 200 * 1.5 = 330,
    // and its 120 pixel width covers 180. The row ends at y = 630, just above the body text at
    // 640.
    shapes->setScaleX(1.5);
    shapes->setScaleY(1.5);
    // The shared label converts to a weak pointer here, while the scene and this function keep it
    // alive.
    shapes->addChild(makeShape("square", 0, 0, false, status));
    shapes->addChild(makeShape("circle", 200, 0, true, status));
    scene->addChild(shapes);
    scene->addChild(status);

    auto body = rt::TextField::create();
    body->setDefaultTextFormat(rt::TextFormat("Arial", 15, 0x303030));
    // Unlike the labels, this field has a fixed box, so the long text wraps at 540. It ends at y =
    // 700, clear of the status line at 720.
    body->setWidth(540);
    body->setHeight(60);
    body->setX(30);
    body->setY(640);
    body->setMultiline(true);
    body->setWordWrap(true);
    body->setHtmlText(
        "A <b>container tree</b> with text, a picture and filled shapes. "
        "<font color=\"#C03030\">Clicking a shape</font> changes its colour and logs what was clicked.");
    scene->addChild(body);

    rt::logInfo("sample", std::string("running ") + (app.headless() ? "headless" : "in a window"));
    // app is declared before the scene's objects, so it is still alive when they are released, and
    // the result of run() becomes the exit code.
    return app.run();
}
