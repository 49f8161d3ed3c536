// An owned Cairo ARGB picture with the encodings the packs store (PNG, JPEG).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace contenttools {

/// A premultiplied ARGB32 image surface that frees itself.
///   Surface s(64, 64);
///   cairo_t* cr = s.context(); ... ; auto png = s.pngBytes();
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    explicit Surface(cairo_surface_t* adopted);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    static Surface fromPng(const std::vector<uint8_t>& bytes);

    int width() const;
    int height() const;
    cairo_surface_t* raw() const { return surface_; }
    /// A drawing context on this surface, made and kept until the surface goes.
    cairo_t* context();

    /// Pixels whose alpha is above `threshold`.
    long countOpaque(int threshold = 0) const;
    /// A copy cut to the box of pixels that are not fully transparent; empty Surface when there are none.
    Surface croppedToContent() const;
    /// A copy scaled to the given size with good filtering.
    Surface scaled(int width, int height) const;

    /// PNG without time chunks, so equal pixels give equal bytes.
    std::vector<uint8_t> pngBytes() const;
    /// Baseline JPEG over a white ground (JPEG has no alpha).
    std::vector<uint8_t> jpegBytes(int quality = 90) const;

private:
    void release();
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace contenttools
