// A backend without a window: a screen buffer in memory, and input injected by tests and scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rt/backend/Backend.h"

namespace rt {

/// The screen is a pixel buffer of the given size; each present draws the frame into it through the
/// stage-to-screen transform. Tests read pixels and save the screen as PNG.
///   rt::HeadlessBackend backend(600, 1024);
///   backend.click(300, 500);            // queued: move, press, release
///   app.step(40);                       // the click is handled, the frame presented
///   EXPECT_EQ(backend.pixel(300, 500), 0xFFFF0000u);
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int width, int height);
    std::string name() const override { return "headless"; }
    void present(const BitmapData& frame, const std::vector<Rectangle>& changed,
                 const Matrix& stageToScreen) override;
    /// Real clock only: sleeps (tests use the manual clock and never wait).
    void waitEvents(double ms) override;
    void setCursor(MouseCursor cursor) override { cursor_ = cursor; }
    void setTitle(const std::string& title) override { title_ = title; }
    void setKeepAwake(bool awake) override { keepAwake_ = awake; }
    bool keepAwake() const { return keepAwake_; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

    /// Screen pixel as 0xAARRGGBB (not premultiplied); 0 outside.
    uint32_t pixel(int x, int y) const;
    bool savePNG(const std::string& path) const;
    int presentCount() const { return presents_; }
    MouseCursor cursor() const { return cursor_; }
    const std::string& title() const { return title_; }

    // Injections, in screen pixels.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    void click(double x, double y);
    void wheel(double x, double y, int delta);
    /// Key press; a key that types a character also queues that text.
    void keyDown(int keyCode, int charCode = -1);
    void keyUp(int keyCode);
    /// Press and release.
    void key(int keyCode, int charCode = -1);
    void typeText(const std::string& utf8);
    void setWindowFocus(bool focused);
    /// Resizes the screen and reports it like a window resize.
    void resize(int width, int height);

    /// The character a key types without modifiers (letters lower case), or 0.
    static int charCodeFor(int keyCode);

private:
    int width_, height_, stride_;
    std::vector<uint8_t> pixels_;
    int presents_ = 0;
    MouseCursor cursor_ = MouseCursor::Arrow;
    std::string title_;
    bool keepAwake_ = false;
};

}  // namespace rt
