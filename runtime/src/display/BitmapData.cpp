// Pixels held premultiplied for Cairo; decoding with gdk-pixbuf, encoding with Cairo.
#include "rt/storage/Files.h"
#include "rt/display/BitmapData.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <memory>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include <fstream>
#include <sstream>

#include "CairoPixels.h"
#include "core/MappedPool.h"
#include "rt/display/BitmapFilter.h"
#include "rt/display/DisplayObject.h"
#include "rt/core/Log.h"
#include "rt/display/Renderer.h"

namespace rt {
namespace {

// The runtime's own limits on a picture's side and area.
constexpr int kMaxSide = 8191;
constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

uint32_t* row(uint8_t* base, int stride, int y) {
    return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * stride);
}
const uint32_t* row(const uint8_t* base, int stride, int y) {
    return reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(y) * stride);
}

// Whether every pixel of a row is opaque; two pixels a step, so that whole screens are checked at
// memory speed.
bool opaqueRow(const uint32_t* s, int n) {
    uint64_t a0 = ~uint64_t{0}, a1 = a0;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        uint64_t p, q;
        std::memcpy(&p, s + x, 8);
        std::memcpy(&q, s + x + 2, 8);
        a0 &= p, a1 &= q;
    }
    uint64_t a = a0 & a1;
    uint32_t r = static_cast<uint32_t>(a) & static_cast<uint32_t>(a >> 32);
    for (; x < n; ++x) r &= s[x];
    return (r >> 24) == 255;
}

void fillPixels(uint32_t* d, int n, uint32_t p) {
    uint64_t pp = (uint64_t{p} << 32) | p;
    int x = 0;
    for (; x + 2 <= n; x += 2) std::memcpy(d + x, &pp, 8);
    if (x < n) d[x] = p;
}

// Source-over of premultiplied pixels.
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    uint32_t k = 255 - sa;
    auto mul = [k](uint32_t v) { return (v * k + 127) / 255; };
    uint32_t a = sa + mul(d >> 24);
    uint32_t r = ((s >> 16) & 0xFF) + mul((d >> 16) & 0xFF);
    uint32_t g = ((s >> 8) & 0xFF) + mul((d >> 8) & 0xFF);
    uint32_t b = (s & 0xFF) + mul(d & 0xFF);
    return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
           std::min(b, 255u);
}

// The decoder hands back whatever rows arrived, so a cut-off file is caught here: a PNG must reach its
// closing chunk through well-formed chunk lengths, a JPEG must end with its end-of-image marker.
std::string truncatedPicture(std::string_view bytes) {
    static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, 8) == kPngSignature) {
        size_t at = 8;
        while (at + 12 <= bytes.size()) {
            auto byteAt = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
            uint32_t length = (byteAt(at) << 24) | (byteAt(at + 1) << 16) | (byteAt(at + 2) << 8) | byteAt(at + 3);
            std::string_view type = bytes.substr(at + 4, 4);
            if (length > bytes.size() - at - 12) return "truncated PNG: the " + std::string(type) + " chunk is cut off";
            if (type == "IEND") return {};
            at += 12 + static_cast<size_t>(length);
        }
        return "truncated PNG: no end chunk";
    }
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8) {
        // Some writers pad after the marker; look at the last few bytes only.
        std::string_view tail = bytes.substr(bytes.size() > 64 ? bytes.size() - 64 : 0);
        if (tail.find("\xFF\xD9") == std::string_view::npos) return "truncated JPEG: no end-of-image marker";
    }
    return {};
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapPixels = false;  // the sanitizer watches pixels on the heap
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapPixels = false;
#else
constexpr bool kMapPixels = true;
#endif
#else
constexpr bool kMapPixels = true;
#endif
constexpr size_t kMappedFrom = 256 * 1024;
bool mappedPixels(size_t bytes) { return kMapPixels && bytes >= kMappedFrom; }

// The decoders' own large buffers (freed as soon as their pixels are copied out) go back to the
// system too, instead of raising the allocator's threshold and staying in its arenas.
const bool kFixedMappingThreshold = [] {
    if (kMapPixels) mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom));
    return true;
}();

// Mapped pixels freed lately, kept only once frames are drawn (loading alone gives everything back
// at once), and never more than a few screens' worth.
detail::MappedPool& spares() {
    static auto* pool = new detail::MappedPool(16u << 20);  // outlives every picture, those freed at exit included
    return *pool;
}
}  // namespace

namespace {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
constexpr size_t kHugePage = size_t{2} << 20;

// A mapping of `bytes`; one of a huge page or more starts on a huge page's boundary, so that each
// whole huge page inside it can be one. Null when the system has no memory for it.
void* mapAligned(size_t bytes) {
    if (bytes < kHugePage) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t length = (bytes + page - 1) / page * page;
    void* p = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* base = static_cast<char*>(p);
    auto* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1));
    // What lies before and after the aligned buffer goes back (munmap of a whole mapping's part).
    if (start > base) munmap(base, static_cast<size_t>(start - base));
    size_t after = static_cast<size_t>(base + length + kHugePage - (start + length));
    if (after > 0) munmap(start + length, after);
    return start;
}
// For a buffer whose every byte is written straight away (a decoded picture, a fill, a copy),
// before any is: its pages are faulted in all at once, which costs less than faulting them one by
// one and makes nothing resident that would not be. A decoder's buffer (on a worker, where a wait
// for the kernel to find a huge page costs no frame) of a huge page or more takes huge pages where a
// whole one fits: a fraction of the cost again. Smaller ones are not advised: none fits, and two
// neighbouring advised mappings would be joined, so that the kernel could later make one huge page
// across two pictures, which freeing one of them would not give back. Kernels that know neither
// advice leave the pages to fault as before.
void writtenWhole(detail::PixelBuffer& pixels, bool decoded) {
    if (!mappedPixels(pixels.size())) return;
    if (decoded && pixels.size() >= kHugePage) madvise(pixels.data(), pixels.size(), MADV_HUGEPAGE);
    madvise(pixels.data(), pixels.size(), MADV_POPULATE_WRITE);
}
}  // namespace

template <typename T>
T* detail::PixelAllocator<T>::allocate(size_t n) {
    size_t bytes = n * sizeof(T);
    if (!mappedPixels(bytes)) return static_cast<T*>(::operator new(bytes));
    if (void* p = spares().takeExact(bytes)) {
        // Mapped pixels read as zero when fresh; a kept buffer is made so again.
        std::memset(p, 0, bytes);
        return static_cast<T*>(p);
    }
    void* p = mapAligned(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

template <typename T>
void detail::PixelAllocator<T>::deallocate(T* p, size_t n) {
    size_t bytes = n * sizeof(T);
    if (!mappedPixels(bytes)) {
        ::operator delete(p);
        return;
    }
    if (spares().frames() != 0 && spares().keep(p, bytes)) return;
    munmap(p, bytes);
}

namespace {
std::atomic<uint64_t> decodingEndedAt{0};  // the frame a batch of decoding last ended in, plus one
std::atomic<uint64_t> framesTrimmed{0};
}  // namespace

void detail::decodingEnded() { decodingEndedAt = framesTrimmed.load() + 1; }

void detail::trimSparePixels() {
    // Module files' memory kept for the next read ages by the same frames.
    FileBytes::trimKept();
    uint64_t frame = ++framesTrimmed;
    uint64_t ended = decodingEndedAt.load();
#if defined(__GLIBC__)
    // Decoding done two frames ago and none since: its scratch, freed in the workers' arenas, goes
    // back now, once, rather than after each pack of a burst (the next would fault it in again).
    if (ended != 0 && frame >= ended + 2 && decodingEndedAt.compare_exchange_strong(ended, 0)) malloc_trim(0);
#else
    (void)ended;
#endif
    if (kMapPixels) spares().age();
}

template struct detail::PixelAllocator<uint8_t>;

BitmapData::BitmapData(int width, int height, bool transparent, uint32_t fill)
    : width_(0), height_(0), stride_(0), transparent_(transparent) {
    resize(width, height, fill);
}

BitmapData::BitmapData(int width, int height, bool transparent, Unfilled)
    : width_(0), height_(0), stride_(0), transparent_(transparent) {
    allocate(width, height, false, 0);
}

BitmapData::~BitmapData() = default;

void BitmapData::resize(int width, int height, uint32_t fill) { allocate(width, height, true, fill); }

void BitmapData::allocate(int width, int height, bool fill, uint32_t colour) {
    (void)kFixedMappingThreshold;
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (static_cast<int64_t>(width) * height > kMaxPixels) {
        logWarning("display",
                   "picture of " + std::to_string(width) + "x" + std::to_string(height) + " is too large");
        width = height = 0;
    }
    width_ = width;
    height_ = height;
    stride_ = width > 0 ? cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) : 0;
    // A fresh buffer: a clone that shared the old one keeps it.
    size_t bytes = static_cast<size_t>(stride_) * static_cast<size_t>(height);
    uint32_t p = fill ? detail::premultiply(transparent_ ? colour : (colour | 0xFF000000)) : 0;
    // Every byte is written straight away unless the fill is zero (left to fresh pages, which read so).
    pixels_ = std::make_shared<detail::PixelBuffer>(bytes);
    if (!fill || p != 0) writtenWhole(*pixels_, !fill);
    if (fill) {
        // Freshly mapped pages are zero already.
        if (p != 0)
            for (int y = 0; y < height_; ++y) std::fill_n(row(pixels_->data(), stride_, y), width_, p);
        else if (bytes != 0 && !mappedPixels(bytes))
            std::memset(pixels_->data(), 0, bytes);
    }
    touch();
}

std::shared_ptr<BitmapData> BitmapData::decode(std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<BitmapData> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.empty()) return fail("no picture data");
    if (std::string cut = truncatedPicture(bytes); !cut.empty()) return fail(cut);
    // The format is told from its first bytes, which spares the loader guessing among all it knows.
    const char* format = nullptr;
    if (bytes.starts_with("\x89PNG"))
        format = "png";
    else if (bytes.starts_with("\xFF\xD8\xFF"))
        format = "jpeg";
    else if (bytes.starts_with("GIF8"))
        format = "gif";
    GdkPixbufLoader* loader = format ? gdk_pixbuf_loader_new_with_type(format, nullptr) : nullptr;
    if (!loader) loader = gdk_pixbuf_loader_new();
    // The declared size is judged before any pixel memory is taken: a zero size makes the decoder stop.
    struct Declared {
        int width = 0, height = 0;
        bool tooLarge = false;
        std::shared_ptr<BitmapData> out;
    } declared;
    auto onSize = +[](GdkPixbufLoader* l, gint w, gint h, gpointer data) {
        auto* d = static_cast<Declared*>(data);
        d->width = w;
        d->height = h;
        if (w > kMaxSide || h > kMaxSide || static_cast<int64_t>(w) * h > kMaxPixels) {
            d->tooLarge = true;
            gdk_pixbuf_loader_set_size(l, 0, 0);
            return;
        }
        // The picture's own pixels are taken before the decoder's: once the decoder's are freed they
        // leave no hole between pictures, and the next picture's decoding reuses them.
        if (w > 0 && h > 0 && !d->out) d->out.reset(new BitmapData(w, h, true, Unfilled{}));
    };
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSize), &declared);
    // The decoder keeps whatever rows came: a PNG whose data stops early (every chunk whole) is
    // caught by the rows it reported.
    struct Rows {
        int reached = 0;
    } rows;
    auto onRows = +[](GdkPixbufLoader*, gint, gint y, gint, gint h, gpointer data) {
        auto* r = static_cast<Rows*>(data);
        r->reached = std::max(r->reached, y + h);
    };
    g_signal_connect(loader, "area-updated", G_CALLBACK(onRows), &rows);
    bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    GError* err = nullptr;
    bool ok =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &err);
    // Closing is needed even after a failed write; its error is the interesting one only when writing went
    // well.
    GError* closeErr = nullptr;
    bool closed = gdk_pixbuf_loader_close(loader, &closeErr);
    std::string why;
    if (!ok || !closed) why = err ? err->message : closeErr ? closeErr->message : "undecodable picture";
    if (err) g_error_free(err);
    if (closeErr) g_error_free(closeErr);
    if (declared.tooLarge) {
        g_object_unref(loader);
        std::string size = std::to_string(declared.width) + "x" + std::to_string(declared.height);
        logWarning("display", "refused a picture declaring " + size + ": over the size limits");
        return fail("picture of " + size + " is too large");
    }
    GdkPixbuf* pix = (ok && closed) ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (!pix) {
        g_object_unref(loader);
        return fail(why.empty() ? "undecodable picture" : why);
    }
    int w = gdk_pixbuf_get_width(pix), h = gdk_pixbuf_get_height(pix);
    if (png && rows.reached < h) {
        g_object_unref(loader);
        return fail("truncated PNG: its data ends after " + std::to_string(rows.reached) + " of " +
                    std::to_string(h) + " rows");
    }
    int channels = gdk_pixbuf_get_n_channels(pix), rs = gdk_pixbuf_get_rowstride(pix);
    bool alpha = gdk_pixbuf_get_has_alpha(pix);
    if (gdk_pixbuf_get_bits_per_sample(pix) != 8 || channels < 3 || w > kMaxSide || h > kMaxSide ||
        static_cast<int64_t>(w) * h > kMaxPixels) {
        g_object_unref(loader);
        return fail("unsupported picture layout or size");
    }
    // Every pixel is written below: the buffer is not cleared first.
    std::shared_ptr<BitmapData> out = std::move(declared.out);
    if (out && out->width() == w && out->height() == h)
        out->transparent_ = alpha;
    else
        out.reset(new BitmapData(w, h, alpha, Unfilled{}));
    const guchar* src = gdk_pixbuf_read_pixels(pix);
    for (int y = 0; y < h; ++y) {
        const guchar* s = src + static_cast<ptrdiff_t>(y) * rs;
        uint32_t* d = row(out->data(), out->stride_, y);
        for (int x = 0; x < w; ++x, s += channels) {
            uint32_t a = alpha ? s[3] : 255;
            d[x] = detail::premultiply((a << 24) | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2]);
        }
    }
    g_object_unref(loader);
    out->touch();
    return out;
}

std::optional<std::pair<int, int>> BitmapData::declaredSize(std::string_view bytes) {
    static constexpr std::string_view kPngHead("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (bytes.size() >= 24 && bytes.substr(0, 16) == kPngHead) {
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        uint32_t w = u32(16), h = u32(20);
        if (w > INT32_MAX || h > INT32_MAX) return std::nullopt;
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    }
    // A JPEG's size is in its frame header, found by walking the segments before the scan.
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        auto u8 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])); };
        size_t at = 2;
        while (at + 4 <= bytes.size() && u8(at) == 0xFF) {
            unsigned marker = u8(at + 1);
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
                at += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) break;  // the image ends or its scan starts: no frame seen
            size_t length = u8(at + 2) << 8 | u8(at + 3);
            bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (length < 7 || at + 9 > bytes.size()) break;
                int h = static_cast<int>(u8(at + 5) << 8 | u8(at + 6)), w = static_cast<int>(u8(at + 7) << 8 | u8(at + 8));
                if (w == 0 || h == 0) break;  // a height given later in the file: the decoder tells
                return std::make_pair(w, h);
            }
            if (length < 2) break;
            at += 2 + length;
        }
    }
    // Other formats through the decoder, stopped as soon as it knows the size.
    struct Declared {
        int width = -1, height = -1;
    } declared;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    auto onSize = +[](GdkPixbufLoader* l, gint w, gint h, gpointer data) {
        auto* d = static_cast<Declared*>(data);
        d->width = w;
        d->height = h;
        gdk_pixbuf_loader_set_size(l, 0, 0);
    };
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSize), &declared);
    gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (declared.width < 0 || declared.height < 0) return std::nullopt;
    return std::make_pair(declared.width, declared.height);
}

uint64_t BitmapData::memoryFor(int width, int height) {
    // A picture over the limits is refused before its pixels are taken: it costs nothing.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<int64_t>(width) * height > kMaxPixels)
        return 0;
    return static_cast<uint64_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) *
           static_cast<uint64_t>(height);
}

std::shared_ptr<BitmapData> BitmapData::load(const std::string& path, std::string* error) {
    std::string bytes, why;
    if (!readFile(path, bytes, kMaxReadBytes, &why)) {
        if (error) *error = why;
        logWarning("display", "picture not read: " + why);
        return nullptr;
    }
    auto bd = decode(bytes, &why);
    if (!bd) {
        logWarning("display", "picture " + path + " not decoded: " + why);
        if (error) *error = why;
    }
    return bd;
}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return detail::unpremultiply(row(std::as_const(*this).data(), stride_, y)[x]);
}

uint32_t BitmapData::getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(data(), stride_, y)[x] = detail::premultiply(transparent_ ? argb : (argb | 0xFF000000));
    touch();
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t a = getPixel32(x, y) & 0xFF000000;
    setPixel32(x, y, a | (rgb & 0xFFFFFF));
}

bool BitmapData::opaque() const {
    if (!transparent_) return true;
    for (int y = 0; y < height_; ++y)
        if (!opaqueRow(row(data(), stride_, y), width_)) return false;
    return true;
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
    detail::IRect area = detail::roundOut(r).intersect({0, 0, width_, height_});
    uint32_t p = detail::premultiply(transparent_ ? argb : (argb | 0xFF000000));
    if (!area.empty()) {
        uint8_t* base = data();
        for (int y = area.y; y < area.y + area.h; ++y) fillPixels(row(base, stride_, y) + area.x, area.w, p);
    }
    touch();
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest,
                            bool mergeAlpha) {
    detail::IRect sr = detail::roundOut(sourceRect).intersect({0, 0, source.width_, source.height_});
    int dx = static_cast<int>(std::floor(dest.x)) + (sr.x - static_cast<int>(std::floor(sourceRect.x)));
    int dy = static_cast<int>(std::floor(dest.y)) + (sr.y - static_cast<int>(std::floor(sourceRect.y)));
    detail::IRect dr = detail::IRect{dx, dy, sr.w, sr.h}.intersect({0, 0, width_, height_});
    if (dr.empty()) return;
    int sx = sr.x + (dr.x - dx), sy = sr.y + (dr.y - dy);
    // Taken for writing first: a clone sharing the pixels gets its own copy before the source is read.
    uint8_t* base = data();
    const uint8_t* sbase = source.data();
    // Copying within one picture may overlap: work from a copy of the source rows then.
    std::unique_ptr<uint32_t[]> tmp;
    int sstride = source.stride_;
    if (sbase == base) {
        tmp.reset(new uint32_t[static_cast<size_t>(dr.w) * static_cast<size_t>(dr.h)]);
        for (int y = 0; y < dr.h; ++y)
            std::memcpy(&tmp[static_cast<size_t>(y) * dr.w], row(sbase, sstride, sy + y) + sx,
                        static_cast<size_t>(dr.w) * 4);
        sbase = reinterpret_cast<const uint8_t*>(tmp.get());
        sstride = dr.w * 4, sx = 0, sy = 0;
    }
    for (int y = 0; y < dr.h; ++y) {
        uint32_t* d = row(base, stride_, dr.y + y) + dr.x;
        const uint32_t* s = row(sbase, sstride, sy + y) + sx;
        // A row of opaque pixels lands as it is, merged or not (the common case: whole screens).
        if ((!mergeAlpha && transparent_) || opaqueRow(s, dr.w)) {
            std::memcpy(d, s, static_cast<size_t>(dr.w) * 4);
            continue;
        }
        for (int x = 0; x < dr.w; ++x) {
            uint32_t p = mergeAlpha ? over(s[x], d[x]) : s[x];
            // An opaque picture keeps its colours at full alpha.
            if (!transparent_ && (p >> 24) != 255) p = detail::unpremultiply(p) | 0xFF000000;
            d[x] = p;
        }
    }
    touch();
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct,
                      BlendMode* blend, const Rectangle* clip, bool smoothing) {
    if (!blend || *blend == BlendMode::Normal || *blend == BlendMode::Layer) {
        Renderer::drawObject(source, *this, matrix, ct, clip, smoothing);
        return;
    }
    BitmapData layer(width_, height_, true, 0);
    Renderer::drawObject(source, layer, matrix, ct, clip, smoothing);
    draw(layer, {}, nullptr, blend, nullptr, false);
}

void BitmapData::draw(const BitmapData& source, const Matrix& matrix, const ColorTransform* ct,
                      BlendMode* blend, const Rectangle* clip, bool smoothing) {
    if (width_ == 0 || height_ == 0 || source.width_ == 0 || source.height_ == 0) return;
    std::shared_ptr<BitmapData> tinted;
    const BitmapData* src = &source;
    if (ct && !ct->isIdentity()) {
        tinted = source.clone();
        detail::applyColorTransform(tinted->data(), tinted->width_, tinted->height_, tinted->stride_, *ct);
        src = tinted.get();
    }
    BlendMode mode = blend ? *blend : BlendMode::Normal;
    bool plain = matrix.a == 1 && matrix.b == 0 && matrix.c == 0 && matrix.d == 1 &&
                 matrix.tx == std::floor(matrix.tx) && matrix.ty == std::floor(matrix.ty);
    std::shared_ptr<BitmapData> placed;
    int px = 0, py = 0;
    if (mode == BlendMode::Subtract && !plain) {
        // The hand-made modes need the source already in place: draw it transformed into a layer first.
        placed = std::make_shared<BitmapData>(width_, height_, true, 0);
        placed->draw(*src, matrix, nullptr, nullptr, nullptr, smoothing);
        src = placed.get();
    } else if (mode == BlendMode::Subtract) {
        px = static_cast<int>(matrix.tx);
        py = static_cast<int>(matrix.ty);
    }
    auto target = detail::surfaceOf(*this);
    detail::ContextPtr cr(cairo_create(target.get()));
    detail::IRect clipRect{0, 0, width_, height_};
    if (clip) clipRect = clipRect.intersect(detail::roundOut(*clip));
    cairo_rectangle(cr.get(), clipRect.x, clipRect.y, clipRect.w, clipRect.h);
    cairo_clip(cr.get());
    if (mode == BlendMode::Subtract) {
        detail::blendOnto(cr.get(), target.get(), {clipRect}, *src, px, py, mode, 1);
    } else if (mode != BlendMode::Normal && mode != BlendMode::Layer && plain) {
        detail::blendOnto(cr.get(), target.get(), {clipRect}, *src, static_cast<int>(matrix.tx),
                          static_cast<int>(matrix.ty), mode, 1);
    } else {
        auto s = detail::sourceOf(*src);
        cairo_matrix_t m = detail::toCairo(matrix);
        cairo_set_matrix(cr.get(), &m);
        cairo_set_source_surface(cr.get(), s.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()),
                                 smoothing ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
        if (mode != BlendMode::Normal && mode != BlendMode::Layer) {
            // Other modes through a transform: place the picture first, then blend it.
            BitmapData layer(width_, height_, true, 0);
            layer.draw(*src, matrix, nullptr, nullptr, nullptr, smoothing);
            cairo_identity_matrix(cr.get());
            detail::blendOnto(cr.get(), target.get(), {clipRect}, layer, 0, 0, mode, 1);
        } else {
            cairo_rectangle(cr.get(), 0, 0, src->width_, src->height_);
            cairo_fill(cr.get());
        }
    }
    cr.reset();
    cairo_surface_flush(target.get());
    if (!transparent_) {
        uint8_t* base = data();
        for (int y = 0; y < height_; ++y) {
            uint32_t* d = row(base, stride_, y);
            if (opaqueRow(d, width_)) continue;
            for (int x = 0; x < width_; ++x)
                if ((d[x] >> 24) != 255) d[x] = detail::unpremultiply(d[x]) | 0xFF000000;
        }
    }
    touch();
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    detail::IRect area = detail::roundOut(r).intersect({0, 0, width_, height_});
    if (area.empty()) return;
    ColorTransform use = ct;
    if (!transparent_) use.alphaMultiplier = 1, use.alphaOffset = 0;
    detail::applyColorTransform(data() + static_cast<ptrdiff_t>(area.y) * stride_ + area.x * 4,
                                area.w, area.h, stride_, use);
    touch();
}

void BitmapData::applyFilter(const BitmapData& source, const Rectangle& sourceRect, Point dest,
                             const BitmapFilter& filter) {
    detail::IRect sr = detail::roundOut(sourceRect).intersect({0, 0, source.width_, source.height_});
    if (sr.empty()) return;
    BitmapData in(sr.w, sr.h, true, 0), out(sr.w, sr.h, true, 0);
    in.copyPixels(source, {double(sr.x), double(sr.y), double(sr.w), double(sr.h)}, {0, 0});
    filter.apply(in, out);
    copyPixels(out, out.rect(), dest, false);
}

Rectangle BitmapData::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) const {
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* r = row(std::as_const(*this).data(), stride_, y);
        for (int x = 0; x < width_; ++x) {
            uint32_t p = detail::unpremultiply(r[x]);
            if (((p & mask) == (color & mask)) != findColor) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {};
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto c = std::make_shared<BitmapData>(0, 0, transparent_, 0);
    c->width_ = width_;
    c->height_ = height_;
    c->stride_ = stride_;
    c->pixels_ = pixels_;
    c->touch();
    return c;
}

std::shared_ptr<BitmapData> BitmapData::opaqueClone() const {
    if (!opaque()) return nullptr;
    auto c = clone();
    c->transparent_ = false;
    return c;
}

uint8_t* BitmapData::data() {
    // The one way to the pixels for writing: shared pixels are copied first, so a clone never
    // changes under its siblings.
    if (pixels_.use_count() > 1) {
        // Made unfilled and copied whole: the vector's own copy goes through the allocator a byte at a time.
        auto own = std::make_shared<detail::PixelBuffer>(pixels_->size());
        writtenWhole(*own, false);
        if (!own->empty()) std::memcpy(own->data(), pixels_->data(), own->size());
        pixels_ = std::move(own);
    }
    return pixels_->data();
}

bool BitmapData::encodePNG(std::string& out) const {
    out.clear();
    if (width_ == 0 || height_ == 0) return false;
    auto s = detail::sourceOf(*this);
    return cairo_surface_write_to_png_stream(s.get(), appendBytes, &out) == CAIRO_STATUS_SUCCESS;
}

bool BitmapData::savePNG(const std::string& path) const {
    std::string bytes;
    if (!encodePNG(bytes)) {
        logWarning("display", "picture not encoded for " + path);
        return false;
    }
    // The store's atomic write: a fresh temporary beside the target, never a fixed name a link could stand
    // in.
    std::string error;
    if (!writeFileAtomic(path, bytes, &error)) {
        logWarning("display", "cannot write " + path + ": " + error);
        return false;
    }
    return true;
}

namespace {
std::atomic<uint64_t> pictureChanges{1};
thread_local int uncountedDepth = 0;
}  // namespace

void BitmapData::noteChange() {
    if (uncountedDepth == 0) pictureChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t BitmapData::latestChange() { return pictureChanges.load(std::memory_order_relaxed); }

BitmapData::Uncounted::Uncounted() { ++uncountedDepth; }
BitmapData::Uncounted::~Uncounted() { --uncountedDepth; }

}  // namespace rt
