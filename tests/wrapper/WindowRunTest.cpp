// The real application in a real window, on a virtual X display: it shows the title menu (read
// back from the window itself) and Escape, sent to the window, ends it; so does SIGTERM.
#include <cairo.h>
#include <gtest/gtest.h>
#include <fcntl.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A child process with its standard output (and error) on a pipe.
struct Child {
    pid_t pid = 0;
    FILE* out = nullptr;
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd = -1) {
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    // The given variables take the place of the inherited ones of the same name.
    for (char** p = environ; *p; ++p) {
        std::string entry = *p;
        bool replaced = false;
        for (const auto& v : env) replaced |= entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        if (!replaced) envp.push_back(*p);
    }
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd < 0 && pipe(pipeFds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    Child child;
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[1] >= 0) {
        close(pipeFds[1]);
        child.out = fdopen(pipeFds[0], "r");
    }
    return child;
}

// Reads the child's output until a line holds `part` (or the output ends); returns all it read.
std::string readUntil(FILE* out, const std::string& part, bool* found) {
    std::string seen;
    char line[4096];
    *found = false;
    while (out && fgets(line, sizeof line, out)) {
        seen += line;
        if (std::string(line).find(part) != std::string::npos) {
            *found = true;
            break;
        }
    }
    return seen;
}

// The largest mapped top-level window: the game's.
Window appWindow(Display* display) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr, best = 0;
    unsigned count = 0;
    long bestArea = 0;
    XQueryTree(display, root, &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attrs;
        if (XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable &&
            static_cast<long>(attrs.width) * attrs.height > bestArea) {
            bestArea = static_cast<long>(attrs.width) * attrs.height;
            best = children[i];
        }
    }
    // Other windows of the program (the test console) are moved beside it, as a desktop would place
    // them, so that none covers the game's.
    for (unsigned i = 0; i < count; ++i)
        if (children[i] != best) XMoveWindow(display, children[i], 1000, 0);
    if (best) XMoveWindow(display, best, 0, 0);
    XSync(display, False);
    if (children) XFree(children);
    return best;
}

// The window's pixels as a picture; `title` tells whether the title menu shows.
bool grab(Display* display, Window window, const fs::path& png, bool* title) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, window, &attrs)) return false;
    XImage* image = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!image) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, attrs.width, attrs.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    auto rgb = [&](int x, int y) {
        unsigned long p = XGetPixel(image, x, y);
        return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>(p & 0xFF)};
    };
    // The menus' purple ground, and no loading bar where the loading screen has its orange one.
    auto [r, g, b] = rgb(attrs.width / 30, attrs.height * 3 / 10);
    auto bar = rgb(attrs.width / 2, attrs.height * 908 / 1024);
    *title = b > g + 20 && r > g && b > 60 && bar[2] > bar[0];
    cairo_surface_write_to_png(s, png.c_str());
    cairo_surface_destroy(s);
    XDestroyImage(image);
    return true;
}

TEST(WindowRunTest, TheWindowShowsTheTitleMenuAndEscapeEndsTheApplication) {
    bool haveXvfb = false;
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) haveXvfb |= fs::exists(fs::path(dir) / "Xvfb");
    if (!haveXvfb) GTEST_SKIP() << "Xvfb is not installed";
    // A folder of this run's own: two runs side by side must not share a store.
    const fs::path dir = fs::path(TEST_BINARY_DIR) / ("window-run-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "store");
    struct RemoveFolder {
        fs::path path;
        ~RemoveFolder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeFolder{dir};

    // Xvfb names its display on the pipe once it accepts clients.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    // Its output goes nowhere: a server left holding the test runner's pipe would keep the run waiting.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> xargs = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1600x1200x24",
                                      "-nolisten", "tcp"};
    std::vector<char*> xargv;
    for (auto& s : xargs) xargv.push_back(s.data());
    xargv.push_back(nullptr);
    pid_t xvfb = 0;
    ASSERT_EQ(posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, xargv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // However the test ends, its server ends with it. The pipe stays open while the server runs: the
    // server writes the number and its line end apart, and ends itself when the second write finds
    // the pipe closed.
    struct StopServer {
        pid_t pid;
        int pipe;
        ~StopServer() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            close(pipe);
        }
    } stopServer{xvfb, ready[0]};
    close(ready[1]);
    // The display's number is whole at its line end, written once the server takes clients.
    std::string number;
    char c = 0;
    while (number.size() < 16 && read(ready[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ASSERT_EQ(c, '\n') << "Xvfb did not start (it said \"" << number << "\")";
    const std::string displayName = ":" + number;

    Display* display = XOpenDisplay(displayName.c_str());
    ASSERT_TRUE(display) << "cannot open the display " << displayName;
    // Windows come and go while they are looked at (the console beside the game's): an error about
    // one that is gone is no reason to end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // A frame limit ends the run even if the key never arrived (about a minute at 30 frames a second).
    Child app = spawn({std::string(APP_DIR) + "/larkspur-quest", "--storage", (dir / "store").string(), "--frames",
                       "2000"},
                      // The display's own libraries (D-Bus, the ones SDL loads and lets go) keep memory
                      // to the end; in a sanitizer build only the headless runs judge leaks.
                      {"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                       "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(app.pid, 0);
    bool found = false;
    std::string output = readUntil(app.out, "Game state is:main_menu", &found);
    EXPECT_TRUE(found) << output;
    EXPECT_EQ(output.find("running headless"), std::string::npos) << "a real window";
    EXPECT_EQ(output.find("no display"), std::string::npos) << output;

    // The menu is drawn in the frames after its state is reported: read the window back until it shows.
    Window window = appWindow(display);
    EXPECT_NE(window, 0u) << "the application's window";
    bool purple = false;
    for (int attempt = 0; attempt < 5000 && window && !purple; ++attempt) {
        XSync(display, False);
        grab(display, window, dir / "title.png", &purple);
    }
    EXPECT_TRUE(purple) << "the title menu in the window";

    if (window) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XKeyEvent key{};
        key.display = display;
        key.window = window;
        key.root = DefaultRootWindow(display);
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(display, XK_Escape);
        key.type = KeyPress;
        XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&key));
        key.type = KeyRelease;
        XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key));
        XFlush(display);
    }
    output += readUntil(app.out, "events and variables cleared", &found);
    EXPECT_TRUE(found) << "Escape on the title menu quits the game";
    output += readUntil(app.out, "\x01", &found);  // to the end of the output
    int status = 0;
    waitpid(app.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    EXPECT_NE(output.find("Back Button Pressed:"), std::string::npos) << output;
    if (app.out) fclose(app.out);

    // SIGTERM to a windowed run takes the close's path too: the game hears it is quitting.
    Child again = spawn({std::string(APP_DIR) + "/larkspur-quest", "--storage", (dir / "store").string(), "--frames",
                         "2000"},
                        {"DISPLAY=" + displayName, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(again.pid, 0);
    output = readUntil(again.out, "Game state is:main_menu", &found);
    EXPECT_TRUE(found) << output;
    EXPECT_EQ(output.find("running headless"), std::string::npos) << "a real window";
    kill(again.pid, SIGTERM);
    output += readUntil(again.out, "\x01", &found);
    waitpid(again.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    auto ending = output.find("SIGTERM: ending as the window's close does");
    EXPECT_NE(ending, std::string::npos) << output;
    EXPECT_NE(output.find("events and variables cleared", ending == std::string::npos ? 0 : ending), std::string::npos)
        << output;
    if (again.out) fclose(again.out);
    XCloseDisplay(display);
}

}  // namespace
