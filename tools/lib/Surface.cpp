// Cairo surfaces for the generator, with PNG through Cairo and JPEG through gdk-pixbuf.
#include "Surface.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace contenttools {

// Wraps a Cairo image surface, and the drawing context made from it on demand, as one movable
// owner, and turns its pixels into counts, copies and encoded bytes. Pictures enter blank from a
// size, by adoption, or by decoding PNG bytes; cropping and scaling draw into a new surface
// through that surface's own context and leave the source as it was. Code that reads pixels
// flushes Cairo first, then walks the rows by stride as native-endian 32-bit words with alpha in
// the top byte. Failures to create, decode or encode are thrown as std::runtime_error.
Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    // Cairo reports failure through the status of a returned error surface, not through a null
    // pointer.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture");
}

// Takes over the caller's reference without adding one, so the caller must not destroy the surface
// afterwards.
Surface::Surface(cairo_surface_t* adopted) : surface_(adopted) {}

Surface::~Surface() { release(); }

// The source is left with null pointers, so its destructor frees nothing and each Cairo object
// keeps one owner.
Surface::Surface(Surface&& other) noexcept : surface_(other.surface_), cr_(other.cr_) {
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        release();
        surface_ = other.surface_;
        cr_ = other.cr_;
        other.surface_ = nullptr;
        other.cr_ = nullptr;
    }
    return *this;
}

// Clearing both pointers makes a second call harmless and leaves the object equal to a
// default-made one.
void Surface::release() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

int Surface::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int Surface::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

// The same context comes back on each call, so a transform, source or operator set by one caller
// is still in force for the next.
cairo_t* Surface::context() {
    if (!cr_) cr_ = cairo_create(surface_);
    return cr_;
}

namespace {

struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Cairo wants exactly `length` bytes or an error: with 6 bytes left and 8 asked for, the read
// fails and the position stays put.
cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* cur = static_cast<ReadCursor*>(closure);
    if (cur->at + length > cur->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cur->bytes->data() + cur->at, length);
    cur->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface Surface::fromPng(const std::vector<uint8_t>& bytes) {
    ReadCursor cur{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readChunk, &cur);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // An error surface is released here because no Surface has adopted it yet.
        cairo_surface_destroy(s);
        throw std::runtime_error("not a readable PNG");
    }
    return Surface(s);
}

// The comparison is strict: threshold 0 counts alpha 1 to 255, and 255 counts nothing.
long Surface::countOpaque(int threshold) const {
    if (!surface_) return 0;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    long n = 0;
    for (int y = 0; y < height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width(); ++x)
            if (static_cast<int>(row[x] >> 24) > threshold) ++n;
    }
    return n;
}

Surface Surface::croppedToContent() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The box starts inside out, so the first visible pixel sets all four edges, and x1 still at
    // -1 means that none was found.
    int x0 = width(), y0 = height(), x1 = -1, y1 = -1;
    for (int y = 0; y < height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width(); ++x) {
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return Surface();
    // Both edges are inclusive: content in columns 3 to 7 gives a width of 5, drawn with an offset
    // of -3.
    Surface out(x1 - x0 + 1, y1 - y0 + 1);
    cairo_t* cr = out.context();
    cairo_set_source_surface(cr, surface_, -x0, -y0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return out;
}

Surface Surface::scaled(int w, int h) const {
    Surface out(w, h);
    cairo_t* cr = out.context();
    // The scale must precede the source, which is fixed in the coordinates in force when it is
    // set: 200 pixels to 50 gives a factor of 0.25.
    cairo_scale(cr, static_cast<double>(w) / width(), static_cast<double>(h) / height());
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    return out;
}

std::vector<uint8_t> Surface::pngBytes() const {
    std::vector<uint8_t> out;
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png_stream(surface_, writeChunk, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<uint8_t> Surface::jpegBytes(int quality) const {
    const int w = width(), h = height();
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Premultiplied over white: c + (255 - a).
            const uint32_t p = row[x];
            const int a = p >> 24;
            uint8_t* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // Alpha 128 with premultiplied red 64 gives 64 + 127 = 191; the cap keeps the sum
            // within a byte.
            o[0] = static_cast<uint8_t>(std::min(255, static_cast<int>((p >> 16) & 0xff) + 255 - a));
            o[1] = static_cast<uint8_t>(std::min(255, static_cast<int>((p >> 8) & 0xff) + 255 - a));
            o[2] = static_cast<uint8_t>(std::min(255, static_cast<int>(p & 0xff) + 255 - a));
        }
    }
    // The pixbuf borrows the pixels without copying them, so `rgb` must outlive it; rows are
    // packed at w * 3 bytes with no padding.
    GdkPixbuf* pb =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, w, h, w * 3, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    const std::string q = std::to_string(quality);
    const gboolean ok =
        gdk_pixbuf_save_to_buffer(pb, &buffer, &size, "jpeg", &error, "quality", q.c_str(), nullptr);
    g_object_unref(pb);
    if (!ok) {
        std::string msg = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw std::runtime_error("JPEG encoding failed: " + msg);
    }
    // The encoded bytes are copied out because the buffer belongs to GLib and must go back through
    // g_free.
    std::vector<uint8_t> out(buffer, buffer + size);
    g_free(buffer);
    return out;
}

}  // namespace contenttools
