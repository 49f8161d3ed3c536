// A displacement filter's pass over one source, made ready once and run over any band of rows:
// the renderer lays a changing filtered group straight onto its target a band at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rt/display/DisplacementMapFilter.h"

namespace rt::detail {

class DisplacementRows {
public:
    /// The output is `source`'s size (and at most `width` x `height`), as `apply` makes it.
    DisplacementRows(const DisplacementMapFilter& filter, const BitmapData& source, int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    /// How many rows above and below its own a row of the output reads (wrapping moves read the
    /// picture's other end).
    int reachAbove() const { return std::max(-lowY_, 0); }
    int reachBelow() const { return std::max(highY_, 0); }
    /// Output pixels of rows [y0, y1) and columns [x0, x1): pixel (x, y) goes to
    /// out[(y - y0) * pitch + x - x0] (pitch in pixels).
    void run(int y0, int y1, int x0, int x1, uint32_t* out, ptrdiff_t pitch) const;

    /// A picture of the output's size and the source's pitch, composited over those below it with a
    /// plain opacity: pixman's OVER through a solid mask of `level` (255: no mask). `alpha`: whether
    /// its pixels' alpha is read (a picture without alpha reads as opaque).
    struct Layer {
        const uint32_t* pixels;
        int level;
        bool alpha;
    };
    /// Whether `runLayers` can move these pictures' pixels itself: eight at a time (AVX2), a
    /// wrapping or clamping filter whose moves are shorter than the picture and a whole multiple of
    /// the channel's distance from 128.
    bool layersReady() const { return affine_; }
    static constexpr int kMaxLayers = 4;
    /// What `run` gives for the picture `layers` (at most kMaxLayers) composite to (the first opaque, the others over it,
    /// in order), without that picture: each output pixel composites the layers at the place it reads.
    void runLayers(int y0, int y1, int x0, int x1, const Layer* layers, int count, uint32_t* out,
                   ptrdiff_t pitch) const;

    /// Whether the edges' loop that does eight pixels at a time may be used (it is, where the processor
    /// has AVX2); the one-pixel loop gives the same pixels. Tests compare the two; not for use while drawing.
    static void useWideLoops(bool on);

private:
    void row(int y, int x0, int x1, uint32_t* out) const;
    uint32_t away(int x, int y, int tx, int ty) const;

    const DisplacementMapFilter& f_;
    const uint32_t* in_;
    ptrdiff_t pitch_;
    int w_ = 0, h_ = 0;
    uint32_t outside_ = 0;
    int ox_ = 0, oy_ = 0;
    int shiftX_ = 0, shiftY_ = 0;
    int moveX_[256], moveY_[256];
    ptrdiff_t moveAt_[512];
    int lowX_ = 0, highX_ = 0, lowY_ = 0, highY_ = 0;
    bool wide_ = false;  // edges eight pixels at a time
    // The moves are (channel - 128) * scale >> 8 for these whole scales, so eight are worked out at once.
    bool affine_ = false;
    int scaleX_ = 0, scaleY_ = 0;
};

}  // namespace rt::detail
