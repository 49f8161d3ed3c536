// Pixels: ARGB, 32 bits per pixel, held premultiplied for Cairo; the pixel API speaks straight ARGB.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "rt/display/Geometry.h"

namespace rt {

class DisplayObject;
class BitmapFilter;
enum class BlendMode;

/// A picture in memory. Shared by many `Bitmap`s; copying pixels is explicit (`clone`), and a clone
/// shares the pixels until one of the two changes them (copy on write).
///   auto pic = rt::BitmapData::decode(pngBytes);
///   auto copy = std::make_shared<rt::BitmapData>(100, 100, true, 0x00000000);
///   copy->copyPixels(*pic, {0, 0, 100, 100}, {0, 0});
namespace detail {
/// Pixel memory: large buffers are mapped on their own, so that freeing a picture gives its memory
/// back to the system at once, and fresh pixels are not written until something fills them.
template <typename T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n);
    void deallocate(T* p, size_t n);
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    bool operator==(const PixelAllocator&) const { return true; }
};
using PixelBuffer = std::vector<uint8_t, PixelAllocator<uint8_t>>;
/// Large pixel buffers freed while frames are drawn are kept a little for the next of their size (a
/// transition's or a filter's picture made every frame then finds its pages already there); the
/// renderer calls this after each frame, and those not taken again within two frames go back (module
/// files' memory kept for the next read, `FileBytes`, too).
void trimSparePixels();
/// Said when a batch of decoding has ended: the decoders' freed scratch is given back to the system
/// two frames later (by trimSparePixels), unless more decoding came meanwhile and said it again.
void decodingEnded();
}  // namespace detail

class BitmapData {
public:
    /// A picture of that size filled with `fill` (0xAARRGGBB; ignored alpha when not transparent).
    BitmapData(int width, int height, bool transparent = true, uint32_t fill = 0xFFFFFFFF);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    /// Decodes PNG, JPEG or GIF bytes (by content, not by name); null and `error` on failure.
    static std::shared_ptr<BitmapData> decode(std::string_view bytes, std::string* error = nullptr);
    static std::shared_ptr<BitmapData> load(const std::string& path, std::string* error = nullptr);
    /// The width and height that PNG, JPEG or GIF bytes declare, read from the header without decoding
    /// (a pack weighs its pictures before taking their memory); nothing when no size can be read.
    static std::optional<std::pair<int, int>> declaredSize(std::string_view bytes);
    /// Bytes that a picture of that size takes in memory (none for one over the size limits, which is
    /// never made).
    static uint64_t memoryFor(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    /// Whether every pixel is at full alpha (always so for a picture that is not transparent).
    bool opaque() const;
    Rectangle rect() const { return {0, 0, static_cast<double>(width_), static_cast<double>(height_)}; }

    uint32_t getPixel32(int x, int y) const;  // 0xAARRGGBB; 0 outside
    uint32_t getPixel(int x, int y) const;    // 0xRRGGBB
    void setPixel32(int x, int y, uint32_t argb);
    void setPixel(int x, int y, uint32_t rgb);
    void fillRect(const Rectangle& r, uint32_t argb);
    /// Copies a region; with mergeAlpha the source is composited over, else it replaces.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest,
                    bool mergeAlpha = false);
    /// Draws a display object (its content and children, leaving out its own transform, colour,
    /// filters and blend) or another picture through a matrix. `smoothing` applies to pictures;
    /// bitmaps inside a display object keep their own setting.
    void draw(const DisplayObject& source, const Matrix& matrix = {}, const ColorTransform* ct = nullptr,
              BlendMode* blend = nullptr, const Rectangle* clip = nullptr, bool smoothing = false);
    void draw(const BitmapData& source, const Matrix& matrix = {}, const ColorTransform* ct = nullptr,
              BlendMode* blend = nullptr, const Rectangle* clip = nullptr, bool smoothing = false);
    void colorTransform(const Rectangle& r, const ColorTransform& ct);
    void applyFilter(const BitmapData& source, const Rectangle& sourceRect, Point dest,
                     const BitmapFilter& filter);
    /// Smallest rectangle whose pixels match (pixel & mask) == color when findColor, or differ when not.
    Rectangle getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor = true) const;
    /// Bounds of the pixels that are not fully transparent.
    Rectangle opaqueBounds() const { return getColorBoundsRect(0xFF000000, 0x00000000, false); }
    std::shared_ptr<BitmapData> clone() const;
    /// A clone that is not transparent, sharing these pixels until either is written, when every
    /// pixel is at full alpha; null otherwise. The same picture, which a renderer need not blend.
    std::shared_ptr<BitmapData> opaqueClone() const;
    bool encodePNG(std::string& out) const;
    bool savePNG(const std::string& path) const;

    /// Raw premultiplied ARGB32 rows for the renderer and backends. The writable form first takes
    /// pixels of its own when a clone shares them; readers use the const form.
    uint8_t* data();
    const uint8_t* data() const { return pixels_->data(); }
    /// Whether the two hold the very same pixels (a clone that neither has written to).
    bool sharesPixelsWith(const BitmapData& other) const { return pixels_ == other.pixels_; }
    int stride() const { return stride_; }
    /// Changes whenever the pixels change (caches compare it).
    uint64_t revision() const { return revision_; }
    void touch() {
        ++revision_;
        noteChange();
    }
    /// Serial of the latest change to any picture's pixels, those made by a drawing's own pictures
    /// aside: while it holds, every picture shows what it showed.
    static uint64_t latestChange();
    /// While one lives, this thread's changes to pictures are not counted in `latestChange` (a
    /// renderer drawing into pictures of its own).
    struct Uncounted {
        Uncounted();
        ~Uncounted();
        Uncounted(const Uncounted&) = delete;
        Uncounted& operator=(const Uncounted&) = delete;
    };
    /// Changes the size; the pixels become `fill` (the renderer sizes its frame this way).
    void resize(int width, int height, uint32_t fill = 0);

private:
    int width_, height_, stride_;
    bool transparent_;
    std::shared_ptr<detail::PixelBuffer> pixels_ = std::make_shared<detail::PixelBuffer>();
    struct Unfilled {};
    // Pixels left as they come, for a decoder that writes every one of them.
    BitmapData(int width, int height, bool transparent, Unfilled);
    void allocate(int width, int height, bool fill, uint32_t colour);
    static void noteChange();
    uint64_t revision_ = 1;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace rt
