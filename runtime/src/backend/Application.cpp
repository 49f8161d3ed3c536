// The program runner: options, backend choice, the frame loop and scripted input.
#include "rt/backend/Application.h"


#include <algorithm>
#include <csignal>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

#include "rt/backend/HeadlessBackend.h"
#include "rt/backend/SdlBackend.h"
#include "rt/core/Log.h"
#include "rt/storage/FolderLock.h"
#include "rt/core/Runtime.h"
#include "rt/core/Value.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Renderer.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/net/URLLoader.h"
#include "text/StyledText.h"

namespace rt {

// Skips argv[0], the program's name, and hands the rest to the vector overload. Options the
// command line doesn't mention keep the values in `defaults`.
Application::Options Application::parseArgs(int argc, const char* const* argv, Options defaults) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseArgs(args, std::move(defaults));
}

Application::Options Application::parseArgs(int argc, const char* const* argv) {
    return parseArgs(argc, argv, Options{});
}

// `o` comes in as the defaults and goes out as the result, so a repeated option overrides its
// earlier value. Unknown arguments are no error: they collect in `rest`, in order.
Application::Options Application::parseArgs(const std::vector<std::string>& args, Options o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value by advancing the loop's own `i`: for "--frames 10
        // --headless" it reads index 1 and the loop goes on at index 2. Whatever follows is taken,
        // even text that begins with dashes. At the end of the list it warns and leaves `out`
        // alone.
        auto value = [&](std::string& out) {
            if (i + 1 < args.size()) {
                out = args[++i];
                return true;
            }
            logWarning("app", a + " needs a value");
            return false;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (value(v)) {
                if (auto n = checkedInteger(Value(v).toNumber(), 0, std::numeric_limits<int>::max()))
                    o.frames = static_cast<int>(*n);
                else
                    logWarning("app", "--frames needs a number of frames from 0 to " +
                                          std::to_string(std::numeric_limits<int>::max()) + ", not \"" + v + "\"");
            }
        } else if (a == "--storage") {
            value(o.storageDir);
        } else if (a == "--screenshot") {
            value(o.screenshot);
        } else if (a == "--script") {
            value(o.script);
        } else {
            o.rest.push_back(a);
        }
    }
    return o;
}

Application::Application(Options options)
    : options_(std::move(options)), alive_(std::make_shared<bool>(true)) {
    Runtime::Options ro;
    ro.manualClock = options_.manualClock;
    ro.seed = options_.seed;
    ro.frameRate = options_.frameRate;
    ro.stageWidth = options_.width;
    ro.stageHeight = options_.height;
    ro.storageDir = options_.storageDir;
    ro.applicationDir = options_.applicationDir;
    ro.productName = options_.productName;
    runtime_ = std::make_unique<Runtime>(ro);
    // Two instances on one folder would each write their own progress over the other's.
    storageLock_ = FolderLock::acquire(runtime_->storageDir(), &storageRefusal_);
    // A refused lock is only logged: construction goes on, and storageRefusal_ keeps the reason.
    if (!storageLock_) logError("app", storageRefusal_);
    stage_ = Stage::create(options_.width, options_.height);
    runtime_->setStage(stage_);

    // A window size of zero or less means unset and falls back to the stage's size, each axis on
    // its own.
    int windowW = options_.windowWidth > 0 ? options_.windowWidth : options_.width;
    int windowH = options_.windowHeight > 0 ? options_.windowHeight : options_.height;
    if (!options_.headless) {
        if (auto window = SdlBackend::create(options_.title, windowW, windowH)) {
            // Done while the concrete SdlBackend type is still at hand, since backend_ only knows
            // the base class. Moving the smart pointer leaves the object where it is, so the
            // pointer the factory captures stays good.
            openWindowsWith(*window);
            backend_ = std::move(window);
        } else {
            logWarning("app", "no display: running headless");
        }
    }
    // Reached both when headless was asked for and when no window could be opened. headless_ is
    // true in either case, and runScript relies on it to end the run.
    if (!backend_) {
        headless_ = true;
        backend_ = std::make_unique<HeadlessBackend>(windowW, windowH);
    }
    backend_->setTitle(options_.title);
    stage_->setScreenSize(backend_->screenWidth(), backend_->screenHeight());

    input_ = std::make_unique<InputDispatcher>(stage_);
    Backend* backend = backend_.get();  // the dispatcher dies before the backend (member order)
    input_->setCursorHandler([backend](MouseCursor c) { backend->setCursor(c); });
    renderer_ = std::make_unique<Renderer>();
    frame_ = std::make_unique<BitmapData>(options_.width, options_.height, false, 0xFF000000);
    frameHook_ = runtime_->addFrameHook([this] { onFrame(); });

    if (!options_.script.empty()) loadScript(options_.script);
    if (!script_.empty()) {
        scriptDone_ = false;
        std::weak_ptr<bool> alive = alive_;
        // The script starts from a timer, not inside the constructor, so the caller can finish its
        // setup before the first scripted click. The callback holds a bare `this`; the weak token
        // tells it whether the application still exists.
        runtime_->setTimeout(
            [this, alive] {
                if (!alive.expired()) runScript();
            },
            0);
    }
}

// The order matters. Dropping alive_ first turns script timers still pending in the runtime into
// no-ops. The window factory and the cursor handlers of windows_ and input_ hold raw backend
// pointers, so they all go before backend_.
Application::~Application() {
    alive_.reset();
    if (runtime_) runtime_->removeFrameHook(frameHook_);
    NativeWindow::removeFactory(windowFactory_);
    windows_.clear();
    input_.reset();
    backend_.reset();
}

// A further window: its stage is drawn and fed like the main one, while someone holds the window.
struct Application::FurtherWindow {
    // Weak, so this entry doesn't keep a window open; renderWindows drops the entry once the
    // window has expired.
    std::weak_ptr<SdlWindow> window;
    std::unique_ptr<InputDispatcher> input;
    Renderer renderer;
    std::unique_ptr<BitmapData> frame;
    // Makes the first present happen even when the renderer reports no changes.
    bool presented = false;
};

namespace {

// SIGTERM and SIGINT end the run the way closing the window does; the handler only notes the signal.
volatile std::sig_atomic_t endSignal = 0;
// Logging and quitting are not allowed inside a signal handler, so processInput does both later on
// the loop. Two signals before that merge into the later one.
extern "C" void noteEndSignal(int signal) { endSignal = signal; }

// Holds the two handlers while the loop runs, and gives back whatever was there before.
class EndSignals {
public:
    EndSignals() {
        // A signal noted after an earlier run ended must not end this one at once.
        endSignal = 0;
        // The empty braces zero sa_flags, so SA_RESTART is off and a blocking system call may
        // return early with EINTR when a signal arrives.
        struct sigaction action {};
        action.sa_handler = noteEndSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, &term_);
        ::sigaction(SIGINT, &action, &interrupt_);
    }
    ~EndSignals() {
        ::sigaction(SIGTERM, &term_, nullptr);
        ::sigaction(SIGINT, &interrupt_, nullptr);
    }
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    struct sigaction term_ {}, interrupt_ {};
};

}  // namespace

// Turns a noted signal and a window close into the same quit request, then routes input. A quit
// event doesn't cut the batch short: events after it are still delivered.
void Application::processInput() {
    if (int signal = endSignal) {
        endSignal = 0;
        logInfo("app", std::string(signal == SIGTERM ? "SIGTERM" : "SIGINT") + ": ending as the window's close does");
        runtime_->requestQuit();
    }
    for (const InputEvent& e : backend_->pollEvents()) {
        if (e.kind == InputEvent::Kind::Quit) {
            runtime_->requestQuit();
            continue;
        }
        // Window 0 is the main one. Other ids are matched against the open further windows, and an
        // event whose window is gone is dropped.
        if (e.window != 0) {
            for (auto& w : windows_) {
                auto window = w->window.lock();
                if (window && window->id() == e.window)
                    runtime_->guard("input", [&] { w->input->handle(e); });
            }
            continue;
        }
        runtime_->guard("input", [&] { input_->handle(e); });
    }
}

void Application::openWindowsWith(SdlBackend& backend) {
    SdlBackend* sdl = &backend;  // the factory is removed before the backend goes
    windowFactory_ = NativeWindow::setFactory(
        [this, sdl](const NativeWindow::Options& o) -> std::shared_ptr<NativeWindow> {
            auto window = sdl->openWindow(o);
            // Null goes back to the caller and nothing is recorded, so windows_ only gets entries
            // for windows that opened.
            if (!window) return nullptr;
            auto w = std::make_unique<FurtherWindow>();
            w->window = window;
            window->stage()->setScreenSize(o.width, o.height);
            w->input = std::make_unique<InputDispatcher>(window->stage());
            w->input->setCursorHandler([sdl](MouseCursor c) { sdl->setCursor(c); });
            w->frame = std::make_unique<BitmapData>(o.width, o.height, false, 0xFFFFFFFF);
            windows_.push_back(std::move(w));
            return window;
        });
}

void Application::renderWindows() {
    // The loop below dereferences the result of lock() without testing it and relies on expired
    // entries being erased here first.
    std::erase_if(windows_, [](const std::unique_ptr<FurtherWindow>& w) { return w->window.expired(); });
    for (auto& w : windows_) {
        auto window = w->window.lock();
        if (!window->active()) continue;
        w->input->refresh();
        auto changed = w->renderer.render(*window->stage(), *w->frame);
        if (changed.empty() && w->presented) continue;
        w->presented = true;
        window->present(*w->frame, window->stage()->stageToScreen());
    }
}

// Draws the stage into frame_ and presents it only if needed. If nothing on the stage changed but
// m.a went from 1 to 2, `moved` is true and the picture is shown again at the new scale.
void Application::renderNow() {
    std::vector<Rectangle> changed = renderer_->render(*stage_, *frame_);
    Matrix m = stage_->stageToScreen();
    double now[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    bool moved = !std::equal(now, now + 6, lastMatrix_) || frame_->width() != lastFrameWidth_ ||
                 frame_->height() != lastFrameHeight_;
    // An empty list that gets past this line therefore means the whole picture, never "nothing to
    // do".
    if (changed.empty() && !moved && presentedOnce_) return;
    // A new transform or frame size shows all of it again, the bars around it too.
    if (moved || !presentedOnce_) changed.clear();
    std::copy(now, now + 6, lastMatrix_);
    lastFrameWidth_ = frame_->width();
    lastFrameHeight_ = frame_->height();
    presentedOnce_ = true;
    backend_->present(*frame_, changed, m);
}

void Application::onFrame() {
    bool awake = runtime_->idleMode() == Runtime::IdleMode::KeepAwake;
    // keepAwakeApplied_ is empty until the first frame, so the mode reaches the backend once at
    // the start and afterwards only when it changes.
    if (!keepAwakeApplied_ || *keepAwakeApplied_ != awake) {
        backend_->setKeepAwake(awake);
        keepAwakeApplied_ = awake;
    }
    input_->refresh();
    renderNow();
    if (!windows_.empty()) renderWindows();
    // Counted after drawing, so the frame that reaches the limit has been rendered: with frames =
    // 3 the quit is requested at the end of the third. A negative limit means none.
    ++frames_;
    if ((options_.frames >= 0 && frames_ >= options_.frames) ||
        (quitAtFrame_ >= 0 && frames_ >= quitAtFrame_))
        runtime_->requestQuit();
}

// Input goes first, so the frames run by this advance already see it. Drawing happens in onFrame,
// which the runtime calls as its frame hook.
void Application::step(double ms) {
    processInput();
    runtime_->advance(ms);
}

int Application::run() {
    // Lives until run returns, so a signal during the exiting event or the screenshot is only
    // noted and doesn't kill the process halfway.
    EndSignals endSignals;
    // onFrame checks the limit only after a frame, so without this line a limit of 0 would still
    // run one.
    if (options_.frames == 0) runtime_->requestQuit();
    if (runtime_->isManualClock()) {
        while (!runtime_->quitRequested()) {
            // The network keeps real time: while a transfer is in flight a frame waits a moment for
            // it, so that a local server's answer arrives in the frames it would in a real run.
            if (URLLoader::activeTransfers() > 0) URLLoader::waitForNetwork(kManualClockNetworkWaitMs);
            // At 25 frames a second a step is 40 ms. The floor of 1 keeps a rate of 0 from
            // dividing by zero and gives a 1000 ms step.
            step(1000.0 / std::max(1.0, runtime_->frameRate()));
        }
    } else {
        while (!runtime_->quitRequested()) {
            processInput();
            double wait = runtime_->pump();
            // The pump itself may have run the last frame; leaving here avoids one more wait.
            if (runtime_->quitRequested()) break;
            // The cap brings the loop back to processInput at least every 100 ms or so, which is
            // where a noted signal is noticed.
            backend_->waitEvents(std::min(wait, 100.0));
        }
    }
    if (auto stage = runtime_->stage()) runtime_->guard("exiting", [&] { stage->dispatchEvent(Event::EXITING); });
    // Nothing is redrawn here, so the file shows the last rendered frame, without changes made by
    // listeners of the exiting event. A failed write is logged but doesn't change the exit code.
    if (!options_.screenshot.empty()) saveFrame(options_.screenshot);
    return 0;
}

bool Application::saveFrame(const std::string& path) {
    // The picture the window shows: the stage through its scale mode and alignment, at the window's
    // size. A stage shown whole at one scale keeps its own resolution.
    Matrix m = stage_->stageToScreen();
    int screenW = stage_->fullScreenWidth(), screenH = stage_->fullScreenHeight();
    // Example: a 400x300 frame in an 800x600 window has scale 2 and no offset, so it counts as
    // whole and is saved at 400x300. In a 1000x600 window with tx = 100 it doesn't, and the
    // picture is composed at 1000x600 with black bars at the sides.
    bool whole = m.b == 0 && m.c == 0 && m.a == m.d && std::abs(m.tx) < 0.5 && std::abs(m.ty) < 0.5 &&
                 std::abs(frame_->width() * m.a - screenW) < 1 && std::abs(frame_->height() * m.d - screenH) < 1;
    std::unique_ptr<BitmapData> screen;
    if (!whole && screenW > 0 && screenH > 0) {
        screen = std::make_unique<BitmapData>(screenW, screenH, false, 0xFF000000);
        screen->draw(*frame_, m, nullptr, nullptr, nullptr, true);
    }
    // Written atomically: a screenshot that cannot be written leaves any earlier file as it was.
    if (!(screen ? *screen : *frame_).savePNG(path)) {
        logWarning("app", "could not write the screenshot " + path);
        return false;
    }
    logInfo("app", "screenshot " + path);
    return true;
}

// Reads and checks the whole script up front. A bad line is logged with its number and skipped;
// the good ones around it still run.
void Application::loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logError("app", "cannot read the script " + path);
        return;
    }
    // Lines are read by hand and every bound is counted, so that a file without line ends (or an
    // endless one such as a device) cannot grow the program's memory.
    int number = 0;
    size_t bytes = 0;
    bool cut = false;
    std::string line;
    while (true) {
        line.clear();
        bool tooLong = false;
        int c = EOF;
        // The limit is tested before reading, so `c` stays EOF when no byte may be read for this
        // line. Bytes beyond the line limit are counted and consumed but not stored, so the next
        // line starts at the right place.
        while (bytes < kScriptByteLimit && (c = in.get()) != EOF && c != '\n') {
            ++bytes;
            if (line.size() < kScriptLineLimit)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
        }
        if (c == '\n') ++bytes;
        bool atEnd = c == EOF || bytes >= kScriptByteLimit;
        // Peeking tells a file that ends exactly at the limit from a longer one; only the longer
        // one gets the warning.
        if (bytes >= kScriptByteLimit && c != EOF && in.peek() != EOF) cut = true;
        // A file ending in a line break gives one more, empty read. It ends the loop here without
        // counting as a line.
        if (atEnd && line.empty() && !tooLong) break;
        ++number;
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (number > static_cast<int>(kScriptLineCount)) {
            logWarning("app", where + "the script stops here: more than " + std::to_string(kScriptLineCount) + " lines");
            break;
        }
        if (tooLong) {
            logWarning("app", where + "line longer than " + std::to_string(kScriptLineLimit) + " characters, skipped");
            if (atEnd) break;
            continue;
        }
        // The file is opened as binary, so Windows line ends leave a carriage return that would
        // otherwise show up in the logged text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment may start anywhere in a line, so a screenshot path can't contain "#".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptLine s;
        // Blank and comment-only lines are skipped silently. If this was the last line, the next
        // pass reads nothing and stops above.
        if (!(words >> s.op)) continue;
        bool ok = false;
        std::string why = "not understood";
        if (s.op == "click") {
            ok = static_cast<bool>(words >> s.a >> s.b) && std::isfinite(s.a) && std::isfinite(s.b);
        } else if (s.op == "wait") {
            ok = static_cast<bool>(words >> s.a) && checkedInteger(s.a, 0, kScriptWaitLimitMs).has_value();
            if (!ok) why = "a wait needs milliseconds from 0 to " + std::to_string(kScriptWaitLimitMs);
        } else if (s.op == "key") {
            ok = static_cast<bool>(words >> s.a) && checkedInteger(s.a, 0, kScriptKeyLimit).has_value();
            if (!ok) why = "a key needs a key code from 0 to " + std::to_string(kScriptKeyLimit);
        } else if (s.op == "screenshot") {
            ok = static_cast<bool>(words >> s.arg);
        } else if (s.op == "deactivate" || s.op == "activate") {
            ok = true;
        }
        if (ok)
            script_.push_back(s);
        else
            logWarning("app", where + why + ": " + summarizeText(line));
        // Tested only now, so a last line without a line break is still used.
        if (atEnd) break;
    }
    if (cut) logWarning("app", path + ": the script stops after " + std::to_string(kScriptByteLimit) + " bytes");
}

// Runs commands until a wait, then sets a timer that calls it again. For click, wait 500, click,
// the first call clicks once and returns with scriptPos_ at 2; the second click comes 500 ms
// later. Commands between two waits run in one call, with no frame in between.
void Application::runScript() {
    while (scriptPos_ < script_.size()) {
        // The position moves on before the command runs, so a command that fails is not repeated.
        const ScriptLine& s = script_[scriptPos_++];
        if (s.op == "wait") {
            std::weak_ptr<bool> alive = alive_;
            runtime_->setTimeout(
                [this, alive] {
                    if (!alive.expired()) runScript();
                },
                s.a);
            return;
        }
        runtime_->guard("script", [&] {
            if (s.op == "click") {
                Point p{s.a, s.b};
                input_->pointerMove(p);
                input_->pointerDown(p);
                input_->pointerUp(p);
            } else if (s.op == "key") {
                // Dereferenced without a test because loadScript only keeps key lines that passed
                // this same check.
                int code = static_cast<int>(*checkedInteger(s.a, 0, kScriptKeyLimit));
                int ch = HeadlessBackend::charCodeFor(code);
                input_->keyDown(code, ch);
                // Codes below 0x20 are control characters: they send key events but no text.
                if (ch >= 0x20) {
                    char32_t c = static_cast<char32_t>(ch);
                    input_->textInput(u32ToUtf8(std::u32string_view(&c, 1)));
                }
                input_->keyUp(code, ch);
            } else if (s.op == "deactivate" || s.op == "activate") {
                // As the window losing or getting back the focus.
                input_->setActive(s.op == "activate");
            } else if (s.op == "screenshot") {
                // No frame has run since the commands just before, so the stage is drawn now;
                // otherwise the file would show the picture from before them.
                renderNow();
                saveFrame(s.arg);
            }
        });
    }
    scriptDone_ = true;
    // With no window to close, the run ends by itself one frame later, so the effects of the last
    // commands still get a frame: at frames_ = 10 it quits at 11. An explicit frame limit takes
    // precedence.
    if (headless_ && options_.frames < 0) quitAtFrame_ = frames_ + 1;
}

}  // namespace rt
