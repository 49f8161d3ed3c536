#include "graphics/Rippler.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "rt/core/Event.h"
#include "rt/core/Listen.h"
#include "rt/display/DisplacementMapFilter.h"

namespace wrenfold::graphics {

namespace {
// Each cell becomes the weighted sum of its neighbours: the wave spreads outward.
rt::ConvolutionFilter spreadingKernel() {
    return rt::ConvolutionFilter(3, 3, {0.5, 1, 0.5, 1, 0, 1, 0.5, 1, 0.5}, 3, 0, true, true);
}

bool cairoScales = false;

// The sampling last read off Cairo, for the next rippler of the same sizes (every ripple of a screen).
struct Learned {
    int pw = 0, ph = 0, w = 0, h = 0;
    double upScaleX = 0, upScaleY = 0;
    std::vector<std::pair<int, int>> across, down;
};
Learned& learned() {
    static Learned kept;
    return kept;
}

// Read while the library's statics are made, before the processor's features may have been read.
bool wideLoops = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Four pixels' words of two rows mixed down: pixels 0-1 | 2-3, sixteen words.
__attribute__((target("avx2"))) inline __m256i mixFourWide(const uint16_t* a, const uint16_t* b, __m256i wv) {
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    __m256i lo = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(p, q), wv), 14);
    __m256i hi = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(p, q), wv), 14);
    return _mm256_packs_epi32(lo, hi);
}

// Map pixels [0, n) of a row from two rows mixed across (four words a pixel): `weights` holds
// (128 - wy, wy) in each pair of words. Eight at a time; returns where it stopped.
__attribute__((target("avx2"))) int mixDownWide(const uint16_t* a, const uint16_t* b, uint32_t* out, int n,
                                                uint32_t weights) {
    const __m256i wv = _mm256_set1_epi32(static_cast<int>(weights));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i v =
            _mm256_packus_epi16(mixFourWide(a + 4 * x, b + 4 * x, wv),
                                mixFourWide(a + 4 * x + 16, b + 4 * x + 16, wv));  // 0-1 4-5 | 2-3 6-7
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(v, 0xD8));
    }
    return x;
}

// A map row's pixels [0, n) from two rows of blue mixed across, the other channels `rest`: `weights`
// holds (128 - wy, wy) in each pair of words. Sixteen at a time; returns where it stopped.
__attribute__((target("avx2"))) int mixBlueDownWide(const uint16_t* a, const uint16_t* b, uint32_t* out, int n,
                                                    uint32_t weights, uint32_t rest) {
    const __m256i wv = _mm256_set1_epi32(static_cast<int>(weights)), others = _mm256_set1_epi32(static_cast<int>(rest));
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        __m256i lo = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(p, q), wv), 14);  // 0-3 | 8-11
        __m256i hi = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(p, q), wv), 14);  // 4-7 | 12-15
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_permute2x128_si256(lo, hi, 0x20), others));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x + 8),
                            _mm256_or_si256(_mm256_permute2x128_si256(lo, hi, 0x31), others));
    }
    return x;
}

inline uint32_t* rowOf(rt::BitmapData& b, int y) {
    return reinterpret_cast<uint32_t*>(b.data() + static_cast<ptrdiff_t>(y) * b.stride());
}
inline const uint32_t* rowOf(const rt::BitmapData& b, int y) {
    return reinterpret_cast<const uint32_t*>(b.data() + static_cast<ptrdiff_t>(y) * b.stride());
}

// What a channel full in the odd cells (and empty in the even ones) mixes to with weight w of the
// next cell: Cairo's bilinear sum over 7-bit weights, floored.
int oddMix(int odd, int w) { return odd ? 255 * (128 - w) / 128 : 255 * w / 128; }

// The cell and weight a probe channel pair says a sample read: `at` the cell's own number, `mix`
// the odd-cells channel. False when no weight gives that mix.
bool readSample(int at, int mix, int cells, int& weight) {
    if (at + 1 >= cells) return false;
    for (int w = 0; w < 128; ++w)
        if (oddMix(at & 1, w) == mix) {
            weight = w;
            return true;
        }
    return false;
}
}  // namespace

void Rippler::scaleThroughCairo(bool on) { cairoScales = on; }
void Rippler::useWideLoops(bool on) { wideLoops = on && __builtin_cpu_supports("avx2"); }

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
    learnScaling();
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
    if (across_.empty())
        map_->draw(*padded_, rt::Matrix::translation(-1, -1).then(rt::Matrix::scaling(upScaleX_, upScaleY_)),
                   &mapTransform_, nullptr, nullptr, true);
    else
        scaleMap();
    parity_ = second ? 2 : 1;
    // The map is read by the source's filter: the source has to be drawn again.
    if (auto source = source_.lock()) source->invalidate();
}

// The map is the padded wave, tinted, drawn through a scale with Cairo's bilinear filter. A scale
// keeps columns and rows apart, so each map column reads one pair of cells across at one weight
// whatever the row, and each row one pair down: two tables. They are read off Cairo's own drawing of
// two probe pictures through the same transform onto the same map (so its fixed-point rounding of
// the transform is what the tables hold), and kept only when scaling the probes with them gives
// Cairo's pixels exactly.
void Rippler::learnScaling() {
    across_.clear(), down_.clear();
    int pw = padded_->width(), ph = padded_->height(), w = map_->width(), h = map_->height();
    // A cell number must fit a channel; a map smaller than the wave is not an enlargement.
    if (cairoScales || pw > 255 || ph > 255 || upScaleX_ < 1 || upScaleY_ < 1) return;
    Learned& kept = learned();
    if (kept.pw == pw && kept.ph == ph && kept.w == w && kept.h == h && kept.upScaleX == upScaleX_ &&
        kept.upScaleY == upScaleY_) {
        for (auto [at, weight] : kept.across) across_.push_back({at, weight});
        for (auto [at, weight] : kept.down) down_.push_back({at, weight});
        tinted_ = std::make_shared<rt::BitmapData>(pw, ph, false, 0);
        return;
    }
    rt::BitmapData cells(pw, ph, false, 0), rows(pw, ph, false, 0);
    for (int j = 0; j < ph; ++j) {
        uint32_t* c = rowOf(cells, j);
        uint32_t* r = rowOf(rows, j);
        for (int i = 0; i < pw; ++i) {
            c[i] = 0xFF000000u | static_cast<uint32_t>(i) << 16 | ((i & 1) ? 0xFF00u : 0) |
                   static_cast<uint32_t>(j);
            r[i] = 0xFF000000u | ((j & 1) ? 0xFF00u : 0);
        }
    }
    cells.touch(), rows.touch();
    rt::Matrix m = rt::Matrix::translation(-1, -1).then(rt::Matrix::scaling(upScaleX_, upScaleY_));
    // Drawn as the map is (the same transform onto a target of its size), onto pictures with alpha,
    // which spares the opaque picture's pass over its pixels after a draw.
    rt::BitmapData seenCells(w, h, true, 0), seenRows(w, h, true, 0);
    seenCells.draw(cells, m, nullptr, nullptr, nullptr, true);
    seenRows.draw(rows, m, nullptr, nullptr, nullptr, true);
    std::vector<Sample> across(static_cast<size_t>(w)), down(static_cast<size_t>(h));
    const uint32_t* top = rowOf(seenCells, 0);
    for (int x = 0; x < w; ++x) {
        int at = static_cast<int>(top[x] >> 16 & 0xFF);
        across[x].at = at;
        if (!readSample(at, static_cast<int>(top[x] >> 8 & 0xFF), pw, across[x].weight)) return;
    }
    for (int y = 0; y < h; ++y) {
        int at = static_cast<int>(rowOf(seenCells, y)[0] & 0xFF);
        down[y].at = at;
        if (!readSample(at, static_cast<int>(rowOf(seenRows, y)[0] >> 8 & 0xFF), ph, down[y].weight)) return;
    }
    across_ = std::move(across), down_ = std::move(down);
    // The tables must give every probe pixel as Cairo drew it, or Cairo goes on scaling. The map
    // holds the scaled probes meanwhile, and is still again after.
    for (auto [probe, seen] : {std::pair{&cells, &seenCells}, std::pair{&rows, &seenRows}}) {
        if (across_.empty()) break;
        tinted_ = probe->clone();
        scaleMap(false);
        for (int y = 0; y < h; ++y)
            if (std::memcmp(rowOf(static_cast<const rt::BitmapData&>(*map_), y), rowOf(*seen, y),
                            static_cast<size_t>(w) * 4) != 0) {
                across_.clear(), down_.clear();
                break;
            }
    }
    map_->fillRect(map_->rect(), 0xFF7F7F7F);
    tinted_ = std::make_shared<rt::BitmapData>(pw, ph, false, 0);
    if (across_.empty()) return;
    kept = Learned{pw, ph, w, h, upScaleX_, upScaleY_, {}, {}};
    for (const Sample& s : across_) kept.across.emplace_back(s.at, s.weight);
    for (const Sample& s : down_) kept.down.emplace_back(s.at, s.weight);
}

// map(x, y) = ((128 - wy) H(j) + wy H(j + 1)) >> 14 per channel, where H(j) is padded row j mixed
// across, (128 - wx) P(i) + wx P(i + 1): Cairo's bilinear sum, grouped by rows first.
void Rippler::scaleMap(bool tint) {
    int w = map_->width(), h = map_->height();
    if (tint) {
        tinted_->copyPixels(*padded_, padded_->rect(), {0, 0});
        tinted_->colorTransform(tinted_->rect(), mapTransform_);
    }
    // The waves lie in blue: where the other channels are the same all over the tinted wave (they
    // are, but for the probes), each map pixel has them too (a constant mixes to itself) and only its
    // blue is mixed.
    if (wideLoops) {
        const uint32_t* first = rowOf(static_cast<const rt::BitmapData&>(*tinted_), 0);
        uint32_t rest = first[0] & 0xFFFFFF00u;
        bool plain = true;
        for (int j = 0; j < tinted_->height() && plain; ++j) {
            const uint32_t* p = rowOf(static_cast<const rt::BitmapData&>(*tinted_), j);
            for (int i = 0; i < tinted_->width(); ++i) plain = plain && (p[i] & 0xFFFFFF00u) == rest;
        }
        if (plain) {
            scaleBlue(rest);
            map_->touch();
            return;
        }
    }
    size_t words = static_cast<size_t>(w) * 4;
    mixed_.resize(words * 2);
    int held[2] = {-1, -1};  // the padded rows mixed in the two halves of mixed_
    // Padded row j mixed across, in a half other than `keep`'s.
    auto mixedRow = [&](int j, int keep) -> int {
        for (int k = 0; k < 2; ++k)
            if (held[k] == j) return k;
        int k = keep >= 0 ? 1 - keep : (held[0] == j + 1 ? 1 : 0);
        held[k] = j;
        uint16_t* out = mixed_.data() + words * static_cast<size_t>(k);
        const uint32_t* p = rowOf(static_cast<const rt::BitmapData&>(*tinted_), j);
        // The row's cells with their channels in four 16-bit words (blue first): a weight of at most
        // 128 times a channel fits its word, so one multiply weighs all four.
        cells_.resize(static_cast<size_t>(tinted_->width()));
        for (int i = 0; i < tinted_->width(); ++i) {
            uint64_t c = p[i];
            cells_[static_cast<size_t>(i)] =
                (c & 0xFF) | (c >> 8 & 0xFF) << 16 | (c >> 16 & 0xFF) << 32 | (c >> 24 & 0xFF) << 48;
        }
        for (int x = 0; x < w; ++x) {
            const Sample& s = across_[static_cast<size_t>(x)];
            uint64_t f = static_cast<uint64_t>(s.weight), g = 128 - f;
            uint64_t v = cells_[static_cast<size_t>(s.at)] * g + cells_[static_cast<size_t>(s.at) + 1] * f;
            std::memcpy(out + 4 * x, &v, sizeof v);
        }
        return k;
    };
    for (int y = 0; y < h; ++y) {
        const Sample& s = down_[static_cast<size_t>(y)];
        int ka = mixedRow(s.at, -1);
        int kb = mixedRow(s.at + 1, ka);
        const uint16_t* a = mixed_.data() + words * static_cast<size_t>(ka);
        const uint16_t* b = mixed_.data() + words * static_cast<size_t>(kb);
        auto wy = static_cast<uint32_t>(s.weight);
        const __m128i weights = _mm_set1_epi32(static_cast<int>((wy << 16) | (128 - wy)));
        auto* out = rowOf(*map_, y);
        int x = wideLoops ? mixDownWide(a, b, out, w, (wy << 16) | (128 - wy)) : 0;
        auto mix = [&](int at) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(p, q), weights), 14);
            __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(p, q), weights), 14);
            return _mm_packs_epi32(lo, hi);
        };
        for (; x + 4 <= w; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                             _mm_packus_epi16(mix(4 * x), mix(4 * x + 8)));
        for (; x < w; ++x) {
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c) v |= ((128 - wy) * a[4 * x + c] + wy * b[4 * x + c]) >> 14 << (8 * c);
            out[x] = v;
        }
    }
    map_->touch();
}

// scaleMap's sums for blue alone, the map's other channels `rest`.
void Rippler::scaleBlue(uint32_t rest) {
    int w = map_->width(), h = map_->height();
    auto n = static_cast<size_t>(w);
    blue_.resize(n * 2);
    int held[2] = {-1, -1};  // the padded rows mixed in the two halves of blue_
    auto mixedRow = [&](int j, int keep) -> int {
        for (int k = 0; k < 2; ++k)
            if (held[k] == j) return k;
        int k = keep >= 0 ? 1 - keep : (held[0] == j + 1 ? 1 : 0);
        held[k] = j;
        uint16_t* out = blue_.data() + n * static_cast<size_t>(k);
        const uint32_t* p = rowOf(static_cast<const rt::BitmapData&>(*tinted_), j);
        for (int x = 0; x < w; ++x) {
            const Sample& s = across_[static_cast<size_t>(x)];
            auto f = static_cast<uint32_t>(s.weight);
            out[x] = static_cast<uint16_t>((p[s.at] & 0xFF) * (128 - f) + (p[s.at + 1] & 0xFF) * f);
        }
        return k;
    };
    for (int y = 0; y < h; ++y) {
        const Sample& s = down_[static_cast<size_t>(y)];
        int ka = mixedRow(s.at, -1);
        int kb = mixedRow(s.at + 1, ka);
        const uint16_t* a = blue_.data() + n * static_cast<size_t>(ka);
        const uint16_t* b = blue_.data() + n * static_cast<size_t>(kb);
        auto wy = static_cast<uint32_t>(s.weight);
        auto* out = rowOf(*map_, y);
        for (int x = mixBlueDownWide(a, b, out, w, (wy << 16) | (128 - wy), rest); x < w; ++x)
            out[x] = rest | ((128 - wy) * a[x] + wy * b[x]) >> 14;
    }
}

void Rippler::stopListening() {
    if (!listening_) return;
    listening_ = false;
    if (auto source = source_.lock()) rt::unlisten(*source, rt::Event::ENTER_FRAME, this, &Rippler::step);
}

void Rippler::destroy() {
    stopListening();
    buffer1_ = buffer2_ = previous_ = padded_ = map_ = tinted_ = nullptr;
    across_.clear(), down_.clear();
}

}  // namespace wrenfold::graphics
