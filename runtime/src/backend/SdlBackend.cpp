// SDL2 window: streaming texture of the stage, scaled present, input translation.
#include "rt/backend/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "rt/core/Keyboard.h"
#include "rt/core/Log.h"
#include "rt/display/BitmapData.h"

#if defined(__SANITIZE_ADDRESS__)
// Shows frames in SDL windows and turns SDL events into InputEvents. A frame goes from present()
// into a streaming texture through upload() and onto the screen through show(); the texture is
// kept, so an exposed window can be repainted without a new frame. The main window and the further
// ones share this path through WindowSurface. SdlBackend::pollEvents() reads the events of all
// windows, tags them with their window and merges focus changes while further windows exist.
// create() has to succeed before anything else here can be used, since it starts the video
// subsystem.
#define RT_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_LEAK_CHECKED 1
#endif
#endif
#ifdef RT_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace rt {

namespace {

// What SDL's video drivers allocate (X11, GL) lives as long as the process, and the drivers are
// unloaded before a leak check could name them: under the sanitizers it is not counted as ours.
class ForeignAllocations {
public:
#ifdef RT_LEAK_CHECKED
    // Disabling is counted, so these guards may nest, as when a failed openWindow() releases its
    // window inside its own guard.
    ForeignAllocations() { __lsan_disable(); }
    ~ForeignAllocations() { __lsan_enable(); }
#else
    ForeignAllocations() = default;
#endif
    // A copy would enable leak counting once more than it was disabled.
    ForeignAllocations(const ForeignAllocations&) = delete;
    ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};

// A window with its renderer and the streaming texture that holds the last frame.
struct WindowSurface {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Size the texture was created with; upload() compares it with the frame to decide whether the
    // texture still fits.
    int texW = 0, texH = 0;
    // Where the frame lies in the window. It is remembered so that show() can repaint without
    // being given the matrix again.
    SDL_FRect dest{0, 0, 0, 0};

    // Uploads what changed (all of it when the texture is new or nothing is listed).
    void upload(const BitmapData& frame, const std::vector<Rectangle>& changed, const Matrix& m) {
        [[maybe_unused]] ForeignAllocations foreign;
        bool whole = false;
        if (!texture || texW != frame.width() || texH != frame.height()) {
            if (texture) SDL_DestroyTexture(texture);
            // Premultiplied pixels of an opaque stage are straight pixels: no blending needed.
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        frame.width(), frame.height());
            texW = frame.width();
            texH = frame.height();
            // A new texture has no defined content, so the list of changed parts is not enough for
            // it.
            whole = true;
        }
        // If creation failed, show() still paints the background, and the next upload tries again.
        if (!texture) return;
        if (whole || changed.empty()) {
            SDL_UpdateTexture(texture, nullptr, frame.data(), frame.stride());
        } else {
            for (const auto& r : changed) {
                SDL_Rect rect;
                // The near edges are rounded down and the far edges up, so partly covered pixels
                // are included: x 10.6 with right edge 15.8 uploads columns 10 to 15, a width of
                // 6.
                rect.x = std::clamp(static_cast<int>(r.x), 0, texW);
                rect.y = std::clamp(static_cast<int>(r.y), 0, texH);
                // Using rect.x as the lower bound keeps the width from going negative, and it
                // cannot exceed texW after the clamp above.
                rect.w = std::clamp(static_cast<int>(std::ceil(r.right())), rect.x, texW) - rect.x;
                rect.h = std::clamp(static_cast<int>(std::ceil(r.bottom())), rect.y, texH) - rect.y;
                if (rect.w <= 0 || rect.h <= 0) continue;
                // The source pointer starts at the rectangle's first pixel, while the pitch stays
                // that of the full frame row. With a stride of 400, x 10 and y 2 start at byte
                // 840.
                SDL_UpdateTexture(texture, &rect,
                                  frame.data() + static_cast<size_t>(rect.y) * frame.stride() + rect.x * 4,
                                  frame.stride());
            }
        }
        // Only scale and translation are taken from the matrix; a frame 200 wide with a = 1.5 and
        // tx = 20 covers x 20 to 320.
        dest = SDL_FRect{static_cast<float>(m.tx), static_cast<float>(m.ty),
                         static_cast<float>(frame.width() * m.a), static_cast<float>(frame.height() * m.d)};
    }

    // Shows the frame on a background of the given grey.
    void show(Uint8 grey) {
        SDL_SetRenderDrawColor(renderer, grey, grey, grey, 255);
        SDL_RenderClear(renderer);
        if (texture) SDL_RenderCopyF(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
    }

    // Frees in order of dependence: the texture belongs to the renderer, and the renderer to the
    // window. Clearing the pointers makes a second call do nothing.
    void release() {
        [[maybe_unused]] ForeignAllocations foreign;
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
    }
};

}  // namespace

struct SdlBackend::Impl : WindowSurface {
    std::map<MouseCursor, SDL_Cursor*> cursors;
    // Last pointer position from a motion event, which pollEvents() gives to wheel events.
    double lastX = 0, lastY = 0;
    // Weak, so the list does not keep a further window alive; its SDL objects go when the last
    // owner drops it.
    std::vector<std::weak_ptr<SdlWindow>> extras;
    std::map<unsigned, bool> focused;  // per window of the program, while further windows exist
    // The focus state last reported while further windows exist; pollEvents() sends an event when
    // the merged state differs from it.
    bool anyFocused = true;

    // Drops the entries of destroyed windows before answering, so the result reflects the windows
    // that still exist.
    bool hasExtras() {
        std::erase_if(extras, [](const std::weak_ptr<SdlWindow>& w) { return w.expired(); });
        return !extras.empty();
    }
    // Returns null when no living further window has this id. The shared pointer keeps a found
    // window alive while the caller uses it.
    std::shared_ptr<SdlWindow> extra(unsigned id) {
        for (auto& w : extras)
            if (auto window = w.lock(); window && window->id() == id) return window;
        return nullptr;
    }

    // The base has no destructor that frees its handles, so release() is called here, and it must
    // come before the video subsystem is shut down.
    ~Impl() {
        [[maybe_unused]] ForeignAllocations foreign;
        for (auto& [k, c] : cursors) SDL_FreeCursor(c);
        release();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
SdlBackend::~SdlBackend() = default;

// Returns null when there is no usable display, window or renderer, with the reason in the log.
std::unique_ptr<SdlBackend> SdlBackend::create(const std::string& title, int width, int height) {
    [[maybe_unused]] ForeignAllocations foreign;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logInfo("window", std::string("no display: ") + SDL_GetError());
        return nullptr;
    }
    // With no display SDL may still start a virtual driver; that is a window only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    // With SDL_VIDEODRIVER unset, a "dummy" driver is refused; with it set to "dummy", the same
    // driver is accepted.
    if ((name == "dummy" || name == "offscreen") && !(asked && name == asked)) {
        logInfo("window", "no display: only the " + name + " video driver is available");
        // No Impl exists yet, so the initialisation is undone by hand. After the next step its
        // destructor does this on every return.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        // Shrinks both sides by one factor to stay within 90% of the desktop, and never enlarges.
        // 1200 by 1800 on a 1600 by 1000 desktop gives min(1, 1.2, 0.5) = 0.5, so 600 by 900.
        double fit = std::min({1.0, 0.9 * mode.w / width, 0.9 * mode.h / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
    auto& d = *b->impl_;
    d.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (!d.window) {
        logWarning("window", std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first upload.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
    // Falls back to software drawing where no accelerated renderer can be made.
    if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.renderer) {
        logWarning("window", std::string("cannot draw into the window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL sends the SDL_TEXTINPUT events that become Text input only while text input is on.
    SDL_StartTextInput();
    return b;
}

void SdlBackend::present(const BitmapData& frame, const std::vector<Rectangle>& changed, const Matrix& m) {
    impl_->upload(frame, changed, m);
    impl_->show(0);
}

struct SdlWindow::Impl : WindowSurface {
    ~Impl() { release(); }
};

SdlWindow::SdlWindow(const Options& options) : NativeWindow(options), impl_(std::make_unique<Impl>()) {}
SdlWindow::~SdlWindow() = default;

// 0 stands for no window, as SDL gives no real window that id.
unsigned SdlWindow::id() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }

void SdlWindow::activate() {
    NativeWindow::activate();
    // openWindow() creates the window hidden, so this is what first makes it visible.
    SDL_ShowWindow(impl_->window);
    SDL_RaiseWindow(impl_->window);
}

void SdlWindow::close() {
    NativeWindow::close();
    // Closing just hides the SDL window; the handles stay until the object is destroyed.
    SDL_HideWindow(impl_->window);
}

void SdlWindow::redraw() { impl_->show(255); }

void SdlWindow::present(const BitmapData& frame, const Matrix& m) {
    // The empty list makes upload() send the whole frame.
    impl_->upload(frame, {}, m);
    impl_->show(255);
}

std::shared_ptr<SdlWindow> SdlBackend::openWindow(const NativeWindow::Options& options) {
    auto& d = *impl_;
    std::shared_ptr<SdlWindow> w(new SdlWindow(options));
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.utility) flags |= SDL_WINDOW_UTILITY;
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    // Beside the game's window; where the desktop has no room for that, at the screen's right edge
    // over the game's window: a tool that never shows is worse than one that covers part of the play.
    int mainX = 0, mainY = 0, mainW = 0, mainH = 0;
    SDL_GetWindowPosition(d.window, &mainX, &mainY);
    SDL_GetWindowSize(d.window, &mainW, &mainH);
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(d.window), &bounds) == 0) {
        std::string where;
        // With the main window at x 100 and 800 wide, a tool 300 wide on a screen ending at 1920
        // needs 1200, so it fits on the right at x 900.
        if (mainX + mainW + options.width <= bounds.x + bounds.w) {
            x = mainX + mainW;
            where = "beside the game's window, on its right";
        } else if (mainX - options.width >= bounds.x) {
            x = mainX - options.width;
            where = "beside the game's window, on its left";
        } else {
            // The max keeps the left edge on the screen when the window is wider than the usable
            // area.
            x = std::max(bounds.x, bounds.x + bounds.w - options.width);
            where = "at the screen's right edge, over the game's window (no room beside it)";
        }
        // Aligned with the main window's top unless that pushes the bottom off the screen: top
        // 700, height 600 and a usable height of 1040 from 0 give y 440. The inner max keeps the
        // upper bound from falling below the lower one, which std::clamp requires.
        y = std::clamp(mainY, bounds.y, std::max(bounds.y, bounds.y + bounds.h - options.height));
        logInfo("window", "\"" + options.title + "\" opens " + where + " at (" + std::to_string(x) + ", " +
                              std::to_string(y) + ")");
    }
    [[maybe_unused]] ForeignAllocations foreign;
    w->impl_->window = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!w->impl_->window) {
        logWarning("window", std::string("cannot open a further window: ") + SDL_GetError());
        // Dropping w here releases whatever was created so far.
        return nullptr;
    }
    w->impl_->renderer = SDL_CreateRenderer(w->impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!w->impl_->renderer) {
        logWarning("window", std::string("cannot draw into a further window: ") + SDL_GetError());
        return nullptr;
    }
    // Merged focus starts with the first further window, so it is seeded from the main window's
    // real state. This must run before the push_back below, or the list would no longer count as
    // empty.
    if (!d.hasExtras()) {
        d.focused.clear();
        d.focused[SDL_GetWindowID(d.window)] = d.anyFocused =
            (SDL_GetWindowFlags(d.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    d.extras.push_back(w);
    return w;
}

// Maps an SDL key symbol to the runtime's key code; 0 means no mapping, and pollEvents() drops
// such keys. SDLK_a (97) becomes 65, and keypad 7 becomes 97 + 6 = 103.
int SdlBackend::keyCodeFor(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return k - SDLK_a + 'A';
    if (k >= SDLK_0 && k <= SDLK_9) return k;
    if (k >= SDLK_F1 && k <= SDLK_F12) return Keyboard::F1 + (k - SDLK_F1);
    // Keypad 0 is in the table instead, since SDL numbers it after keypad 9.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    static const std::map<int, int> table = {{SDLK_RETURN, Keyboard::ENTER},
                                             {SDLK_KP_ENTER, Keyboard::ENTER},
                                             {SDLK_BACKSPACE, Keyboard::BACKSPACE},
                                             {SDLK_TAB, Keyboard::TAB},
                                             {SDLK_ESCAPE, Keyboard::ESCAPE},
                                             {SDLK_SPACE, Keyboard::SPACE},
                                             {SDLK_LEFT, Keyboard::LEFT},
                                             {SDLK_RIGHT, Keyboard::RIGHT},
                                             {SDLK_UP, Keyboard::UP},
                                             {SDLK_DOWN, Keyboard::DOWN},
                                             {SDLK_HOME, Keyboard::HOME},
                                             {SDLK_END, Keyboard::END},
                                             {SDLK_PAGEUP, Keyboard::PAGE_UP},
                                             {SDLK_PAGEDOWN, Keyboard::PAGE_DOWN},
                                             {SDLK_INSERT, Keyboard::INSERT},
                                             {SDLK_DELETE, Keyboard::DELETE},
                                             {SDLK_LSHIFT, Keyboard::SHIFT},
                                             {SDLK_RSHIFT, Keyboard::SHIFT},
                                             {SDLK_LCTRL, Keyboard::CONTROL},
                                             {SDLK_RCTRL, Keyboard::CONTROL},
                                             {SDLK_LALT, Keyboard::ALTERNATE},
                                             {SDLK_RALT, Keyboard::ALTERNATE},
                                             {SDLK_KP_0, 96},
                                             {SDLK_SEMICOLON, 186},
                                             {SDLK_EQUALS, 187},
                                             {SDLK_COMMA, 188},
                                             {SDLK_MINUS, 189},
                                             {SDLK_PERIOD, 190},
                                             {SDLK_SLASH, 191},
                                             {SDLK_BACKQUOTE, 192},
                                             {SDLK_LEFTBRACKET, 219},
                                             {SDLK_BACKSLASH, 220},
                                             {SDLK_RIGHTBRACKET, 221},
                                             {SDLK_QUOTE, 222}};
    auto it = table.find(k);
    return it == table.end() ? 0 : it->second;
}

std::vector<InputEvent> SdlBackend::pollEvents() {
    auto& d = *impl_;
    // Injected input comes out ahead of what SDL has queued.
    std::vector<InputEvent> out = Backend::pollEvents();
    unsigned mainId = SDL_GetWindowID(d.window);
    // Decided once, so the whole batch is tagged and its focus handled by the same rule.
    bool extras = d.hasExtras();
    // The event's window: 0 for the application's own, the id of a further window otherwise.
    auto tag = [&](unsigned sdlId) { return sdlId == 0 || sdlId == mainId || !extras ? 0u : sdlId; };
    SDL_Event ev;
    [[maybe_unused]] ForeignAllocations foreign;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = InputEvent::Kind::Quit;
                out.push_back(e);
                break;
            case SDL_WINDOWEVENT:
                e.window = tag(ev.window.windowID);
                if (extras && (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                               ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
                    // Focus moving between the program's windows is no deactivation of the program:
                    // only the state after the whole batch counts.
                    d.focused[ev.window.windowID] = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    break;
                }
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // With further windows open SDL sends no quit for the main one: closing it quits.
                    if (e.window == 0 && extras) {
                        e.kind = InputEvent::Kind::Quit;
                        out.push_back(e);
                    } else if (auto window = d.extra(ev.window.windowID)) {
                        window->close();
                    }
                    break;
                }
                // Of the remaining window events, a further window handles just the repaint; its
                // size changes are not passed on.
                if (e.window != 0) {
                    if (ev.window.event == SDL_WINDOWEVENT_EXPOSED)
                        if (auto window = d.extra(ev.window.windowID)) window->redraw();
                    break;
                }
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    e.kind = InputEvent::Kind::Resize;
                    e.width = ev.window.data1;
                    e.height = ev.window.data2;
                    out.push_back(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    e.kind = InputEvent::Kind::FocusGained;
                    out.push_back(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    e.kind = InputEvent::Kind::FocusLost;
                    out.push_back(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // Repaints from the kept texture, so damage to the window is mended even when
                    // no new frame is due.
                    d.show(0);
                }
                break;
            case SDL_MOUSEMOTION:
                d.lastX = ev.motion.x;
                d.lastY = ev.motion.y;
                out.push_back(InputEvent::pointer(InputEvent::Kind::PointerMove, ev.motion.x, ev.motion.y));
                out.back().window = tag(ev.motion.windowID);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT) break;
                out.push_back(InputEvent::pointer(ev.type == SDL_MOUSEBUTTONDOWN
                                                      ? InputEvent::Kind::PointerDown
                                                      : InputEvent::Kind::PointerUp,
                                                  ev.button.x, ev.button.y));
                out.back().window = tag(ev.button.windowID);
                break;
            case SDL_MOUSEWHEEL:
                e = InputEvent::pointer(InputEvent::Kind::Wheel, d.lastX, d.lastY);
                // A flipped wheel reports the opposite sign, so negating it gives one direction on
                // all systems.
                e.delta = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                e.window = tag(ev.wheel.windowID);
                out.push_back(e);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int sym = ev.key.keysym.sym;
                e.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                e.window = tag(ev.key.windowID);
                e.keyCode = keyCodeFor(sym);
                e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
                e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                // Shift changes letters alone here: shifted 'a' gives 65, other printable keys
                // keep their symbol. The text really typed comes separately through SDL_TEXTINPUT.
                if (sym >= 0x20 && sym < 0x7f)
                    e.charCode = (e.shift && sym >= 'a' && sym <= 'z') ? sym - 'a' + 'A' : sym;
                else if (sym == SDLK_RETURN || sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_ESCAPE)
                    e.charCode = sym;
                if (e.keyCode) out.push_back(e);
                break;
            }
            case SDL_TEXTINPUT:
                e.kind = InputEvent::Kind::Text;
                e.text = ev.text.text;
                e.window = tag(ev.text.windowID);
                out.push_back(e);
                break;
            default:
                break;
        }
    }
    // Compares the merged state after the batch with the last one, so several focus changes in one
    // batch give at most one event.
    if (extras) {
        bool any = std::any_of(d.focused.begin(), d.focused.end(), [](const auto& f) { return f.second; });
        if (any != d.anyFocused) {
            d.anyFocused = any;
            InputEvent focus;
            focus.kind = any ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost;
            out.push_back(focus);
        }
    }
    return out;
}

void SdlBackend::waitEvents(double ms) {
    // The null pointer leaves the event in SDL's queue for pollEvents(). Below 1 ms the cast would
    // give 0, so there is no wait at all.
    if (ms >= 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

void SdlBackend::setCursor(MouseCursor cursor) {
    auto& d = *impl_;
    auto it = d.cursors.find(cursor);
    if (it == d.cursors.end()) {
        SDL_SystemCursor id = cursor == MouseCursor::Hand    ? SDL_SYSTEM_CURSOR_HAND
                              : cursor == MouseCursor::IBeam ? SDL_SYSTEM_CURSOR_IBEAM
                                                             : SDL_SYSTEM_CURSOR_ARROW;
        // Each cursor is created once and kept until Impl is destroyed. A failed creation is
        // stored as null, so it is not retried, and the check below then leaves the current cursor
        // in place.
        it = d.cursors.emplace(cursor, SDL_CreateSystemCursor(id)).first;
    }
    if (it->second) SDL_SetCursor(it->second);
}

void SdlBackend::setTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void SdlBackend::setKeepAwake(bool awake) {
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// Reports the window's current size, not the desktop's, so it follows the user's resizing.
int SdlBackend::screenWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w;
}

int SdlBackend::screenHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return h;
}

}  // namespace rt
