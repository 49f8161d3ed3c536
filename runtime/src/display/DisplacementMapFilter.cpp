// Moves pixels by amounts read from a map picture's channels.
#include "rt/display/DisplacementMapFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "CairoPixels.h"
#include "Displacement.h"

namespace rt {
namespace {

// Where a channel sits in a pixel; -1 for a value that names none (read as 128, no move).
int shiftOf(BitmapDataChannel c) {
    switch (c) {
        case BitmapDataChannel::Red:
            return 16;
        case BitmapDataChannel::Green:
            return 8;
        case BitmapDataChannel::Blue:
            return 0;
        case BitmapDataChannel::Alpha:
            return 24;
    }
    return -1;
}

// Asked while the library's statics are made, before the processor's features may have been read:
// read first.
bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

__attribute__((target("avx2"))) inline bool opaqueWide(__m256i m) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(m, 24), _mm256_set1_epi32(255))) == -1;
}

// Columns [x, to) of row y where moves may leave the picture, for the modes that bring a point back
// (wrap: one picture's length back, every move being shorter than the picture; clamp: to the nearest
// edge), eight at a time while the map pixels are opaque; returns where it stopped. `map` and `out`
// are indexed by column. (Where no move can leave, gathering eight measured slower than one at a time.)
__attribute__((target("avx2"))) int edgeWide(const uint32_t* map, const uint32_t* in, ptrdiff_t pitch,
                                             uint32_t* out, int x, int to, int y, int w, int h, bool wrap,
                                             int shiftX, int shiftY, const int* moveX, const int* moveY) {
    const __m128i sx = _mm_cvtsi32_si128(shiftX), sy = _mm_cvtsi32_si128(shiftY);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), low = _mm256_set1_epi32(0xFF);
    const __m256i vw = _mm256_set1_epi32(w), vh = _mm256_set1_epi32(h), zero = _mm256_setzero_si256();
    const __m256i lastX = _mm256_set1_epi32(w - 1), lastY = _mm256_set1_epi32(h - 1);
    const __m256i vpitch = _mm256_set1_epi32(static_cast<int>(pitch)), row = _mm256_set1_epi32(y);
    for (; x + 8 <= to; x += 8) {
        __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + x));
        if (!opaqueWide(m)) break;
        __m256i tx = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_set1_epi32(x), lanes),
            _mm256_i32gather_epi32(moveX, _mm256_and_si256(_mm256_srl_epi32(m, sx), low), 4));
        __m256i ty = _mm256_add_epi32(
            row, _mm256_i32gather_epi32(moveY, _mm256_and_si256(_mm256_srl_epi32(m, sy), low), 4));
        if (wrap) {
            // Below zero: one length up; at or past the length: one length down.
            tx = _mm256_add_epi32(tx, _mm256_and_si256(_mm256_cmpgt_epi32(zero, tx), vw));
            tx = _mm256_sub_epi32(tx, _mm256_andnot_si256(_mm256_cmpgt_epi32(vw, tx), vw));
            ty = _mm256_add_epi32(ty, _mm256_and_si256(_mm256_cmpgt_epi32(zero, ty), vh));
            ty = _mm256_sub_epi32(ty, _mm256_andnot_si256(_mm256_cmpgt_epi32(vh, ty), vh));
        } else {
            tx = _mm256_min_epi32(_mm256_max_epi32(tx, zero), lastX);
            ty = _mm256_min_epi32(_mm256_max_epi32(ty, zero), lastY);
        }
        __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(ty, vpitch), tx);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4));
    }
    return x;
}

}  // namespace

namespace detail {

void DisplacementRows::useWideLoops(bool on) { wide = on && __builtin_cpu_supports("avx2"); }

DisplacementRows::DisplacementRows(const DisplacementMapFilter& f, const BitmapData& source, int width,
                                   int height)
    : f_(f),
      in_(reinterpret_cast<const uint32_t*>(source.data())),
      pitch_(source.stride() / 4),
      w_(std::max(std::min(source.width(), width), 0)),
      h_(std::max(std::min(source.height(), height), 0)) {
    outside_ = premultiply(((static_cast<uint32_t>(std::clamp(f.alpha, 0.0, 1.0) * 255 + 0.5)) << 24) |
                           (f.color & 0xFFFFFF));
    ox_ = static_cast<int>(std::floor(f.mapPoint.x)), oy_ = static_cast<int>(std::floor(f.mapPoint.y));
    double sx = std::isfinite(f.scaleX) ? f.scaleX : 0, sy = std::isfinite(f.scaleY) ? f.scaleY : 0;
    // A pixel's move depends only on the map value: one table per direction. A channel that names
    // none reads as 128 for every pixel.
    int shiftX = shiftOf(f.componentX), shiftY = shiftOf(f.componentY);
    for (int v = 0; v < 256; ++v) {
        int vx = shiftX < 0 ? 128 : v, vy = shiftY < 0 ? 128 : v;
        moveX_[v] = static_cast<int>(std::clamp(std::floor((vx - 128) * sx / 256), -1e6, 1e6));
        moveY_[v] = static_cast<int>(std::clamp(std::floor((vy - 128) * sy / 256), -1e6, 1e6));
    }
    shiftX_ = std::max(shiftX, 0), shiftY_ = std::max(shiftY, 0);
    lowX_ = *std::min_element(moveX_, moveX_ + 256), highX_ = *std::max_element(moveX_, moveX_ + 256);
    lowY_ = *std::min_element(moveY_, moveY_ + 256), highY_ = *std::max_element(moveY_, moveY_ + 256);
    // The same moves as offsets from the pixel's own place: across, then down.
    for (int v = 0; v < 256; ++v) moveAt_[v] = moveX_[v], moveAt_[256 + v] = moveY_[v] * pitch_;
    // Source offsets must fit 32 bits, and one wrap must bring any point back.
    wide_ = wide && w_ > 0 && h_ > 0 && -lowX_ < w_ && highX_ < w_ && -lowY_ < h_ && highY_ < h_ &&
            pitch_ * h_ < (ptrdiff_t{1} << 30) &&
            (f.mode == DisplacementMapMode::Wrap || f.mode == DisplacementMapMode::Clamp);
}

uint32_t DisplacementRows::away(int x, int y, int tx, int ty) const {
    auto src = [&](int sx, int sy) { return in_[sy * pitch_ + sx]; };
    switch (f_.mode) {
        case DisplacementMapMode::Wrap:
            return src(((tx % w_) + w_) % w_, ((ty % h_) + h_) % h_);
        case DisplacementMapMode::Clamp:
            return src(std::clamp(tx, 0, w_ - 1), std::clamp(ty, 0, h_ - 1));
        case DisplacementMapMode::Ignore:
            return src(x, y);
        default:
            return outside_;
    }
}

// Row y's columns [x0, x1) into out (out[0] is column x0).
void DisplacementRows::row(int y, int x0, int x1, uint32_t* out) const {
    const BitmapData* map = f_.mapBitmap.get();
    int my = y - oy_;
    const uint32_t* mapRow =
        map && my >= 0 && my < map->height()
            ? reinterpret_cast<const uint32_t*>(map->data() + static_cast<ptrdiff_t>(my) * map->stride())
            : nullptr;
    // Points outside the map stay where they are.
    int xa = x0, xb = x0;
    if (mapRow) xa = std::clamp(ox_, x0, x1), xb = std::clamp(ox_ + map->width(), xa, x1);
    const uint32_t* here = in_ + y * pitch_;
    for (int x = x0; x < xa; ++x) out[x - x0] = here[x];
    for (int x = xb; x < x1; ++x) out[x - x0] = here[x];
    if (xa == xb) return;
    // Inside, no move can leave the picture: no bounds to check.
    int fa = xa, fb = xa;
    if (y + lowY_ >= 0 && y + highY_ < h_)
        fa = std::clamp(-lowX_, xa, xb), fb = std::clamp(w_ - highX_, fa, xb);
    // The map and the output seen by column.
    const uint32_t* mapAt = mapRow - ox_;
    uint32_t* outAt = out - x0;
    auto one = [&](int x) {
        uint32_t m = mapAt[x];
        // An opaque map pixel needs no unpremultiplying.
        if ((m >> 24) != 255) m = unpremultiply(m);
        int tx = x + moveX_[(m >> shiftX_) & 0xFF], ty = y + moveY_[(m >> shiftY_) & 0xFF];
        outAt[x] = static_cast<unsigned>(tx) < static_cast<unsigned>(w_) &&
                           static_cast<unsigned>(ty) < static_cast<unsigned>(h_)
                       ? in_[ty * pitch_ + tx]
                       : away(x, y, tx, ty);
    };
    auto edge = [&](int from, int to) {
        for (int x = from; x < to;) {
            if (wide_)
                x = edgeWide(mapAt, in_, pitch_, outAt, x, to, y, w_, h_,
                             f_.mode == DisplacementMapMode::Wrap, shiftX_, shiftY_, moveX_, moveY_);
            // A group the wide loop left (a translucent map pixel in it, or the row's end).
            for (int end = std::min(x + 8, to); x < end; ++x) one(x);
        }
    };
    edge(xa, fa);
    const ptrdiff_t* moveAt = moveAt_;
    for (int x = fa; x < fb; ++x) {
        uint32_t m = mapAt[x];
        if ((m >> 24) != 255) m = unpremultiply(m);
        outAt[x] = here[x + moveAt[(m >> shiftX_) & 0xFF] + moveAt[256 + ((m >> shiftY_) & 0xFF)]];
    }
    edge(fb, xb);
}

void DisplacementRows::run(int y0, int y1, int x0, int x1, uint32_t* out, ptrdiff_t pitch) const {
    y0 = std::max(y0, 0), y1 = std::min(y1, h_), x0 = std::max(x0, 0), x1 = std::min(x1, w_);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) row(y, x0, x1, out + (y - y0) * pitch);
}

}  // namespace detail

void DisplacementMapFilter::apply(const BitmapData& source, BitmapData& dest) const {
    detail::DisplacementRows rows(*this, source, dest.width(), dest.height());
    if (rows.width() <= 0 || rows.height() <= 0) return;
    rows.run(0, rows.height(), 0, rows.width(), reinterpret_cast<uint32_t*>(dest.data()), dest.stride() / 4);
    dest.touch();
}

}  // namespace rt
