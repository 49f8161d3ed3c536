// A water effect laid on one display object: drops start waves on a coarse grid, and the waves,
// scaled up into a displacement map, distort the object once per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rt/display/BitmapData.h"
#include "rt/display/ConvolutionFilter.h"
#include "rt/display/DisplayObject.h"
#include "rt/display/Geometry.h"

namespace wrenfold::graphics {

///   auto water = Rippler::create(layer, 50, 16);   // steps on every frame of the layer
///   water->drawRipple(120, 80, 30, 1);             // a drop
///   water->present(0.5);                           // half the distortion from the next step on
///   water->destroy();
class Rippler : public std::enable_shared_from_this<Rippler> {
public:
    static std::shared_ptr<Rippler> create(const std::shared_ptr<rt::DisplayObject>& source, double strength,
                                           double scale = 2);
    ~Rippler();
    Rippler(const Rippler&) = delete;
    Rippler& operator=(const Rippler&) = delete;

    /// A square disturbance of `size` centred on (x, y), in the source's coordinates.
    void drawRipple(int x, int y, int size, double alpha);
    /// How strongly the waves distort the source: 1 full, 0 not at all; acts from the next step.
    void present(double factor = 1);
    /// The displacement map.
    std::shared_ptr<rt::BitmapData> getRippleImage() const { return map_; }
    /// Stops the steps and releases the pictures.
    void destroy();
    /// Whether the source was large enough for a wave grid (a smaller one stays undistorted).
    bool active() const { return map_ != nullptr; }
    /// Whether maps are scaled up by Cairo itself rather than by the rippler's own sampling of the
    /// same points (the same pixels; tests compare the two). Acts on ripplers laid from then on.
    static void scaleThroughCairo(bool on);
    /// Whether the rippler's own scaling does eight pixels at a time (it does, where the processor has
    /// AVX2); four at a time gives the same pixels. For tests.
    static void useWideLoops(bool on);
    /// Whether this rippler's map is scaled by Cairo: asked for, or Cairo's sampling could not be read.
    bool scaledByCairo() const { return across_.empty(); }

private:
    Rippler(double strength, double scale);
    void lay(const std::shared_ptr<rt::DisplayObject>& source);
    void step();
    void learnScaling();
    void scaleMap(bool tint = true);
    void scaleBlue(uint32_t rest);
    void stopListening();

    std::weak_ptr<rt::DisplayObject> source_;
    double strength_;
    double inverseScale_;
    std::shared_ptr<rt::BitmapData> buffer1_, buffer2_, previous_, map_;
    std::shared_ptr<rt::BitmapData> padded_;  // the wave drawn into the map, one cell wider all round
    double upScaleX_ = 1, upScaleY_ = 1;
    // Where each map column (row) reads the padded wave: a cell and the 7-bit weight of the next one,
    // as Cairo samples it. Empty when Cairo scales the map itself.
    struct Sample {
        int at;
        int weight;
    };
    std::vector<Sample> across_, down_;
    std::shared_ptr<rt::BitmapData> tinted_;  // the padded wave with the map's colour transform
    std::vector<uint16_t> mixed_;             // two padded rows mixed across, four words a map pixel
    std::vector<uint64_t> cells_;             // a padded row's cells, four words each
    std::vector<uint16_t> blue_;              // two padded rows' blue mixed across
    rt::ConvolutionFilter spread_;
    rt::ColorTransform mapTransform_;
    int parity_ = 0;
    bool listening_ = false;
};

}  // namespace wrenfold::graphics
