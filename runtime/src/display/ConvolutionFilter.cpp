// Kernel convolution over straight RGBA, with edge pixels repeated or a fixed outside colour.
#include "rt/display/ConvolutionFilter.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CairoPixels.h"

namespace rt {

namespace {
// A channel from its weighed sum: rounded half away from zero (as lround), kept to 0..255.
uint32_t channelOf(double v) {
    long r;
    if (std::abs(v) < 1e15) {
        // v less its whole part is exact, so the halves are seen as lround sees them.
        auto t = static_cast<long>(v);
        double f = v - static_cast<double>(t);
        r = t + (f >= 0.5 ? 1 : f <= -0.5 ? -1 : 0);
    } else {
        r = std::lround(v);
    }
    return static_cast<uint32_t>(std::clamp(r, 0L, 255L));
}
struct Tap {
    int dx, dy;
    double weight;
};

// Asked while the library's statics are made, before the processor's features may have been read.
bool wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// A pixel's four channels summed over the taps at once, each lane adding the taps in the matrix's
// order as the one-channel sum does (no fused multiply-adds), so the sums are the same numbers.
template <class At>
__attribute__((target("avx2"))) void convolveRowWide(int y, int w, bool rowInside, int inside0, int inside1,
                                                     const uint32_t* here, const std::vector<Tap>& taps, At&& at,
                                                     double div, double bias, bool preserveAlpha, uint32_t* out) {
    const __m256d vdiv = _mm256_set1_pd(div), vbias = _mm256_set1_pd(bias);
    const __m256d vlarge = _mm256_set1_pd(1e15), vone = _mm256_set1_pd(1);
    for (int x = 0; x < w; ++x) {
        bool inside = rowInside && x >= inside0 && x < inside1;
        __m256d s = _mm256_setzero_pd();
        for (const Tap& t : taps) {
            uint32_t p = inside ? here[t.dy * w + x + t.dx] : at(x + t.dx, y + t.dy);
            __m256d v = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(p))));
            s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(t.weight), v));
        }
        __m256d q = _mm256_add_pd(_mm256_div_pd(s, vdiv), vbias);
        uint32_t r;
        if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), q), vlarge, _CMP_LT_OQ)) == 0xF) {
            // Rounded as channelOf rounds, four at a time.
            __m256d t = _mm256_round_pd(q, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC), f = _mm256_sub_pd(q, t);
            t = _mm256_add_pd(t, _mm256_and_pd(_mm256_cmp_pd(f, _mm256_set1_pd(0.5), _CMP_GE_OQ), vone));
            t = _mm256_sub_pd(t, _mm256_and_pd(_mm256_cmp_pd(f, _mm256_set1_pd(-0.5), _CMP_LE_OQ), vone));
            t = _mm256_min_pd(_mm256_max_pd(t, _mm256_setzero_pd()), _mm256_set1_pd(255));
            __m128i c = _mm256_cvttpd_epi32(t);
            r = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(c, c), c)));
        } else {
            alignas(32) double v[4];
            _mm256_store_pd(v, q);
            r = channelOf(v[0]) | channelOf(v[1]) << 8 | channelOf(v[2]) << 16 | channelOf(v[3]) << 24;
        }
        if (preserveAlpha) r = (r & 0xFFFFFFu) | (here[x] & 0xFF000000u);
        out[x] = detail::premultiply(r);
    }
}
}  // namespace

void ConvolutionFilter::useWideLoops(bool on) { wide = on && __builtin_cpu_supports("avx2"); }

void ConvolutionFilter::apply(const BitmapData& source, BitmapData& dest) const {
    int w = std::min(source.width(), dest.width()), h = std::min(source.height(), dest.height());
    if (w == 0 || h == 0) return;
    int mx = std::max(0, matrixX), my = std::max(0, matrixY);
    double div = (divisor == 0 || !std::isfinite(divisor)) ? 1 : divisor;
    uint32_t outside =
        ((static_cast<uint32_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5)) << 24) | (color & 0xFFFFFF);
    std::vector<uint32_t> straight(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            straight[static_cast<size_t>(y) * w + x] =
                detail::unpremultiply(reinterpret_cast<const uint32_t*>(
                    source.data() + static_cast<ptrdiff_t>(y) * source.stride())[x]);
    auto at = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            if (!clamp) return outside;
            x = std::clamp(x, 0, w - 1);
            y = std::clamp(y, 0, h - 1);
        }
        return straight[static_cast<size_t>(y) * w + x];
    };
    int cx = mx / 2, cy = my / 2;
    // The taps that weigh anything, in the matrix's order (each channel's sum adds them in that order).
    std::vector<Tap> taps;
    for (int j = 0; j < my; ++j)
        for (int i = 0; i < mx; ++i) {
            size_t k = static_cast<size_t>(j) * mx + i;
            double wgt = k < matrix.size() ? matrix[k] : 0;
            if (wgt != 0) taps.push_back({i - cx, j - cy, wgt});
        }
    // Where every tap lies inside the picture, no edge rule applies.
    int insideX0 = cx, insideX1 = w - (mx - 1 - cx), insideY0 = cy, insideY1 = h - (my - 1 - cy);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dest.data() + static_cast<ptrdiff_t>(y) * dest.stride());
        bool rowInside = y >= insideY0 && y < insideY1;
        const uint32_t* here = straight.data() + static_cast<size_t>(y) * w;
        if (wide) {
            convolveRowWide(y, w, rowInside, insideX0, insideX1, here, taps, at, div, bias, preserveAlpha, out);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            bool inside = rowInside && x >= insideX0 && x < insideX1;
            for (const Tap& t : taps) {
                uint32_t p = inside ? here[t.dy * w + x + t.dx] : at(x + t.dx, y + t.dy);
                s0 += t.weight * (p & 0xFF);
                s1 += t.weight * ((p >> 8) & 0xFF);
                s2 += t.weight * ((p >> 16) & 0xFF);
                s3 += t.weight * (p >> 24);
            }
            uint32_t self = here[x], r = 0;
            double sum[4] = {s0, s1, s2, s3};
            for (int c = 0; c < 4; ++c) {
                uint32_t ch = channelOf(sum[c] / div + bias);
                if (c == 3 && preserveAlpha) ch = self >> 24;
                r |= ch << (c * 8);
            }
            out[x] = detail::premultiply(r);
        }
    }
    dest.touch();
}

}  // namespace rt
