// Further native windows beside the application's own, each with its own stage (desktop only).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace rt {

class Stage;

/// A window backend that can open more windows installs a factory; without one (headless, or a
/// platform of one window) `create` gives null and `isSupported` is false.
///   if (rt::NativeWindow::isSupported()) {
///       auto w = rt::NativeWindow::create({.title = "Console", .width = 600, .height = 800, .utility =
///       true}); w->stage()->addChild(panel); w->activate();
///   }
class NativeWindow {
public:
    struct Options {
        std::string title;
        int width = 400, height = 300;
        bool resizable = false;
        bool utility = false;  // a tool window: no task-bar entry where the platform has them
    };
    using Factory = std::function<std::shared_ptr<NativeWindow>(const Options&)>;

    static bool isSupported();
    static std::shared_ptr<NativeWindow> create(const Options& options);
    /// Installs the backend's factory (an empty one removes it); returns a token so that only the
    /// installer removes it again.
    static int setFactory(Factory factory);
    static void removeFactory(int token);

    /// A window of its own stage; the backend that made it shows it.
    explicit NativeWindow(const Options& options);
    virtual ~NativeWindow() = default;

    const Options& options() const { return options_; }
    const std::shared_ptr<Stage>& stage() const { return stage_; }
    /// Shows the window and gives it the focus.
    virtual void activate() { active_ = true; }
    bool active() const { return active_; }
    virtual void close() { active_ = false; }

private:
    Options options_;
    std::shared_ptr<Stage> stage_;
    bool active_ = false;
};

}  // namespace rt
