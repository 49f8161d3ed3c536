/*
 * Paints, masks and clears by running pixman or plain loops right on a Cairo image surface's
 * pixels. The drawing methods take the pixman view from `image`, which is made on first use and
 * kept, flush Cairo so that its pending drawing lands first, go through the clip rectangles one by
 * one, and report the box they covered through `touched`. `over` and `copy` differ in operator and
 * mask and meet in `composite`. A caller that writes by hand gets the address from `pixels` and
 * has to report with `wrote` afterwards.
 */
#include "DirectPaint.h"

#include <cstring>
#include <memory>

namespace rt::detail {

namespace {

struct PixmanImageDeleter {
    void operator()(pixman_image_t* i) const { pixman_image_unref(i); }
};
using PixmanImagePtr = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// The picture's pixels as pixman reads them: opaque pictures as having no alpha, as `sourceOf` gives
// them to Cairo.
PixmanImagePtr sourceImage(const BitmapData& bd) {
    // The const is cast away because pixman takes a writable pointer; the image is used only as a
    // composite's source. It borrows the pixels, so `bd` must outlive it.
    return PixmanImagePtr(pixman_image_create_bits(bd.transparent() ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                                   bd.width(), bd.height(),
                                                   reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(bd.data())),
                                                   bd.stride()));
}

}  // namespace

// Drops the two pixman references held here; the surface and the clip list are borrowed and stay
// the caller's.
DirectTarget::~DirectTarget() {
    if (fade_) pixman_image_unref(fade_);
    if (image_) pixman_image_unref(image_);
}

pixman_image_t* DirectTarget::image() {
    if (!image_) {
        // Flushed before the data pointer is taken, as Cairo asks of code that touches a surface's
        // pixels directly.
        cairo_surface_flush(surface_);
        image_ = pixman_image_create_bits(
            cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_RGB24 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
            cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_),
            reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_)),
            cairo_image_surface_get_stride(surface_));
    }
    return image_;
}

void DirectTarget::touched(const IRect& r) {
    if (!r.empty()) cairo_surface_mark_dirty_rectangle(surface_, r.x, r.y, r.w, r.h);
}

void DirectTarget::over(const BitmapData& src, int x, int y, double alpha, const IRect& limit) {
    if (src.width() == 0 || src.height() == 0) return;
    // Cairo turns an opacity into a 16-bit short (rounded), of which pixman's solid mask keeps the
    // high byte: under 1/255 nothing changes, from 255/256 on it is no mask at all.
    uint32_t level = alpha >= 1 ? 65535 : alpha > 0 ? static_cast<uint32_t>(alpha * 65535 + 0.5) : 0;
    // For example, alpha 0.5 gives level 32768, or 0x8000, whose high byte 0x80 is the opacity
    // pixman applies. A NaN alpha fails both comparisons above, becomes 0 and draws nothing.
    if (level < 0x100) return;
    pixman_image_t* mask = nullptr;
    if (level < 0xFF00) {
        // The solid mask is rebuilt only when the level changes, so a run of paints at one opacity
        // shares it.
        if (!fade_ || fadeShort_ != level) {
            if (fade_) pixman_image_unref(fade_);
            pixman_color_t c{0, 0, 0, static_cast<uint16_t>(level)};
            fade_ = pixman_image_create_solid_fill(&c);
            fadeShort_ = level;
        }
        mask = fade_;
    }
    composite(PIXMAN_OP_OVER, src, mask, x, y, limit);
}

void DirectTarget::copy(const BitmapData& src, int x, int y, const IRect& limit) {
    if (src.width() == 0 || src.height() == 0) return;
    // SRC replaces the pixels, alpha included, so a translucent source pixel would overwrite what
    // lies below instead of blending with it.
    composite(PIXMAN_OP_SRC, src, nullptr, x, y, limit);
}

void DirectTarget::composite(pixman_op_t op, const BitmapData& src, pixman_image_t* mask, int x, int y,
                             const IRect& limit) {
    pixman_image_t* dst = image();
    IRect area = IRect{x, y, src.width(), src.height()}.intersect(limit).intersect(
        {0, 0, pixman_image_get_width(dst), pixman_image_get_height(dst)});
    if (area.empty()) return;
    cairo_surface_flush(surface_);
    auto img = sourceImage(src);
    IRect done;
    // The rectangles must not overlap: with OVER, a pixel lying in two of them would be blended
    // twice.
    for (const auto& c : clips_) {
        IRect r = area.intersect(c);
        if (r.empty()) continue;
        // The source is read from (r.x - x, r.y - y), the clipped corner seen from its own origin.
        // The mask is solid, so its offset can stay 0.
        pixman_image_composite32(op, img.get(), mask, dst, r.x - x, r.y - y, 0, 0, r.x, r.y, r.w, r.h);
        done = done.unite(r);
    }
    touched(done);
}

// Works in two parts for each clip rectangle: pixels that the mask's area doesn't reach are
// zeroed, the others are scaled by the mask's alpha.
void DirectTarget::keepWhere(const BitmapData& mask) {
    pixman_image_t* dst = image();
    cairo_surface_flush(surface_);
    auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    int stride = pixman_image_get_stride(dst);
    IRect all{0, 0, pixman_image_get_width(dst), pixman_image_get_height(dst)};
    IRect inside{0, 0, mask.width(), mask.height()};
    bool alpha = mask.transparent();
    IRect done;
    for (const auto& c : clips_) {
        IRect r = c.intersect(all);
        if (r.empty()) continue;
        IRect in = r.intersect(inside);
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + static_cast<ptrdiff_t>(y) * stride);
            // On a row without mask, `from` and `to` both become the right end, so the first loop
            // below clears the whole row and the second does nothing.
            bool maskRow = !in.empty() && y >= in.y && y < in.y + in.h;
            // Outside the mask nothing is kept.
            int from = maskRow ? in.x : r.x + r.w, to = maskRow ? in.x + in.w : r.x + r.w;
            for (int x = r.x; x < from; ++x) row[x] = 0;
            for (int x = to; x < r.x + r.w; ++x) row[x] = 0;
            // An opaque mask keeps all it covers: a full alpha changes nothing.
            if (!maskRow || !alpha) continue;
            const auto* mrow = reinterpret_cast<const uint32_t*>(mask.data() + static_cast<ptrdiff_t>(y) * mask.stride());
            for (int x = from; x < to; ++x) {
                uint32_t a = mrow[x] >> 24;
                if (a == 255) continue;
                uint32_t p = row[x];
                // Each channel times the mask's alpha, rounded as pixman's DEST_IN rounds it.
                uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
                // Two channels are divided by 255 at once, each in its own 16 bits. A channel of
                // 200 under alpha 128 gives 25600 + 128 = 25728; adding its high byte, 100, makes
                // 25828, and the shift leaves 100.
                rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                // The same for alpha and green, moved down by 8 to make room for the products.
                // Alpha is scaled along with the colours, which keeps the pixel premultiplied.
                uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
                ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                row[x] = rb | (ag << 8);
            }
        }
        done = done.unite(r);
    }
    touched(done);
}

uint32_t* DirectTarget::pixels(ptrdiff_t& pitch) {
    pixman_image_t* dst = image();
    cairo_surface_flush(surface_);
    // pixman counts the stride in bytes; callers step in 32-bit pixels.
    pitch = pixman_image_get_stride(dst) / 4;
    return pixman_image_get_data(dst);
}

void DirectTarget::clear() {
    pixman_image_t* dst = image();
    cairo_surface_flush(surface_);
    auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(dst));
    int stride = pixman_image_get_stride(dst);
    IRect all{0, 0, pixman_image_get_width(dst), pixman_image_get_height(dst)};
    IRect done;
    for (const auto& c : clips_) {
        IRect r = c.intersect(all);
        if (r.empty()) continue;
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memset(bits + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(r.x) * 4, 0,
                        static_cast<size_t>(r.w) * 4);
        // `done` is a bounding box, so it can also span gaps between clip rectangles that were not
        // written.
        done = done.unite(r);
    }
    touched(done);
}

}  // namespace rt::detail
