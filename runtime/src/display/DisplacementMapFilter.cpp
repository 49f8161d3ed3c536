// Moves pixels by amounts read from a map picture's channels.
#include "rt/display/DisplacementMapFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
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

// Eight places (tx, ty) that may lie past the picture's w x h brought back into it (wrap: one length
// back, every move being shorter than the picture; clamp: to the nearest edge), as offsets of pitch.
__attribute__((target("avx2"))) inline __m256i placeWide(__m256i tx, __m256i ty, bool wrap, int w, int h,
                                                         ptrdiff_t pitch) {
    const __m256i zero = _mm256_setzero_si256();
    if (wrap) {
        // Below zero: one length up; at or past the length: one length down.
        const __m256i vw = _mm256_set1_epi32(w), vh = _mm256_set1_epi32(h);
        tx = _mm256_add_epi32(tx, _mm256_and_si256(_mm256_cmpgt_epi32(zero, tx), vw));
        tx = _mm256_sub_epi32(tx, _mm256_andnot_si256(_mm256_cmpgt_epi32(vw, tx), vw));
        ty = _mm256_add_epi32(ty, _mm256_and_si256(_mm256_cmpgt_epi32(zero, ty), vh));
        ty = _mm256_sub_epi32(ty, _mm256_andnot_si256(_mm256_cmpgt_epi32(vh, ty), vh));
    } else {
        tx = _mm256_min_epi32(_mm256_max_epi32(tx, zero), _mm256_set1_epi32(w - 1));
        ty = _mm256_min_epi32(_mm256_max_epi32(ty, zero), _mm256_set1_epi32(h - 1));
    }
    return _mm256_add_epi32(_mm256_mullo_epi32(ty, _mm256_set1_epi32(static_cast<int>(pitch))), tx);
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
    const __m256i row = _mm256_set1_epi32(y);
    for (; x + 8 <= to; x += 8) {
        __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(map + x));
        if (!opaqueWide(m)) break;
        __m256i tx = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_set1_epi32(x), lanes),
            _mm256_i32gather_epi32(moveX, _mm256_and_si256(_mm256_srl_epi32(m, sx), low), 4));
        __m256i ty = _mm256_add_epi32(
            row, _mm256_i32gather_epi32(moveY, _mm256_and_si256(_mm256_srl_epi32(m, sy), low), 4));
        __m256i at = placeWide(tx, ty, wrap, w, h, pitch);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4));
    }
    return x;
}

// pixman's x * y / 255 in each 16-bit lane, rounded as it rounds: (t + (t >> 8)) >> 8, t = x * y + 128.
__attribute__((target("avx2"))) inline __m256i mulUn8(__m256i x, __m256i y) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

// Eight pixels `s`, faded to `level` (255: not at all), over eight pixels `d`: pixman's OVER with a
// solid mask, saturating add included.
__attribute__((target("avx2"))) inline __m256i overWide(__m256i s, int level, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    if (level < 255) {
        const __m256i m = _mm256_set1_epi16(static_cast<short>(level));
        slo = mulUn8(slo, m), shi = mulUn8(shi, m);
    }
    // The faded source's alpha in each of its pixel's four words.
    __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xFF), 0xFF);
    __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m256i dlo = mulUn8(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alo));
    __m256i dhi = mulUn8(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, ahi));
    return _mm256_adds_epu8(_mm256_packus_epi16(slo, shi), _mm256_packus_epi16(dlo, dhi));
}

// Eight opaque pixels `s` faded to `level` (under 255) over eight pixels `d`: the same, with the
// faded alpha known to be `level`.
__attribute__((target("avx2"))) inline __m256i overOpaqueWide(__m256i s, int level, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i m = _mm256_set1_epi16(static_cast<short>(level)), rest = _mm256_set1_epi16(static_cast<short>(255 - level));
    __m256i slo = mulUn8(_mm256_unpacklo_epi8(s, zero), m), shi = mulUn8(_mm256_unpackhi_epi8(s, zero), m);
    __m256i dlo = mulUn8(_mm256_unpacklo_epi8(d, zero), rest), dhi = mulUn8(_mm256_unpackhi_epi8(d, zero), rest);
    return _mm256_adds_epu8(_mm256_packus_epi16(slo, shi), _mm256_packus_epi16(dlo, dhi));
}

// The layers of a displaced group, N of them, composited where the filter reads.
template <int N>
struct LayerRow {
    const uint32_t* pixels[N];
    int level[N];
    bool alpha[N];
    ptrdiff_t total;  // the pixels a layer holds, its last row's padding aside

    __attribute__((target("avx2"))) __m256i load(int k, ptrdiff_t a) const {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels[k] + a));
    }
    // The layers' pixels `v[k]` composited: the first opaque, each next one over.
    __attribute__((target("avx2"))) __m256i compose(const __m256i* v) const {
        const __m256i solid = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        __m256i d = _mm256_or_si256(v[0], solid);
        for (int k = 1; k < N; ++k) {
            if (alpha[k])
                d = overWide(v[k], level[k], d);
            else if (level[k] < 255)
                d = overOpaqueWide(_mm256_or_si256(v[k], solid), level[k], d);
            else
                d = _mm256_or_si256(v[k], solid);
        }
        return d;
    }
    // Eight neighbours from `a` on.
    __attribute__((target("avx2"))) __m256i run(ptrdiff_t a) const {
        __m256i v[N];
        for (int k = 0; k < N; ++k) v[k] = load(k, a);
        return compose(v);
    }
    // The eight places `a` names, each loaded alone.
    __attribute__((target("avx2"))) __m256i alone(const int* a) const {
        __m256i v[N];
        for (int k = 0; k < N; ++k) {
            const uint32_t* p = pixels[k];
            v[k] = _mm256_setr_epi32(static_cast<int>(p[a[0]]), static_cast<int>(p[a[1]]), static_cast<int>(p[a[2]]),
                                     static_cast<int>(p[a[3]]), static_cast<int>(p[a[4]]), static_cast<int>(p[a[5]]),
                                     static_cast<int>(p[a[6]]), static_cast<int>(p[a[7]]));
        }
        return compose(v);
    }
    __attribute__((target("avx2"))) __m256i alone(__m256i at) const {
        alignas(32) int a[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(a), at);
        return alone(a);
    }
    // The eight places `at`: moving water sends neighbouring lanes to runs of neighbouring pixels, so
    // the runs that lanes 0, 3 and 7 read are loaded whole and each lane takes its own; lanes that
    // read another run are loaded alone. `inside`: every run of eight lies inside the picture.
    __attribute__((target("avx2"))) __m256i spread(__m256i at, bool inside) const {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        __m256i start = _mm256_sub_epi32(at, lanes);
        int s0 = _mm256_cvtsi256_si32(start), s3 = _mm256_extract_epi32(start, 3), s7 = _mm256_extract_epi32(start, 7);
        if (!inside && (std::min({s0, s3, s7}) < 0 || std::max({s0, s3, s7}) + 8 > total)) return alone(at);
        __m256i at3 = _mm256_cmpeq_epi32(start, _mm256_set1_epi32(s3));
        __m256i at7 = _mm256_cmpeq_epi32(start, _mm256_set1_epi32(s7));
        __m256i at0 = _mm256_cmpeq_epi32(start, _mm256_set1_epi32(s0));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(_mm256_or_si256(at0, at3), at7))) != 0xFF)
            return alone(at);
        __m256i v[N];
        for (int k = 0; k < N; ++k)
            v[k] = _mm256_blendv_epi8(_mm256_blendv_epi8(load(k, s0), load(k, s3), at3), load(k, s7), at7);
        return compose(v);
    }
    // Fewer than eight pixels: composited eight at a time through a scratch row.
    __attribute__((target("avx2"))) void tail(const int* a, int n, uint32_t* out) const {
        int idx[8];
        for (int i = 0; i < 8; ++i) idx[i] = a[i < n ? i : 0];
        alignas(32) uint32_t got[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(got), alone(idx));
        for (int i = 0; i < n; ++i) out[i] = got[i];
    }
};

struct RowPlan {
    const uint32_t* mapAt;  // the map row seen by column, valid in [xa, xb); null: no map row
    int xa, xb, x0, x1, y, w, h;
    ptrdiff_t pitch;
    bool wrap;
    int shiftX, shiftY, scaleX, scaleY;
    int ahead;    // the lowest row this row reads (to be fetched ahead), or -1
    bool inside;  // no run of eight read here reaches past the picture's ends
    bool rowInside;            // no move of this row leaves the picture up or down
    int insideFrom, insideTo;  // nor across, for the columns in between
    bool same;                 // both moves read the same channel at the same scale
};

// Row y's columns [x0, x1) of the layers' displacement into out (out[0] is column x0); the moves
// are whole scales of the channels' distance from 128, shorter than the picture.
template <int N>
__attribute__((target("avx2"))) void layersRowWide(const LayerRow<N>& lr, const RowPlan& r, uint32_t* out) {
    const int y = r.y, w = r.w, h = r.h;
    const ptrdiff_t pitch = r.pitch;
    const uint32_t* mapAt = r.mapAt;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    uint32_t* outAt = out - r.x0;
    int idx[8];
    // Where a map value sends column x of this row: single wraps suffice.
    auto place = [&](int x, uint32_t m) {
        if ((m >> 24) != 255) m = detail::unpremultiply(m);
        int tx = x + ((static_cast<int>(m >> r.shiftX & 0xFF) - 128) * r.scaleX >> 8);
        int ty = y + ((static_cast<int>(m >> r.shiftY & 0xFF) - 128) * r.scaleY >> 8);
        if (r.wrap) {
            tx += tx < 0 ? w : tx >= w ? -w : 0;
            ty += ty < 0 ? h : ty >= h ? -h : 0;
        } else {
            tx = std::clamp(tx, 0, w - 1), ty = std::clamp(ty, 0, h - 1);
        }
        return static_cast<int>(ty * pitch + tx);
    };
    // Columns that stay where they are (outside the map), then those the map moves.
    for (auto [from, to] : {std::pair{r.x0, mapAt ? r.xa : r.x1}, std::pair{mapAt ? r.xb : r.x1, r.x1}}) {
        int x = from;
        for (; x + 8 <= to; x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outAt + x), lr.run(static_cast<ptrdiff_t>(y * pitch + x)));
        if (x < to) {
            for (int i = 0; i < to - x; ++i) idx[i] = static_cast<int>(y * pitch + x + i);
            lr.tail(idx, to - x, outAt + x);
        }
    }
    if (!mapAt) return;
    const __m128i sx = _mm_cvtsi32_si128(r.shiftX), sy = _mm_cvtsi32_si128(r.shiftY);
    const __m256i low = _mm256_set1_epi32(0xFF), mid = _mm256_set1_epi32(128);
    const __m256i vsx = _mm256_set1_epi32(r.scaleX), vsy = _mm256_set1_epi32(r.scaleY);
    const __m256i vpitch = _mm256_set1_epi32(static_cast<int>(pitch)), row = _mm256_set1_epi32(y);
    const __m256i vpitch1 = _mm256_set1_epi32(static_cast<int>(pitch) + 1);
    int x = r.xa;
    for (; x + 8 <= r.xb; x += 8) {
        // The lowest row this row reads is read first here, at places no stride leads to: asked for ahead.
        if (r.ahead >= 0)
            for (int k = 0; k < N; ++k)
                _mm_prefetch(reinterpret_cast<const char*>(lr.pixels[k] + r.ahead * pitch + x), _MM_HINT_T0);
        __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mapAt + x));
        if (!opaqueWide(m)) {
            for (int i = 0; i < 8; ++i) idx[i] = place(x + i, mapAt[x + i]);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outAt + x), lr.alone(idx));
            continue;
        }
        __m256i mx = _mm256_srai_epi32(
            _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(_mm256_srl_epi32(m, sx), low), mid), vsx), 8);
        if (r.rowInside && x >= r.insideFrom && x + 8 <= r.insideTo) {
            // No move leaves the picture: the place is this pixel's, moved.
            __m256i here = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(y * pitch + x)), lanes);
            __m256i at = r.same ? _mm256_add_epi32(here, _mm256_mullo_epi32(mx, vpitch1))
                                : _mm256_add_epi32(_mm256_add_epi32(here, mx),
                                                   _mm256_mullo_epi32(_mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(_mm256_srl_epi32(m, sy), low), mid), vsy), 8), vpitch));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(outAt + x), lr.spread(at, r.inside));
            continue;
        }
        __m256i my = _mm256_srai_epi32(
            _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_and_si256(_mm256_srl_epi32(m, sy), low), mid), vsy), 8);
        __m256i tx = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(x), lanes), mx);
        __m256i ty = _mm256_add_epi32(row, my);
        __m256i at = placeWide(tx, ty, r.wrap, w, h, pitch);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(outAt + x), lr.spread(at, r.inside));
    }
    if (x < r.xb) {
        for (int i = 0; i < r.xb - x; ++i) idx[i] = place(x + i, mapAt[x + i]);
        lr.tail(idx, r.xb - x, outAt + x);
    }
}

template <int N>
void layersRows(const detail::DisplacementRows::Layer* layers, RowPlan r, int y0, int y1, int oy,
                const BitmapData* map, int ox, int reachAbove, int reachBelow, uint32_t* out, ptrdiff_t outPitch) {
    LayerRow<N> lr;
    for (int k = 0; k < N; ++k)
        lr.pixels[k] = layers[k].pixels, lr.level[k] = layers[k].level, lr.alpha[k] = layers[k].alpha;
    lr.total = (r.h - 1) * r.pitch + r.w;
    int x0 = r.x0, x1 = r.x1;
    for (int y = y0; y < y1; ++y) {
        int my = y - oy;
        const uint32_t* mapRow =
            map && my >= 0 && my < map->height()
                ? reinterpret_cast<const uint32_t*>(map->data() + static_cast<ptrdiff_t>(my) * map->stride())
                : nullptr;
        r.xa = r.xb = x0;
        if (mapRow) r.xa = std::clamp(ox, x0, x1), r.xb = std::clamp(ox + map->width(), r.xa, x1);
        r.mapAt = mapRow ? mapRow - ox : nullptr;
        r.y = y;
        r.ahead = y + reachBelow < r.h ? y + reachBelow : -1;
        // Only rows reading the picture's first or last row can read runs reaching past its ends.
        r.inside = y - reachAbove > 0 && y + reachBelow < r.h - 1;
        r.rowInside = y - reachAbove >= 0 && y + reachBelow < r.h;
        layersRowWide(lr, r, out + (y - y0) * outPitch);
    }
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
    auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < (1 << 20); };
    if (wide_ && whole(sx) && whole(sy)) {
        scaleX_ = shiftX < 0 ? 0 : static_cast<int>(sx), scaleY_ = shiftY < 0 ? 0 : static_cast<int>(sy);
        affine_ = true;
        for (int v = 0; v < 256; ++v) {
            int vx = shiftX < 0 ? 128 : v, vy = shiftY < 0 ? 128 : v;
            if (moveX_[v] != ((vx - 128) * scaleX_ >> 8) || moveY_[v] != ((vy - 128) * scaleY_ >> 8)) affine_ = false;
        }
    }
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

void DisplacementRows::runLayers(int y0, int y1, int x0, int x1, const Layer* layers, int count, uint32_t* out,
                                 ptrdiff_t pitch) const {
    y0 = std::max(y0, 0), y1 = std::min(y1, h_), x0 = std::max(x0, 0), x1 = std::min(x1, w_);
    if (x0 >= x1 || !affine_ || count < 1 || count > kMaxLayers) return;
    // A channel that names none moves nothing whichever channel is read.
    RowPlan r{nullptr, 0, 0, x0, x1, 0, w_, h_, pitch_, f_.mode == DisplacementMapMode::Wrap, scaleX_ ? shiftX_ : 0,
              scaleY_ ? shiftY_ : 0, scaleX_, scaleY_, -1, false, false, std::max(-lowX_, 0), w_ - std::max(highX_, 0), false};
    r.same = r.shiftX == r.shiftY && r.scaleX == r.scaleY;
    const BitmapData* map = f_.mapBitmap.get();
    auto go = [&](auto n) {
        layersRows<decltype(n)::value>(layers, r, y0, y1, oy_, map, ox_, reachAbove(), reachBelow(), out, pitch);
    };
    switch (count) {
        case 1: go(std::integral_constant<int, 1>{}); break;
        case 2: go(std::integral_constant<int, 2>{}); break;
        case 3: go(std::integral_constant<int, 3>{}); break;
        default: go(std::integral_constant<int, 4>{}); break;
    }
}

}  // namespace detail

void DisplacementMapFilter::apply(const BitmapData& source, BitmapData& dest) const {
    detail::DisplacementRows rows(*this, source, dest.width(), dest.height());
    if (rows.width() <= 0 || rows.height() <= 0) return;
    rows.run(0, rows.height(), 0, rows.width(), reinterpret_cast<uint32_t*>(dest.data()), dest.stride() / 4);
    dest.touch();
}

}  // namespace rt
