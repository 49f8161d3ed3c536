// A popup text of play: the text drawn once into a picture (kept by its text for the whole run) and
// animated by effect flags; it takes itself off its layer when its last tween ends.
//   auto pop = SceneTextEffect::create("+50", SceneTextEffect::FADE + SceneTextEffect::FLOAT, x, y);
//   layer->addChild(pop);
//   pop->run();
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"
#include "rt/text/TextFormat.h"

namespace rt {
class BitmapData;
class BitmapFilter;
}  // namespace rt

namespace wrenfold::hiddenObject {

class SceneTextEffect : public rt::Sprite {
public:
    static constexpr int FADE = 1;
    static constexpr int ZOOMIN = 16;
    static constexpr int FLOAT = 256;
    static constexpr int ZOOMOUT = 4096;
    static constexpr int SLIDERIGHT = 65536;
    static constexpr const char* COMPLETED_EVENT = "onComplete";

    static std::shared_ptr<SceneTextEffect> create(
        const std::string& text, int effects = 0, double x = 0, double y = 0, double width = 400,
        double height = 100, std::vector<std::shared_ptr<rt::BitmapFilter>> filters = {},
        std::optional<rt::TextFormat> format = std::nullopt);
    std::string className() const override { return "SceneTextEffect"; }

    /// Draws (or takes from the cache) and starts the effects; an empty text shows nothing.
    void run();
    /// The text as drawn (the cached picture when there is one); none for an empty text. Lets a
    /// caller place the effect by its size before it runs.
    std::shared_ptr<rt::BitmapData> textPicture();
    /// Ends the effect early; a hidden effect is left alone.
    void dispose();

    double textx = 0;
    double texty = 0;
    double textwidth = 400;
    double textheight = 100;
    double duration = 3000;
    std::string text;
    int effects = 0;
    rt::TextFormat startFormat;

    int runningTweens() const { return running_; }
    /// Texts drawn so far (the cache only grows within a run).
    static size_t cachedTexts();

    SceneTextEffect();

private:
    void tweenDone();
    int running_ = 0;
    std::shared_ptr<rt::BitmapData> picture_;
};

}  // namespace wrenfold::hiddenObject
