#include "graphics/Rippler.h"

#include <cmath>

#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/display/DisplacementMapFilter.h"

namespace wrenfold::graphics {

namespace {
// Each cell becomes the weighted sum of its neighbours: the wave spreads outward.
rt::ConvolutionFilter spreadingKernel() {
    return rt::ConvolutionFilter(3, 3, {0.5, 1, 0.5, 1, 0, 1, 0.5, 1, 0.5}, 3, 0, true, true);
}
}  // namespace

Rippler::Rippler(double strength, double scale)
    : strength_(strength), inverseScale_(1 / scale), spread_(spreadingKernel()) {
    mapTransform_.redOffset = mapTransform_.greenOffset = mapTransform_.blueOffset = 128;
}

std::shared_ptr<Rippler> Rippler::create(const std::shared_ptr<rt::DisplayObject>& source, double strength,
                                         double scale) {
    std::shared_ptr<Rippler> rippler(new Rippler(strength, scale));
    if (source) rippler->lay(source);
    return rippler;
}

Rippler::~Rippler() { stopListening(); }

void Rippler::lay(const std::shared_ptr<rt::DisplayObject>& source) {
    source_ = source;
    double width = std::floor(source->width()), height = std::floor(source->height());
    double gridWidth = std::floor(width * inverseScale_), gridHeight = std::floor(height * inverseScale_);
    // A source smaller than one grid cell (or of no size at all) has no waves to carry.
    if (!(gridWidth >= 1 && gridHeight >= 1 && gridWidth < 1e5 && gridHeight < 1e5)) return;
    int gw = static_cast<int>(gridWidth), gh = static_cast<int>(gridHeight);
    buffer1_ = std::make_shared<rt::BitmapData>(gw, gh, false, 0xFF000000);
    buffer2_ = std::make_shared<rt::BitmapData>(gw, gh, false, 0xFF000000);
    previous_ = std::make_shared<rt::BitmapData>(gw, gh, false, 0xFF000000);
    padded_ = std::make_shared<rt::BitmapData>(gw + 2, gh + 2, false, 0xFF000000);
    map_ = std::make_shared<rt::BitmapData>(static_cast<int>(width), static_cast<int>(height), false,
                                            0xFF7F7F7F);
    upScaleX_ = width / gw;
    upScaleY_ = height / gh;
    source->setFilters({std::make_shared<rt::DisplacementMapFilter>(
        map_, rt::Point{0, 0}, rt::BitmapDataChannel::Blue, rt::BitmapDataChannel::Blue, strength_, strength_,
        rt::DisplacementMapMode::Wrap)});
    rt::listen(*source, rt::Event::ENTER_FRAME, this, &Rippler::step);
    listening_ = true;
}

void Rippler::drawRipple(int x, int y, int size, double alpha) {
    if (!buffer1_) return;
    int half = size / 2;
    int intensity = static_cast<int>((static_cast<int>(alpha * 255) & 255) * alpha);
    buffer1_->fillRect(
        {(x - half) * inverseScale_, (y - half) * inverseScale_, size * inverseScale_, size * inverseScale_},
        0xFF000000u | static_cast<uint32_t>(intensity & 255));
}

void Rippler::present(double factor) { mapTransform_.blueMultiplier = factor; }

void Rippler::step() {
    if (!map_) return;
    // The two buffers take turns as the current wave and the one before it.
    bool second = parity_ == 1;
    auto& current = second ? buffer1_ : buffer2_;
    auto& next = second ? buffer2_ : buffer1_;
    previous_->copyPixels(*next, next->rect(), {0, 0});
    next->applyFilter(*current, current->rect(), {0, 0}, spread_);
    rt::BlendMode subtract = rt::BlendMode::Subtract;
    next->draw(*previous_, {}, nullptr, &subtract);
    // Scaled up with its edge cells repeated outward, so that smoothing at the map's border mixes
    // in no emptiness and every map pixel is written afresh.
    int gw = next->width(), gh = next->height();
    padded_->copyPixels(*next, next->rect(), {1, 1});
    padded_->copyPixels(*next, {0, 0, 1, static_cast<double>(gh)}, {0, 1});
    padded_->copyPixels(*next, {static_cast<double>(gw - 1), 0, 1, static_cast<double>(gh)},
                        {static_cast<double>(gw + 1), 1});
    padded_->copyPixels(*padded_, {0, 1, static_cast<double>(gw + 2), 1}, {0, 0});
    padded_->copyPixels(*padded_, {0, static_cast<double>(gh), static_cast<double>(gw + 2), 1},
                        {0, static_cast<double>(gh + 1)});
    map_->draw(*padded_, rt::Matrix::translation(-1, -1).then(rt::Matrix::scaling(upScaleX_, upScaleY_)),
               &mapTransform_, nullptr, nullptr, true);
    parity_ = second ? 2 : 1;
    // The map is read by the source's filter: the source has to be drawn again.
    if (auto source = source_.lock()) source->invalidate();
}

void Rippler::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto source = source_.lock()) rt::unlisten(*source, rt::Event::ENTER_FRAME, this, &Rippler::step);
}

void Rippler::destroy() {
    stopListening();
    buffer1_ = buffer2_ = previous_ = padded_ = map_ = nullptr;
}

}  // namespace wrenfold::graphics
