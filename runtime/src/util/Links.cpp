// Links leave the program only through xdg-open with an argument vector, or a scheme's own handler.
#include "rt/util/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "rt/core/Log.h"

extern char** environ;

namespace rt {
namespace {

// The mutex guards both other fields. Handler keys are lower case, as urlScheme returns them.
struct LinkState {
    std::mutex mutex;
    std::map<std::string, SchemeHandler> handlers;
    URLOpener opener;
};

LinkState& state() {
    static LinkState s;
    return s;
}

// True means xdg-open was started, not that a page was shown.
bool systemOpen(const std::string& url) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    if ((!display || !*display) && (!wayland || !*wayland)) {
        logWarning("links", "no display to open a browser on; link not opened");
        return false;
    }
    // An argument vector, never a command line: nothing in the address is read by a shell.
    std::string program = "xdg-open";
    // The address starts with a letter, as openURL has checked its scheme, so xdg-open does not
    // read it as an option.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        logError("links", "cannot start xdg-open");
        return false;
    }
    // An ended child stays a zombie until someone waits for it; the detached thread does so
    // without holding up the caller.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// Only the scheme and host reach the log: a query may carry a token.
std::string describe(const std::string& url, const std::string& scheme) {
    auto start = url.find("//");
    if (start == std::string::npos) return scheme + ":";
    auto end = url.find_first_of("/?#", start + 2);
    std::string host = url.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
    // User names and passwords before the last "@" are left out as well.
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return scheme + "://" + host;
}

// Changes ASCII letters whatever the locale, matching the lowering in urlScheme.
std::string lowerCase(const std::string& text) {
    std::string out;
    for (char c : text) out += static_cast<char>((c >= 'A' && c <= 'Z') ? (c | 0x20) : c);
    return out;
}

}  // namespace

std::string urlScheme(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && (i == 0 || !other)) return {};
        scheme += static_cast<char>(letter ? (c | 0x20) : c);
    }
    return scheme;
}

bool openURL(const std::string& url) {
    // Unsigned matters: as negative chars, UTF-8 bytes from 0x80 up would compare below 0x20 and
    // be refused.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f || c == ' ') {
            logWarning("links", "refused a link with blanks or control characters");
            return false;
        }
    }
    std::string scheme = urlScheme(url);
    if (scheme.empty()) {
        logWarning("links", "refused a link without a scheme");
        return false;
    }
    // Copied under the lock but called after its release, so a handler may itself open links or
    // change handlers without deadlock.
    SchemeHandler handler;
    URLOpener opener;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (auto it = state().handlers.find(scheme); it != state().handlers.end()) handler = it->second;
        opener = state().opener;
    }
    // Looked at before the web schemes, so a handler registered for "https" replaces the browser.
    if (handler) {
        logInfo("links", "opening " + describe(url, scheme) + " through its handler");
        return handler(url);
    }
    if (scheme == "http" || scheme == "https") {
        if (url.size() <= scheme.size() + 3 || url.compare(scheme.size(), 3, "://") != 0) {
            logWarning("links", "refused a malformed web link");
            return false;
        }
        logInfo("links", "opening " + describe(url, scheme));
        return opener ? opener(url) : systemOpen(url);
    }
    logWarning("links", "refused a link with the unknown scheme \"" + scheme + "\"");
    return false;
}

// A second registration for the same scheme replaces the first.
void registerSchemeHandler(const std::string& scheme, SchemeHandler handler) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handlers[lowerCase(scheme)] = std::move(handler);
}

void unregisterSchemeHandler(const std::string& scheme) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().handlers.erase(lowerCase(scheme));
}

// An empty opener brings systemOpen back.
void setURLOpener(URLOpener opener) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().opener = std::move(opener);
}

}  // namespace rt
