// The windowless backend: an in-memory screen and queued input.
#include "rt/backend/HeadlessBackend.h"

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/display/BitmapData.h"
#include "text/StyledText.h"

namespace rt {

// Draws each presented frame into a plain ARGB32 pixel buffer, which can then be read back pixel
// by pixel or written as a PNG. The input helpers build InputEvents and hand them to inject(), so
// simulated input takes the queue that pollEvents() drains. Width, height, stride and buffer
// belong together: the constructor and resize() set all four, clamp the size to at least 1 and
// start from transparent pixels.
HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    pixels_.assign(static_cast<size_t>(stride_) * height_, 0);
}

void HeadlessBackend::present(const BitmapData& frame, const std::vector<Rectangle>& changed,
                              const Matrix& m) {
    ++presents_;
    cairo_surface_t* dst =
        cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, width_, height_, stride_);
    cairo_surface_t* src =
        cairo_image_surface_create_for_data(const_cast<uint8_t*>(frame.data()), CAIRO_FORMAT_ARGB32,
                                            frame.width(), frame.height(), frame.stride());
    cairo_t* cr = cairo_create(dst);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    // SOURCE replaces the old pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Partial drawing needs a pure translation, where a changed rectangle maps to the screen by
    // adding tx and ty: x 10 with tx 5 is clipped at 15. An empty list means the whole frame.
    bool whole = changed.empty() || !(m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0);
    if (whole) {
        // Letterbox bars stay black.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    } else {
        for (const auto& r : changed) cairo_rectangle(cr, r.x + m.tx, r.y + m.ty, r.width, r.height);
        cairo_clip(cr);
    }
    // The clip above is given in screen coordinates, so the matrix may not be applied before it.
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, src, 0, 0);
    // The filter belongs to the current source pattern, so it has to follow the call that sets the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, frame.width(), frame.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(src);
    cairo_surface_destroy(dst);
}

void HeadlessBackend::waitEvents(double ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(ms * 1000)));
}

uint32_t HeadlessBackend::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t p;
    // Copying the bytes gives the native-endian word that ARGB32 is defined as, without an
    // aliasing cast.
    std::memcpy(&p, pixels_.data() + static_cast<size_t>(y) * stride_ + x * 4, 4);
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    // Undoes the premultiplication with rounding: alpha 128 and a stored 64 give (16320 + 64) /
    // 128 = 128. The cap covers a stored colour larger than its alpha.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

bool HeadlessBackend::savePNG(const std::string& path) const {
    cairo_surface_t* s = cairo_image_surface_create_for_data(const_cast<uint8_t*>(pixels_.data()),
                                                             CAIRO_FORMAT_ARGB32, width_, height_, stride_);
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS)
        logWarning("headless", "could not write " + path + ": " + cairo_status_to_string(st));
    return st == CAIRO_STATUS_SUCCESS;
}

void HeadlessBackend::mouseMove(double x, double y) {
    inject(InputEvent::pointer(InputEvent::Kind::PointerMove, x, y));
}
void HeadlessBackend::mouseDown(double x, double y) {
    // The move comes first, so the pointer is already at the spot when the press is handled.
    mouseMove(x, y);
    inject(InputEvent::pointer(InputEvent::Kind::PointerDown, x, y));
}
void HeadlessBackend::mouseUp(double x, double y) {
    inject(InputEvent::pointer(InputEvent::Kind::PointerUp, x, y));
}
void HeadlessBackend::click(double x, double y) {
    mouseDown(x, y);
    mouseUp(x, y);
}
void HeadlessBackend::wheel(double x, double y, int delta) {
    auto e = InputEvent::pointer(InputEvent::Kind::Wheel, x, y);
    e.delta = delta;
    inject(e);
}

int HeadlessBackend::charCodeFor(int keyCode) {
    if (keyCode >= 'A' && keyCode <= 'Z') return keyCode - 'A' + 'a';
    if ((keyCode >= '0' && keyCode <= '9') || keyCode == Keyboard::SPACE) return keyCode;
    if (keyCode == Keyboard::ENTER || keyCode == Keyboard::BACKSPACE || keyCode == Keyboard::TAB ||
        keyCode == Keyboard::ESCAPE)
        return keyCode;
    return 0;
}

// A negative charCode asks for the key's default. 'A' then gives a KeyDown with 97 followed by the
// text "a", while Enter gives a KeyDown alone because its code is below 0x20.
void HeadlessBackend::keyDown(int keyCode, int charCode) {
    if (charCode < 0) charCode = charCodeFor(keyCode);
    inject(InputEvent::key(InputEvent::Kind::KeyDown, keyCode, charCode));
    // Like a window system: printable keys also deliver their text.
    if (charCode >= 0x20 && charCode != 0x7f) {
        InputEvent t;
        t.kind = InputEvent::Kind::Text;
        char32_t c = static_cast<char32_t>(charCode);
        t.text = u32ToUtf8(std::u32string_view(&c, 1));
        inject(t);
    }
}

void HeadlessBackend::keyUp(int keyCode) {
    inject(InputEvent::key(InputEvent::Kind::KeyUp, keyCode, charCodeFor(keyCode)));
}

void HeadlessBackend::key(int keyCode, int charCode) {
    keyDown(keyCode, charCode);
    keyUp(keyCode);
}

void HeadlessBackend::typeText(const std::string& utf8) {
    InputEvent t;
    t.kind = InputEvent::Kind::Text;
    t.text = utf8;
    inject(t);
}

void HeadlessBackend::setWindowFocus(bool focused) {
    InputEvent e;
    e.kind = focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost;
    inject(e);
}

void HeadlessBackend::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    // The old picture is dropped, and the event below carries the clamped size: resize(0, 50)
    // reports 1 by 50.
    pixels_.assign(static_cast<size_t>(stride_) * height_, 0);
    InputEvent e;
    e.kind = InputEvent::Kind::Resize;
    e.width = width_;
    e.height = height_;
    inject(e);
}

}  // namespace rt
