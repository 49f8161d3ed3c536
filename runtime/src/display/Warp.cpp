// Projecting a picture through a homography, bilinear and composited over what is there.
#include "Warp.h"

#include <immintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace rt::detail {

namespace {

// A picture's rows: where they start, how far apart (bytes), and its size.
struct PictureRows {
    const uint8_t* data;
    ptrdiff_t stride;
    int width, height;
};

// Two premultiplied pixels mixed by f/256 of the second, two channels at a time in 16-bit lanes.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// A premultiplied pixel over another: src + dst * (255 - src alpha) / 255, rounded.
inline uint32_t overPixel(uint32_t src, uint32_t dst) {
    uint32_t k = 255 - (src >> 24);
    uint32_t rb = (dst & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return src + (rb | (ag << 8));
}

// The surface columns [lo, hi) of a row where a + b * (x + 0.5) lies in [from, to): those whose
// picture point can be inside the picture, a column wider either side.
void spanWithin(double a, double b, double from, double to, int& lo, int& hi) {
    if (b == 0) {
        if (!(a >= from && a < to)) hi = lo;
        return;
    }
    double x0 = (from - a) / b - 0.5, x1 = (to - a) / b - 0.5;
    if (x0 > x1) std::swap(x0, x1);
    if (!(x0 <= hi && x1 >= lo)) {
        hi = lo;
        return;
    }
    lo = std::max(lo, static_cast<int>(std::floor(std::max(x0, double(lo)))) - 1);
    hi = std::min(hi, static_cast<int>(std::ceil(std::min(x1, double(hi)))) + 1);
}

struct PixmanImageDeleter {
    void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};
using PixmanImagePtr = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// Largest coefficient that 16.16 fixed point holds with room for the sums pixman forms.
constexpr double kFixedLimit = 16384;

// The rows an x-turn's row is blended from, kept between rows and frames: the two picture rows
// mixed down (4 words a column), then each column beside its right neighbour, channel by channel.
struct RowScratch {
    std::vector<uint16_t> down;
    std::vector<uint16_t> pairs;  // 8 words a column
};
thread_local RowScratch rowScratch;

// Four premultiplied pixels over four others as pixman does it: dst * (255 - src alpha), rounded
// (t + 128) * 257 >> 16, added with saturation.
inline __m128i overFour(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    __m128i na = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(src, 24));
    na = _mm_or_si128(na, _mm_slli_epi32(na, 16));
    auto mul = [](__m128i d, __m128i a) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, a), _mm_set1_epi16(0x80));
        return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
    };
    __m128i lo = mul(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(na, na));
    __m128i hi = mul(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(na, na));
    return _mm_adds_epu8(src, _mm_packus_epi16(lo, hi));
}

inline uint32_t overOne(uint32_t src, uint32_t dst) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(
        overFour(_mm_cvtsi32_si128(static_cast<int>(src)), _mm_cvtsi32_si128(static_cast<int>(dst)))));
}

// The bilinear sum of a column pair (channels interleaved) with the horizontal weight of `x`.
inline __m128i sampleAt(const uint16_t* pair, int32_t x) {
    int32_t wx = (x >> 9) & 127;
    return _mm_srli_epi32(_mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pair)),
                                         _mm_set1_epi32((wx << 16) | (128 - wx))),
                          14);
}

// The same three steps eight pixels at a time, where the processor has AVX2. Each returns where it
// stopped; the narrower loops finish the row. Asked while the library's statics are made, before
// the processor's features may have been read: read first.
bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Eight pixels of two picture rows mixed by their weights, each channel a 16-bit sum: columns
// 0, 1 | 4, 5 in `lo`, 2, 3 | 6, 7 in `hi` (the lanes' own order).
__attribute__((target("avx2"))) inline void mixWide(const uint32_t* top, const uint32_t* bottom, __m256i wt,
                                                    __m256i wb, __m256i& lo, __m256i& hi) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom));
    lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), wt),
                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wb));
    hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), wt),
                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wb));
}

__attribute__((target("avx2"))) int downWide(const uint32_t* top, const uint32_t* bottom, int c, int end,
                                             uint16_t* down, int w1, int w2) {
    const __m256i wt = _mm256_set1_epi16(static_cast<int16_t>(w1)),
                  wb = _mm256_set1_epi16(static_cast<int16_t>(w2));
    for (; c + 8 <= end; c += 8, down += 32) {
        __m256i lo, hi;
        mixWide(top + c, bottom + c, wt, wb, lo, hi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(down), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(down + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return c;
}

// Mixing down and laying the pairs in one pass, eight columns at a time: each column's pair takes
// its right neighbour from the same registers (the last one from the next eight's). Returns where it
// stopped; columns before that have their pairs, and the first eight their mixed values too (the
// pair of the column left of them needs the first; the others are not read again).
__attribute__((target("avx2"))) int downPairsWide(const uint32_t* top, const uint32_t* bottom, int c, int end,
                                                  uint16_t* down, uint16_t* pairs, int w1, int w2) {
    if (c + 16 > end) return c;
    const __m256i wt = _mm256_set1_epi16(static_cast<int16_t>(w1)),
                  wb = _mm256_set1_epi16(static_cast<int16_t>(w2));
    // Columns c, c+1 | c+4, c+5 in `lo`, c+2, c+3 | c+6, c+7 in `hi`.
    __m256i lo, hi;
    mixWide(top + c, bottom + c, wt, wb, lo, hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(down), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(down + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
    for (; c + 16 <= end; c += 8, pairs += 64) {
        __m256i nextLo, nextHi;
        mixWide(top + c + 8, bottom + c + 8, wt, wb, nextLo, nextHi);
        // The right neighbours: c+1, c+2 | c+5, c+6 and c+3, c+4 | c+7, c+8.
        __m256i rightLo = _mm256_alignr_epi8(hi, lo, 8);
        __m256i rightHi = _mm256_alignr_epi8(_mm256_permute2x128_si256(lo, nextLo, 0x21), hi, 8);
        __m256i p04 = _mm256_unpacklo_epi16(lo, rightLo), p15 = _mm256_unpackhi_epi16(lo, rightLo);
        __m256i p26 = _mm256_unpacklo_epi16(hi, rightHi), p37 = _mm256_unpackhi_epi16(hi, rightHi);
        auto* at = reinterpret_cast<__m256i*>(pairs);
        _mm256_storeu_si256(at, _mm256_permute2x128_si256(p04, p15, 0x20));
        _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(p26, p37, 0x20));
        _mm256_storeu_si256(at + 2, _mm256_permute2x128_si256(p04, p15, 0x31));
        _mm256_storeu_si256(at + 3, _mm256_permute2x128_si256(p26, p37, 0x31));
        lo = nextLo, hi = nextHi;
    }
    return c;
}

__attribute__((target("avx2"))) int pairsWide(const uint16_t* down, uint16_t* pairs, int count) {
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + j * 4));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + j * 4 + 4));
        __m256i lo = _mm256_unpacklo_epi16(a, b), hi = _mm256_unpackhi_epi16(a, b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + j * 8),
                            _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + j * 8 + 16),
                            _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    return j;
}

// The column pairs of two pixels, one in each half.
__attribute__((target("avx2"))) inline __m256i twoPairs(const uint16_t* pairs, int base, int32_t a,
                                                        int32_t b) {
    __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + ((a >> 16) - base) * 8));
    __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + ((b >> 16) - base) * 8));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(pa), pb, 1);
}

// Two pixels' bilinear sums: their pairs weighed by the weights `pick` takes from `w`.
__attribute__((target("avx2"))) inline __m256i weighed(__m256i p, __m256i w, __m256i pick) {
    return _mm256_srli_epi32(_mm256_madd_epi16(p, _mm256_permutevar8x32_epi32(w, pick)), 14);
}

// Channels (16 bits) times factors, rounded as pixman's 8-bit multiply.
__attribute__((target("avx2"))) inline __m256i scaled(__m256i v, __m256i f) {
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(v, f), _mm256_set1_epi16(0x80));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

// `Over`: composited over what `out` holds; otherwise each pixel is written as it comes (clear ones
// too), which is the same over a clear row.
template <bool Over>
__attribute__((target("avx2"))) int acrossWide(const uint16_t* pairs, int base, uint32_t* out, int count,
                                               int32_t& x, int32_t ux) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i vx = _mm256_add_epi32(
        _mm256_set1_epi32(x),
        _mm256_mullo_epi32(_mm256_set1_epi32(ux), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step = _mm256_slli_epi32(_mm256_set1_epi32(ux), 3), low7 = _mm256_set1_epi32(127),
                  full = _mm256_set1_epi32(128);
    const __m256i opaque = _mm256_set1_epi32(255);
    const __m256i w01 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1),
                  w23 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i w45 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5),
                  w67 = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= count; i += 8, out += 8) {
        int32_t x1 = x + ux, x2 = x1 + ux, x3 = x2 + ux, x4 = x3 + ux, x5 = x4 + ux, x6 = x5 + ux,
                x7 = x6 + ux;
        __m256i p01 = twoPairs(pairs, base, x, x1), p23 = twoPairs(pairs, base, x2, x3);
        __m256i p45 = twoPairs(pairs, base, x4, x5), p67 = twoPairs(pairs, base, x6, x7);
        x = x7 + ux;
        __m256i wx = _mm256_and_si256(_mm256_srli_epi32(vx, 9), low7);
        __m256i w = _mm256_or_si256(_mm256_slli_epi32(wx, 16), _mm256_sub_epi32(full, wx));
        vx = _mm256_add_epi32(vx, step);
        __m256i a = _mm256_packs_epi32(weighed(p01, w, w01), weighed(p23, w, w23));
        __m256i b = _mm256_packs_epi32(weighed(p45, w, w45), weighed(p67, w, w67));
        __m256i src = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
        auto* d = reinterpret_cast<__m256i*>(out);
        if (!Over) {
            _mm256_storeu_si256(d, src);
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(src, 24), opaque)) == -1) {
            _mm256_storeu_si256(d, src);
        } else if (!_mm256_testz_si256(src, src)) {
            __m256i dst = _mm256_loadu_si256(d);
            __m256i na = _mm256_sub_epi32(opaque, _mm256_srli_epi32(src, 24));
            na = _mm256_or_si256(na, _mm256_slli_epi32(na, 16));
            __m256i lo = scaled(_mm256_unpacklo_epi8(dst, zero), _mm256_unpacklo_epi32(na, na));
            __m256i hi = scaled(_mm256_unpackhi_epi8(dst, zero), _mm256_unpackhi_epi32(na, na));
            _mm256_storeu_si256(d, _mm256_adds_epu8(src, _mm256_packus_epi16(lo, hi)));
        }
    }
    return i;
}

// A device column of a turn about the y axis: one place across the picture (`x0`, weight `fx` of
// the next column, `inside` when the place is within the picture at all), moving down it by `dv`
// a row from `v` at device row 0.
struct TurnColumn {
    double v, dv;
    int x0;
    uint32_t fx;
    bool inside;
};

// Two premultiplied pixels a lane mixed by f/256 of the second (`f` and `g` = 256 - f in both
// 16-bit halves of each lane): the per-pixel loop's `lerpPixel`, eight at a time.
__attribute__((target("avx2"))) inline __m256i lerpWide(__m256i a, __m256i b, __m256i f, __m256i g) {
    const __m256i m = _mm256_set1_epi32(0x00FF00FF);
    __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, m), g),
                                                    _mm256_mullo_epi16(_mm256_and_si256(b, m), f)),
                                   8);
    __m256i ag = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(a, 8), g),
                                                    _mm256_mullo_epi16(_mm256_srli_epi16(b, 8), f)),
                                   8);
    return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// `overPixel`, eight at a time.
__attribute__((target("avx2"))) inline __m256i overWide(__m256i src, __m256i dst) {
    const __m256i m = _mm256_set1_epi32(0x00FF00FF), half = _mm256_set1_epi16(0x80);
    __m256i k = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(src, 24));
    k = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(dst, m), k), half);
    rb = _mm256_srli_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), 8);
    __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(dst, 8), k), half);
    ag = _mm256_srli_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), 8);
    return _mm256_add_epi32(src, _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)));
}

// Eight columns of a turn about the y axis at a time, each down the rows where it can reach the
// picture: the per-pixel loop's pixels exactly (same sample points, weights and rounding). `row0`
// is the surface row `y0`'s first column of the columns; `cols` holds whole eights (those past
// `count` outside the picture). Returns the columns done: all of them.
__attribute__((target("avx2"))) int turnColumnsWide(const BitmapData& pic, uint8_t* row0, int dstride,
                                                    const TurnColumn* cols, int count, int y0, int rows,
                                                    int oy) {
    const int pw = pic.width(), ph = pic.height();
    const int pitch = pic.stride() / 4;
    const int* texels = reinterpret_cast<const int*>(pic.data());
    const __m256d one = _mm256_set1_pd(1), lowV = _mm256_set1_pd(-1), highV = _mm256_set1_pd(ph),
                  s256 = _mm256_set1_pd(256);
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi32(-1), w256 = _mm256_set1_epi32(256);
    const __m256i opaque = _mm256_set1_epi32(255), last = _mm256_set1_epi32(ph - 1),
                  pitchV = _mm256_set1_epi32(pitch);
    int done = 0;
    for (; done < count; done += 8) {
        const TurnColumn* c = cols + done;
        const bool partial = done + 8 > count;
        alignas(32) int x0s[8], fxs[8], use[8], in0[8], in1[8];
        alignas(32) double vs[8], dvs[8];
        int from = y0 + rows, to = y0;
        for (int k = 0; k < 8; ++k) {
            x0s[k] = c[k].x0;
            fxs[k] = static_cast<int>(c[k].fx);
            use[k] = c[k].inside ? -1 : 0;
            in0[k] = c[k].x0 >= 0 ? -1 : 0;
            in1[k] = c[k].x0 + 1 < pw ? -1 : 0;
            vs[k] = c[k].v;
            dvs[k] = c[k].dv;
            if (!c[k].inside) continue;
            // The rows where v lies in [-1, ph), a row wider either side; each pixel is checked.
            int a = y0, b = y0 + rows;
            if (c[k].dv != 0) {
                double ya = (-1 - c[k].v) / c[k].dv - oy - 0.5, yb = (ph - c[k].v) / c[k].dv - oy - 0.5;
                if (ya > yb) std::swap(ya, yb);
                if (std::isfinite(ya) && std::isfinite(yb)) {
                    a = std::max<double>(a, std::floor(std::max(ya, double(y0 - 1)))) - 1;
                    b = std::min<double>(b, std::ceil(std::min(yb, double(y0 + rows + 1)))) + 2;
                }
            } else if (!(c[k].v >= -1 && c[k].v < ph)) {
                continue;
            }
            from = std::min(from, std::max(a, y0));
            to = std::max(to, std::min(b, y0 + rows));
        }
        if (from >= to) continue;
        const __m256i x0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(x0s));
        const __m256i fx = _mm256_load_si256(reinterpret_cast<const __m256i*>(fxs));
        const __m256i fxw = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i gx = _mm256_sub_epi32(w256, fx), gxw = _mm256_or_si256(gx, _mm256_slli_epi32(gx, 16));
        const __m256i useV = _mm256_load_si256(reinterpret_cast<const __m256i*>(use));
        const __m256i left = _mm256_load_si256(reinterpret_cast<const __m256i*>(in0));
        const __m256i right = _mm256_load_si256(reinterpret_cast<const __m256i*>(in1));
        const __m256d vA = _mm256_load_pd(vs), vB = _mm256_load_pd(vs + 4);
        const __m256d dA = _mm256_load_pd(dvs), dB = _mm256_load_pd(dvs + 4);
        for (int y = from; y < to; ++y) {
            __m256d Y = _mm256_set1_pd(y + oy + 0.5);
            __m256d va = _mm256_add_pd(vA, _mm256_mul_pd(dA, Y)),
                    vb = _mm256_add_pd(vB, _mm256_mul_pd(dB, Y));
            __m256d okA =
                _mm256_and_pd(_mm256_cmp_pd(va, lowV, _CMP_GE_OQ), _mm256_cmp_pd(va, highV, _CMP_LT_OQ));
            __m256d okB =
                _mm256_and_pd(_mm256_cmp_pd(vb, lowV, _CMP_GE_OQ), _mm256_cmp_pd(vb, highV, _CMP_LT_OQ));
            // Lanes 0-3 then 4-7 of each double compare, narrowed to 32 bits.
            __m256i ok = _mm256_permute4x64_epi64(
                _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(okA), _mm256_castpd_ps(okB), 0x88)),
                0xD8);
            ok = _mm256_and_si256(ok, useV);
            if (_mm256_testz_si256(ok, ok)) continue;
            __m128i ia = _mm256_cvttpd_epi32(_mm256_add_pd(va, one)),
                    ib = _mm256_cvttpd_epi32(_mm256_add_pd(vb, one));
            ia = _mm_sub_epi32(ia, _mm_set1_epi32(1));
            ib = _mm_sub_epi32(ib, _mm_set1_epi32(1));
            __m128i fa = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(va, _mm256_cvtepi32_pd(ia)), s256));
            __m128i fb = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(vb, _mm256_cvtepi32_pd(ib)), s256));
            __m256i yi = _mm256_set_m128i(ib, ia), fy = _mm256_set_m128i(fb, fa);
            __m256i fyw = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
            __m256i gy = _mm256_sub_epi32(w256, fy), gyw = _mm256_or_si256(gy, _mm256_slli_epi32(gy, 16));
            __m256i top = _mm256_and_si256(ok, _mm256_cmpgt_epi32(yi, ones));     // y0 >= 0
            __m256i bottom = _mm256_and_si256(ok, _mm256_cmpgt_epi32(last, yi));  // y0 + 1 < ph
            __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(yi, pitchV), x0);
            __m256i p00 = _mm256_mask_i32gather_epi32(zero, texels, at, _mm256_and_si256(top, left), 4);
            __m256i p10 = _mm256_mask_i32gather_epi32(zero, texels + 1, at, _mm256_and_si256(top, right), 4);
            __m256i p01 =
                _mm256_mask_i32gather_epi32(zero, texels + pitch, at, _mm256_and_si256(bottom, left), 4);
            __m256i p11 =
                _mm256_mask_i32gather_epi32(zero, texels + pitch + 1, at, _mm256_and_si256(bottom, right), 4);
            __m256i out = lerpWide(lerpWide(p00, p10, fxw, gxw), lerpWide(p01, p11, fxw, gxw), fyw, gyw);
            __m256i sa = _mm256_srli_epi32(out, 24);
            __m256i write = _mm256_andnot_si256(_mm256_cmpeq_epi32(sa, zero), ok);
            if (_mm256_testz_si256(write, write)) continue;
            auto* d = reinterpret_cast<__m256i*>(row0 + static_cast<ptrdiff_t>(y - y0) * dstride) + done / 8;
            // The last eight may reach past the columns: only those there are read and written.
            alignas(32) uint32_t edge[8];
            if (partial) std::memcpy(edge, d, static_cast<size_t>(count - done) * 4);
            __m256i was = _mm256_loadu_si256(partial ? reinterpret_cast<const __m256i*>(edge) : d);
            __m256i now = _mm256_blendv_epi8(overWide(out, was), out, _mm256_cmpeq_epi32(sa, opaque));
            if (partial) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(edge), _mm256_blendv_epi8(was, now, write));
                std::memcpy(d, edge, static_cast<size_t>(count - done) * 4);
            } else
                _mm256_storeu_si256(d, _mm256_blendv_epi8(was, now, write));
        }
    }
    return count;
}

// `overScaledRow` over picture rows given by their start and pitch. Unless `Over`, the n pixels are
// written whatever they held: the picture's samples (clear ones too) and clear pixels where the row
// misses the picture, the row composited over a clear one.
template <bool Over>
void scaledRow(const PictureRows& pic, uint32_t* dest, int n, int srcX, int32_t unitX, int32_t offsetX,
               int32_t offsetY) {
    int pw = pic.width, ph = pic.height;
    if (n <= 0) return;
    auto clear = [&](int from, int to) {
        if (!Over && to > from) std::fill(dest + from, dest + to, 0u);
    };
    if (pw <= 0 || ph <= 0 || unitX <= 0) return clear(0, n);
    // The first pixel's centre through the transform, as pixman rounds it, less half a pixel: the
    // sample points are then the picture's pixel corners' coordinates.
    int64_t m00 = unitX;
    int64_t vx64 = m00 * srcX + offsetX + ((m00 * 0x8000 + 0x8000) >> 16) - 0x8000;
    if (vx64 < INT32_MIN || vx64 > INT32_MAX) return clear(0, n);
    auto vx = static_cast<int32_t>(vx64), ux = unitX;
    int32_t vy = offsetY - 0x8000;
    // The two picture rows and their weights; a row outside the picture weighs nothing.
    int y1 = vy >> 16, wy = (vy >> 9) & 127;
    int y2 = y1, w1 = 64, w2 = 64;
    if (wy) y2 = y1 + 1, w1 = 128 - wy, w2 = wy;
    auto rowOf = [&](int y) {
        return y >= 0 && y < ph ? reinterpret_cast<const uint32_t*>(pic.data + static_cast<ptrdiff_t>(y) * pic.stride)
                                : nullptr;
    };
    const uint32_t *top = rowOf(y1), *bottom = rowOf(y2);
    if (!top) w1 = 0, top = bottom;
    if (!bottom) w2 = 0, bottom = top;
    if (w1 == 0 && w2 == 0) return clear(0, n);
    // Only pixels whose left sample lies in [-1, pw - 1] take anything from the picture.
    const int64_t one = 65536;
    int64_t first = vx, step = ux;
    int ia = first >= -one ? 0 : static_cast<int>(std::min<int64_t>(n, (-one - first + step - 1) / step));
    int64_t endAt = static_cast<int64_t>(pw) * one;
    int ib = first >= endAt ? 0 : static_cast<int>(std::min<int64_t>(n, (endAt - first + step - 1) / step));
    if (ib <= ia) return clear(0, n);
    clear(0, ia);
    clear(ib, n);
    int base = static_cast<int32_t>(first + ia * step) >> 16;
    int last = static_cast<int32_t>(first + (ib - 1) * step) >> 16;
    int columns = last - base + 2;  // the left samples and the last one's right neighbour
    auto& sc = rowScratch;
    sc.down.resize(static_cast<size_t>(columns) * 4 + 8);
    uint16_t* down = sc.down.data();
    // The columns either side of the picture (at most one each) are clear.
    if (base < 0) std::fill_n(down, 4, 0);
    if (base + columns > pw) std::fill_n(down + static_cast<ptrdiff_t>(pw - base) * 4, 4, 0);
    // Down: each column of the two rows mixed, 16 bits a channel, not yet divided.
    int c0 = std::max(base, 0), c1 = std::min(base + columns, pw);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wt = _mm_set1_epi16(static_cast<int16_t>(w1)),
                  wb = _mm_set1_epi16(static_cast<int16_t>(w2));
    sc.pairs.resize(static_cast<size_t>(columns) * 8);
    uint16_t* pairs = sc.pairs.data();
    int fused = wide ? downPairsWide(top, bottom, c0, c1, down + static_cast<ptrdiff_t>(c0 - base) * 4,
                                     pairs + static_cast<ptrdiff_t>(c0 - base) * 8, w1, w2)
                     : c0;
    int c =
        wide ? downWide(top, bottom, fused, c1, down + static_cast<ptrdiff_t>(fused - base) * 4, w1, w2) : c0;
    for (; c + 4 <= c1; c += 4) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
        auto* at = reinterpret_cast<__m128i*>(down + static_cast<ptrdiff_t>(c - base) * 4);
        _mm_storeu_si128(at, lo);
        _mm_storeu_si128(at + 1, hi);
    }
    for (; c < c1; ++c)
        for (int k = 0; k < 4; ++k)
            down[(c - base) * 4 + k] = static_cast<uint16_t>(((top[c] >> (8 * k)) & 0xFF) * w1 +
                                                             ((bottom[c] >> (8 * k)) & 0xFF) * w2);
    // Across: each column beside its right neighbour, so that one multiply-add weighs a sample.
    // The pairs the mixing pass did not lay: the column left of the picture, and those after it.
    auto lay = [&](int j) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + j * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + j * 8),
                         _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8)));
    };
    for (int j = 0; j < c0 - base; ++j) lay(j);
    int from = fused - base;
    if (wide) from += pairsWide(down + from * 4, pairs + from * 8, columns - 1 - from);
    for (int j = from; j + 1 < columns; ++j) lay(j);
    int32_t x = static_cast<int32_t>(first + ia * step);
    uint32_t* out = dest + ia;
    int count = ib - ia, i = 0;
    if (wide) {
        i = acrossWide<Over>(pairs, base, out, count, x, ux);
        out += i;
    }
    for (; i + 4 <= count; i += 4, out += 4) {
        __m128i s0 = sampleAt(pairs + ((x >> 16) - base) * 8, x);
        x += ux;
        __m128i s1 = sampleAt(pairs + ((x >> 16) - base) * 8, x);
        x += ux;
        __m128i s2 = sampleAt(pairs + ((x >> 16) - base) * 8, x);
        x += ux;
        __m128i s3 = sampleAt(pairs + ((x >> 16) - base) * 8, x);
        x += ux;
        __m128i src = _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3));
        __m128i alpha = _mm_srli_epi32(src, 24);
        auto* d = reinterpret_cast<__m128i*>(out);
        if (!Over || _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(d, src);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) != 0xFFFF) {
            _mm_storeu_si128(d, overFour(src, _mm_loadu_si128(d)));
        }
    }
    for (; i < count; ++i, ++out, x += ux) {
        __m128i s = sampleAt(pairs + ((x >> 16) - base) * 8, x);
        auto src = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(s, s), zero)));
        if (!Over || (src >> 24) == 255)
            *out = src;
        else if (src != 0)
            *out = overOne(src, *out);
    }
}



// Eight rows of eight pixels turned into eight columns: r[k] element j goes to r[j] element k.
__attribute__((target("avx2"))) inline void transpose8(__m256i r[8]) {
    __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]), t1 = _mm256_unpackhi_epi32(r[0], r[1]);
    __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]), t3 = _mm256_unpackhi_epi32(r[2], r[3]);
    __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]), t5 = _mm256_unpackhi_epi32(r[4], r[5]);
    __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]), t7 = _mm256_unpackhi_epi32(r[6], r[7]);
    __m256i u0 = _mm256_unpacklo_epi64(t0, t2), u1 = _mm256_unpackhi_epi64(t0, t2);
    __m256i u2 = _mm256_unpacklo_epi64(t1, t3), u3 = _mm256_unpackhi_epi64(t1, t3);
    __m256i u4 = _mm256_unpacklo_epi64(t4, t6), u5 = _mm256_unpackhi_epi64(t4, t6);
    __m256i u6 = _mm256_unpacklo_epi64(t5, t7), u7 = _mm256_unpackhi_epi64(t5, t7);
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20), r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20), r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31), r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31), r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);
}

// The picture's columns as rows, eight by eight.
__attribute__((target("avx2"))) void transposePicture(const BitmapData& pic, TransposedPicture& t) {
    const int pw = pic.width(), ph = pic.height();
    t.of = pic.data(), t.revision = pic.revision(), t.width = pw, t.height = ph, t.stride = pic.stride();
    t.pixels.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph));
    auto rowOf = [&](int y) {
        return reinterpret_cast<const uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y) * pic.stride());
    };
    uint32_t* out = t.pixels.data();
    int y = 0;
    for (; y + 8 <= ph; y += 8) {
        int x = 0;
        for (; x + 8 <= pw; x += 8) {
            __m256i r[8];
            for (int k = 0; k < 8; ++k) r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rowOf(y + k) + x));
            transpose8(r);
            for (int k = 0; k < 8; ++k)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + static_cast<ptrdiff_t>(x + k) * ph + y), r[k]);
        }
        for (; x < pw; ++x)
            for (int k = 0; k < 8; ++k) out[static_cast<ptrdiff_t>(x) * ph + y + k] = rowOf(y + k)[x];
    }
    for (; y < ph; ++y)
        for (int x = 0; x < pw; ++x) out[static_cast<ptrdiff_t>(x) * ph + y] = rowOf(y)[x];
}

// Eight premultiplied pixels over eight others, as `acrossWide` composites them (pixman's rounding).
__attribute__((target("avx2"))) inline __m256i overEight(__m256i src, __m256i dst) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i na = _mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(src, 24));
    na = _mm256_or_si256(na, _mm256_slli_epi32(na, 16));
    __m256i lo = scaled(_mm256_unpacklo_epi8(dst, zero), _mm256_unpacklo_epi32(na, na));
    __m256i hi = scaled(_mm256_unpackhi_epi8(dst, zero), _mm256_unpackhi_epi32(na, na));
    return _mm256_adds_epu8(src, _mm256_packus_epi16(lo, hi));
}

// Device columns blended as rows (`cols` of them, `pitch` pixels apart, each from the same device
// row on) composited over the surface, whose column 0 of that row is `at`, down `rows` rows, eight
// rows of every eight columns at a time, so that the surface is written along its rows. Clear pixels
// leave the surface as it is: the rows hold clear pixels wherever a column draws nothing. `pitch`
// is a multiple of eight, and the rows are whole eights of pixels long. `room`: the surface's
// columns from `at` on; eight columns that reach past the last of `cols` but not past the surface
// are composited whole, the columns past `cols` being clear.
__attribute__((target("avx2"))) void overFromRows(const uint32_t* rowsIn, int pitch, int cols, uint8_t* at,
                                                  int dstride, int rows, int room) {
    const __m256i opaque = _mm256_set1_epi32(255);
    for (int y = 0; y < rows; y += 8) {
        for (int c = 0; c < cols; c += 8) {
            const int n = std::min(8, cols - c);
            __m256i r[8];
            for (int k = 0; k < 8; ++k)
                r[k] = k < n ? _mm256_loadu_si256(
                                   reinterpret_cast<const __m256i*>(rowsIn + static_cast<ptrdiff_t>(c + k) * pitch + y))
                             : _mm256_setzero_si256();
            transpose8(r);
            const bool inside = c + 8 <= room;
            for (int j = 0; j < 8 && y + j < rows; ++j) {
                __m256i src = r[j];
                if (_mm256_testz_si256(src, src)) continue;
                auto* d = reinterpret_cast<uint32_t*>(at + static_cast<ptrdiff_t>(y + j) * dstride) + c;
                if (inside) {
                    auto* v = reinterpret_cast<__m256i*>(d);
                    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(src, 24), opaque)) == -1)
                        _mm256_storeu_si256(v, src);
                    else
                        _mm256_storeu_si256(v, overEight(src, _mm256_loadu_si256(v)));
                } else {
                    // The surface's last columns: only those there are read and written.
                    alignas(32) uint32_t edge[8] = {};
                    for (int k = 0; k < n; ++k) edge[k] = d[k];
                    auto* v = reinterpret_cast<__m256i*>(edge);
                    _mm256_store_si256(v, overEight(src, _mm256_load_si256(v)));
                    for (int k = 0; k < n; ++k) d[k] = edge[k];
                }
            }
        }
    }
}

// The rows the columns of a turn about the y axis are blended into before they go onto the surface.
thread_local std::vector<uint32_t> columnRows;

}  // namespace

void warpOnto(cairo_surface_t* surface, int ox, int oy, const std::vector<IRect>& clips,
              const BitmapData& pic, const double h[9], TransposedPicture* transposed) {
    double xs[4], ys[4];
    const double corners[4][2] = {{0, 0},
                                  {double(pic.width()), 0},
                                  {0, double(pic.height())},
                                  {double(pic.width()), double(pic.height())}};
    for (int i = 0; i < 4; ++i) {
        double u = corners[i][0], v = corners[i][1];
        double w = h[6] * u + h[7] * v + h[8];
        if (!(w > 1e-9)) return;  // reaches behind the eye: not drawn
        xs[i] = (h[0] * u + h[1] * v + h[2]) / w;
        ys[i] = (h[3] * u + h[4] * v + h[5]) / w;
    }
    Rectangle box{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), 0, 0};
    box.width = *std::max_element(xs, xs + 4) - box.x;
    box.height = *std::max_element(ys, ys + 4) - box.y;
    IRect db = detail::roundOut(box).intersect(
        IRect{ox, oy, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)});
    if (db.empty()) return;
    // Inverse of h by cofactors.
    double det = h[0] * (h[4] * h[8] - h[5] * h[7]) - h[1] * (h[3] * h[8] - h[5] * h[6]) +
                 h[2] * (h[3] * h[7] - h[4] * h[6]);
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
    double inv[9] = {(h[4] * h[8] - h[5] * h[7]) / det, (h[2] * h[7] - h[1] * h[8]) / det,
                     (h[1] * h[5] - h[2] * h[4]) / det, (h[5] * h[6] - h[3] * h[8]) / det,
                     (h[0] * h[8] - h[2] * h[6]) / det, (h[2] * h[3] - h[0] * h[5]) / det,
                     (h[3] * h[7] - h[4] * h[6]) / det, (h[1] * h[6] - h[0] * h[7]) / det,
                     (h[0] * h[4] - h[1] * h[3]) / det};
    cairo_surface_flush(surface);
    uint8_t* dst = cairo_image_surface_get_data(surface);
    int dstride = cairo_image_surface_get_stride(surface);
    int pw = pic.width(), ph = pic.height();
    auto texel = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= pw || y >= ph) return 0;
        return reinterpret_cast<const uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y) * pic.stride())[x];
    };
    // One device pixel from the picture point (u, v): bilinear, then over what is there.
    auto plot = [&](uint32_t & pixel, double u, double v) __attribute__((always_inline)) {
        if (!(u >= -1 && v >= -1 && u < pw && v < ph)) return;
        int x0 = static_cast<int>(u + 1) - 1, y0 = static_cast<int>(v + 1) - 1;
        auto fx = static_cast<uint32_t>((u - x0) * 256), fy = static_cast<uint32_t>((v - y0) * 256);
        uint32_t p00, p10, p01, p11;
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < pw && y0 + 1 < ph) {
            const auto* top =
                reinterpret_cast<const uint32_t*>(pic.data() + static_cast<ptrdiff_t>(y0) * pic.stride()) +
                x0;
            const auto* bottom =
                reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(top) + pic.stride());
            p00 = top[0], p10 = top[1], p01 = bottom[0], p11 = bottom[1];
        } else {
            p00 = texel(x0, y0), p10 = texel(x0 + 1, y0), p01 = texel(x0, y0 + 1),
            p11 = texel(x0 + 1, y0 + 1);
        }
        uint32_t out = lerpPixel(lerpPixel(p00, p10, fx), lerpPixel(p01, p11, fx), fy);
        uint32_t sa = out >> 24;
        if (sa == 0) return;
        pixel = sa == 255 ? out : overPixel(out, pixel);
    };
    IRect area{db.x - ox, db.y - oy, db.w, db.h};
    // When the denominator does not change along a row (turns about the x axis), each row is an
    // affine map of the picture, exactly. A row that stays on one place down the picture (a turn
    // about the x axis alone) is blended by `overScaledRow` where the processor has AVX2, pixman's pixels
    // without pixman's set-up for each row (about 0.4 us, as much as 200 pixels); other rows go to pixman.
    // Other turns keep the per-pixel loop below: pixman's projective path measured several times slower than
    // it, and its affine path for maps that move down the picture along a row (the columns of turns about the
    // y axis) fetches pixel by pixel, no faster than this loop.
    PixmanImagePtr src, dest;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    const bool rowsFormat = format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24;
    if (inv[6] == 0 && rowsFormat) {
        src.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, pw, ph,
                                           reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(pic.data())),
                                           pic.stride()));
        dest.reset(pixman_image_create_bits(format == CAIRO_FORMAT_ARGB32 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                            cairo_image_surface_get_width(surface),
                                            cairo_image_surface_get_height(surface),
                                            reinterpret_cast<uint32_t*>(dst), dstride));
        if (src && dest) {
            pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_NONE);
        } else {
            src.reset(), dest.reset();
        }
    }
    // When the denominator does not change down a column (turns about the y axis), each column's
    // division is done once: the picture point then moves by a constant step down the column.
    struct Column {
        double u, du, v, dv;
        bool on;
    };
    std::vector<Column> columns;
    std::vector<TurnColumn> turns;
    if (inv[6] != 0 && inv[7] == 0) {
        for (const auto& clip : clips) {
            IRect r = area.intersect(clip);
            if (r.empty()) continue;
            columns.resize(static_cast<size_t>(r.w));
            for (int i = 0; i < r.w; ++i) {
                double X = r.x + i + ox + 0.5, w = inv[6] * X + inv[8];
                Column& c = columns[static_cast<size_t>(i)];
                c.on = w != 0;
                if (!c.on) continue;
                double iw = 1 / w;
                c = {(inv[0] * X + inv[2]) * iw - 0.5, inv[1] * iw, (inv[3] * X + inv[5]) * iw - 0.5,
                     inv[4] * iw, true};
            }
            int from = 0;
            if (transposed && wide && inv[1] == 0 && rowsFormat) {
                // Each device column is a row of the transposed problem (the picture's columns as rows,
                // the surface's columns as rows): a turn about the x axis, whose rows are blended as
                // `overScaledRow` blends them, the same sample points and weights to the bit, eight
                // columns at a time into rows of their own, then turned back over the surface. Columns
                // that the row blender does not take (mirrored top to bottom, too far for its fixed
                // point) keep the loops below.
                TransposedPicture& tp = *transposed;
                if (tp.of != pic.data() || tp.revision != pic.revision() || tp.width != pw || tp.height != ph ||
                    tp.stride != pic.stride())
                    transposePicture(pic, tp);
                const PictureRows rows{reinterpret_cast<const uint8_t*>(tp.pixels.data()), ph * 4, ph, pw};
                bool rest = false;
                // Up to 16 columns at a time: their rows stay in the cache while they go onto the surface.
                constexpr int kChunk = 16;
                struct Part {
                    int lo, hi;  // the rows drawn, counted from the clip's first
                    int32_t unit, across, down;
                } parts[kChunk];
                for (int b = 0; b < r.w; b += kChunk) {
                    const int cols = std::min(kChunk, r.w - b);
                    int chunkFrom = r.h, chunkTo = 0;
                    for (int k = 0; k < cols; ++k) {
                        Part& part = parts[k];
                        part.lo = part.hi = 0;
                        Column& c = columns[static_cast<size_t>(b + k)];
                        if (!c.on) continue;
                        // As the rows of a turn about the x axis are set up, with the axes swapped.
                        double Y = r.x + b + k + ox + 0.5, nw = inv[6] * Y + inv[8], iw = 1 / nw;
                        double bu = inv[4] * iw, bv = inv[1] * iw;
                        double au = (inv[4] * (oy + area.y) + inv[3] * Y + inv[5]) * iw,
                               av = (inv[1] * (oy + area.y) + inv[0] * Y + inv[2]) * iw;
                        if (!(std::abs(au) < kFixedLimit && std::abs(av) < kFixedLimit && std::abs(bu) < kFixedLimit &&
                              std::abs(bv) < kFixedLimit)) {
                            rest = true;
                            continue;
                        }
                        int lo = r.y - area.y, hi = r.y + r.h - area.y;
                        spanWithin(au, bu, -0.5, ph + 0.5, lo, hi);
                        spanWithin(av, bv, -0.5, pw + 0.5, lo, hi);
                        pixman_fixed_t unit = pixman_double_to_fixed(bu);
                        if (pixman_double_to_fixed(bv) != 0 || unit <= 0) {
                            rest = true;
                            continue;
                        }
                        c.on = false;  // done here
                        if (hi <= lo) continue;
                        part = {lo - (r.y - area.y), hi - (r.y - area.y), unit, pixman_double_to_fixed(au),
                                pixman_double_to_fixed(av)};
                        chunkFrom = std::min(chunkFrom, part.lo), chunkTo = std::max(chunkTo, part.hi);
                    }
                    if (chunkFrom >= chunkTo) continue;
                    // A cache line more than whole eights: rows a power of two apart would share cache sets.
                    const int pitch = (chunkTo - chunkFrom + 7) / 8 * 8 + 16;
                    columnRows.resize(static_cast<size_t>(pitch) * kChunk);
                    for (int k = 0; k < cols; ++k) {
                        const Part& part = parts[k];
                        uint32_t* into = columnRows.data() + static_cast<ptrdiff_t>(k) * pitch;
                        if (part.hi <= part.lo) {
                            std::fill_n(into, pitch, 0u);
                            continue;
                        }
                        std::fill(into, into + (part.lo - chunkFrom), 0u);
                        scaledRow<false>(rows, into + (part.lo - chunkFrom), part.hi - part.lo,
                                         part.lo + r.y - area.y, part.unit, part.across, part.down);
                        std::fill(into + (part.hi - chunkFrom), into + pitch, 0u);
                    }
                    overFromRows(columnRows.data(), pitch, cols,
                                 dst + static_cast<ptrdiff_t>(r.y + chunkFrom) * dstride +
                                     static_cast<ptrdiff_t>(r.x + b) * 4,
                                 dstride, chunkTo - chunkFrom, cairo_image_surface_get_width(surface) - (r.x + b));
                }
                if (!rest) from = r.w;
            }
            if (from < r.w && wide && inv[1] == 0) {
                // The place across the picture is the column's own: eight columns at a time.
                // Whole eights: the columns past the last are outside the picture.
                turns.assign(static_cast<size_t>((r.w + 7) / 8 * 8), TurnColumn{0, 0, 0, 0, false});
                for (int i = 0; i < r.w; ++i) {
                    const Column& c = columns[static_cast<size_t>(i)];
                    TurnColumn& t = turns[static_cast<size_t>(i)];
                    double u = c.u + c.du * 0;
                    t = {c.v, c.dv, 0, 0, c.on && u >= -1 && u < pw};
                    if (!t.inside) continue;
                    t.x0 = static_cast<int>(u + 1) - 1;
                    t.fx = static_cast<uint32_t>((u - t.x0) * 256);
                }
                from = turnColumnsWide(
                    pic, dst + static_cast<ptrdiff_t>(r.y) * dstride + static_cast<ptrdiff_t>(r.x) * 4,
                    dstride, turns.data(), r.w, r.y, r.h, oy);
            }
            for (int y = r.y; y < r.y + r.h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstride) + r.x;
                double Y = y + oy + 0.5;
                for (int i = from; i < r.w; ++i) {
                    const Column& c = columns[static_cast<size_t>(i)];
                    if (c.on) plot(row[i], c.u + c.du * Y, c.v + c.dv * Y);
                }
            }
            cairo_surface_mark_dirty_rectangle(surface, r.x, r.y, r.w, r.h);
        }
        return;
    }
    for (const auto& clip : clips) {
        IRect r = area.intersect(clip);
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstride);
            double Y = y + oy + 0.5, X = r.x + ox + 0.5;
            double nu = inv[0] * X + inv[1] * Y + inv[2], nv = inv[3] * X + inv[4] * Y + inv[5],
                   nw = inv[6] * X + inv[7] * Y + inv[8];
            if (inv[6] == 0) {
                if (nw == 0) continue;
                double iw = 1 / nw;
                if (src) {
                    // The picture point of surface column x is (au + bu (x - area.x + 0.5), ...): counted
                    // from the area's edge, whatever the clip, and small, so 16.16 fixed point keeps it.
                    double bu = inv[0] * iw, bv = inv[3] * iw;
                    double au = (inv[0] * (ox + area.x) + inv[1] * Y + inv[2]) * iw,
                           av = (inv[3] * (ox + area.x) + inv[4] * Y + inv[5]) * iw;
                    if (std::abs(au) < kFixedLimit && std::abs(av) < kFixedLimit &&
                        std::abs(bu) < kFixedLimit && std::abs(bv) < kFixedLimit) {
                        int lo = r.x - area.x, hi = r.x + r.w - area.x;
                        spanWithin(au, bu, -0.5, pw + 0.5, lo, hi);
                        spanWithin(av, bv, -0.5, ph + 0.5, lo, hi);
                        if (hi <= lo) continue;
                        pixman_transform_t t{};
                        t.matrix[0][0] = pixman_double_to_fixed(bu);
                        t.matrix[0][2] = pixman_double_to_fixed(au);
                        t.matrix[1][0] = pixman_double_to_fixed(bv);
                        t.matrix[1][2] = pixman_double_to_fixed(av);
                        t.matrix[2][2] = pixman_fixed_1;
                        if (wide && t.matrix[1][0] == 0 && t.matrix[0][0] > 0) {
                            // The row reads one place down the picture: blended here (four pixels
                            // at a time it measured slower than pixman, so only eight at a time).
                            overScaledRow(pic, row + area.x + lo, hi - lo, lo, t.matrix[0][0], t.matrix[0][2],
                                          t.matrix[1][2]);
                            continue;
                        }
                        pixman_image_set_transform(src.get(), &t);
                        pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, dest.get(), lo, 0, 0, 0,
                                                 area.x + lo, y, hi - lo, 1);
                        continue;
                    }
                }
                double u = nu * iw - 0.5, v = nv * iw - 0.5, du = inv[0] * iw, dv = inv[3] * iw;
                for (int x = r.x; x < r.x + r.w; ++x, u += du, v += dv) plot(row[x], u, v);
            } else {
                for (int x = r.x; x < r.x + r.w; ++x, nu += inv[0], nv += inv[3], nw += inv[6]) {
                    if (nw == 0) continue;
                    double iw = 1 / nw;
                    plot(row[x], nu * iw - 0.5, nv * iw - 0.5);
                }
            }
        }
        if (!r.empty()) cairo_surface_mark_dirty_rectangle(surface, r.x, r.y, r.w, r.h);
    }
}

void useWideLoops(bool on) { wide = on && __builtin_cpu_supports("avx2"); }

void overScaledRow(const BitmapData& pic, uint32_t* dest, int n, int srcX, int32_t unitX, int32_t offsetX,
                   int32_t offsetY) {
    scaledRow<true>(PictureRows{pic.data(), pic.stride(), pic.width(), pic.height()}, dest, n, srcX, unitX, offsetX,
                    offsetY);
}

}  // namespace rt::detail
