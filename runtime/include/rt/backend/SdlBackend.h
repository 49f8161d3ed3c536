// The window backend on SDL2: one resizable window, the frame scaled into it, mouse, keys and focus.
#pragma once

#include <memory>
#include <string>

#include "rt/backend/Backend.h"
#include "rt/backend/NativeWindow.h"

namespace rt {

class SdlWindow;

/// Only the regions that changed are uploaded; a resize reports the new size (the runner passes it
/// to the stage), focus changes become activate/deactivate.
///   auto window = rt::SdlBackend::create("My Game", 600, 1024);
///   if (!window) { /* no display: run headless */ }
class SdlBackend : public Backend {
public:
    /// Null, with a log line, when SDL has no video (no display) or the window cannot be made.
    /// A window larger than the desktop is made smaller, keeping its shape.
    static std::unique_ptr<SdlBackend> create(const std::string& title, int width, int height);
    ~SdlBackend() override;

    std::string name() const override { return "window"; }
    void present(const BitmapData& frame, const std::vector<Rectangle>& changed,
                 const Matrix& stageToScreen) override;
    std::vector<InputEvent> pollEvents() override;
    void waitEvents(double ms) override;
    void setCursor(MouseCursor cursor) override;
    void setTitle(const std::string& title) override;
    void setKeepAwake(bool awake) override;
    int screenWidth() const override;
    int screenHeight() const override;

    /// A further window beside this one (the Application draws its stage and feeds it input): its
    /// events carry its id, and focus moving between the program's own windows is no deactivation.
    std::shared_ptr<SdlWindow> openWindow(const NativeWindow::Options& options);

    /// The runtime key code for an SDL key code (letters upper case, F1 = 112, ...), 0 for none.
    static int keyCodeFor(int sdlKey);

private:
    SdlBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A further SDL window made by `SdlBackend::openWindow`; closing it only hides it.
class SdlWindow : public NativeWindow {
public:
    ~SdlWindow() override;
    unsigned id() const;
    void present(const BitmapData& frame, const Matrix& stageToScreen);
    void activate() override;
    void close() override;
    void redraw();

private:
    friend class SdlBackend;
    explicit SdlWindow(const Options& options);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
