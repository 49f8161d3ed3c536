// The runner a program's main() uses: options, the runtime, the stage, a window or none, and the loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/input/InputEvent.h"

namespace rt {

class Runtime;
class Stage;
class Backend;
class SdlBackend;
class InputDispatcher;
class Renderer;
class BitmapData;
class FolderLock;

/// Command line: --headless, --frames N (quit after N frames), --storage DIR, --screenshot FILE
/// (the last frame, as PNG), --script FILE (scripted input for tests and checks: lines "click x y"
/// in stage pixels, "wait ms", "key code", "screenshot file", "deactivate" and "activate" (the window
/// losing and getting back the focus); "#" starts a comment).
/// A headless run with a script and no --frames ends one frame after the script's last line.
///   int main(int argc, char** argv) {
///       rt::Application app(rt::Application::parseArgs(argc, argv));
///       app.stage()->addChild(makeScene());
///       return app.run();
///   }
class Application {
public:
    struct Options {
        bool headless = false;
        int frames = -1;  // <0: until quit
        std::string storageDir;
        std::string applicationDir;
        std::string screenshot;
        std::string script;
        std::string title;        // the window's title
        std::string productName;  // see Runtime::Options::productName
        int width = 600, height = 1024;         // the stage: the content's own size
        int windowWidth = 0, windowHeight = 0;  // the first window (0: the stage's size)
        double frameRate = 30;
        bool manualClock = false;  // tests: drive with step(ms)
        uint64_t seed = 1;
        std::vector<std::string> rest;  // arguments the runner does not know, in order
    };

    /// Reads the runner's options over `defaults`; a bad value is logged and ignored.
    static Options parseArgs(int argc, const char* const* argv, Options defaults);
    static Options parseArgs(const std::vector<std::string>& args, Options defaults);
    static Options parseArgs(int argc, const char* const* argv);

    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Runtime& runtime() { return *runtime_; }
    std::shared_ptr<Stage> stage() const { return stage_; }
    Backend& backend() { return *backend_; }
    InputDispatcher& input() { return *input_; }
    const Options& options() const { return options_; }
    bool headless() const { return headless_; }
    /// Whether this instance holds its storage folder; when another does, nothing may be written
    /// there, and `storageRefusal` says why.
    bool holdsStorage() const { return storageLock_ != nullptr; }
    const std::string& storageRefusal() const { return storageRefusal_; }
    /// Frames drawn (and presented when something changed) so far.
    int framesRendered() const { return frames_; }
    /// The stage's last frame.
    const BitmapData& frame() const { return *frame_; }

    /// Runs until the runtime is asked to quit or the frame limit is reached; then writes the
    /// screenshot when asked. With the manual clock the loop steps time without waiting.
    int run();
    /// Manual clock only: handles pending input, then advances time by `ms` (frames render as they fall due).
    void step(double ms);
    /// Takes the backend's input now.
    void processInput();
    /// Draws the stage now and presents what changed.
    void renderNow();
    /// Writes what the window shows now as PNG: the stage through its scale mode, at the window's size.
    bool saveFrame(const std::string& path);

    // Bounds of a script file: what a hand-written test script could need, many times over.
    static constexpr size_t kScriptLineLimit = 4096;
    static constexpr size_t kScriptLineCount = 100000;
    static constexpr size_t kScriptByteLimit = 16u << 20;
    static constexpr int64_t kScriptWaitLimitMs = 24LL * 3600 * 1000;
    /// How long a frame on the manual clock waits for the network while a transfer is in flight.
    static constexpr int kManualClockNetworkWaitMs = 20;
    static constexpr int64_t kScriptKeyLimit = 0x10FFFF;

private:
    struct ScriptLine {
        std::string op;
        double a = 0, b = 0;
        std::string arg;
    };
    void onFrame();
    void openWindowsWith(SdlBackend& window);
    void renderWindows();
    void loadScript(const std::string& path);
    void runScript();

    Options options_;
    std::unique_ptr<Runtime> runtime_;
    std::shared_ptr<Stage> stage_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<InputDispatcher> input_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<BitmapData> frame_;
    bool headless_ = false;
    int frames_ = 0;
    int frameHook_ = 0;
    bool presentedOnce_ = false;
    double lastMatrix_[6] = {0, 0, 0, 0, 0, 0};
    int lastFrameWidth_ = 0, lastFrameHeight_ = 0;
    std::vector<ScriptLine> script_;
    size_t scriptPos_ = 0;
    bool scriptDone_ = true;
    int quitAtFrame_ = -1;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<FolderLock> storageLock_;
    std::optional<bool> keepAwakeApplied_;  // the screen-saver switch as last handed to the backend
    std::string storageRefusal_;
    struct FurtherWindow;
    std::vector<std::unique_ptr<FurtherWindow>> windows_;
    int windowFactory_ = -1;
};

}  // namespace rt
