/*
 * Passes commands from the game's actions to a list of adapters and asks the same list for
 * translations, file locations and random numbers. A command reaches all adapters, while a
 * question goes through them in the order they were added and stops at the first real answer, with
 * a local answer if there is none. Links and page functions are dealt with here, without the
 * adapters.
 */
#include "externalAPIs/ExternalAPIManager.h"

#include <algorithm>
#include <cctype>

#include "StatsManager.h"
#include "core/ActionManager.h"
#include "core/GameState.h"
#include "core/Utility.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/util/Links.h"

namespace wrenfold::externalAPIs {
namespace {

using core::ActionArgs;
using core::ActionManager;

}  // namespace

std::shared_ptr<ExternalAPIManager> ExternalAPIManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(ExternalAPIManager::REFERENCE);

std::shared_ptr<ExternalAPIManager> ExternalAPIManager::create() {
    // The constructor is private, which rules out std::make_shared. The object has its shared
    // owner before registerActions binds the actions to it.
    std::shared_ptr<ExternalAPIManager> manager(new ExternalAPIManager());
    manager->registerActions();
    REFERENCE = manager;
    return manager;
}

void ExternalAPIManager::registerActions() {
    actions_.add("openURL",
                 rt::bound(this, [](ExternalAPIManager& m, const ActionArgs& a) { m.openURL(a[0], a[1]); }),
                 1, {"undefined"});
    std::function<void(const ActionArgs&)> apiCall =
        rt::bound(this, [](ExternalAPIManager& m, const ActionArgs& a) {
            // Needs at least two entries in a; the "undefined" given at registration stands in for
            // a missing second one.
            m.doAction(a[0], a[1], ActionArgs(a.begin() + 2, a.end()));
        });
    actions_.add("externalAPICall", apiCall, 1, {"undefined"}, true);
    actions_.add("ExternalAPICall", apiCall, 1, {"undefined"}, true);
    std::function<void(const ActionArgs&)> pageCall =
        rt::bound(this, [](ExternalAPIManager& m, const ActionArgs& a) {
            m.externalInterfaceCall(a[0], ActionArgs(a.begin() + 1, a.end()));
        });
    actions_.add("externalInterfaceCall", pageCall, 1, {}, true);
    actions_.add("ExternalInterfaceCall", pageCall, 1, {}, true);
}

void ExternalAPIManager::addAPI(std::shared_ptr<ExternalAPIBase> api) {
    if (api) apis_.push_back(std::move(api));
}

void ExternalAPIManager::doAction(const std::string& command, const std::string& argument,
                                  const std::vector<std::string>& further) {
    std::vector<std::string> args{command, argument};
    args.insert(args.end(), further.begin(), further.end());
    // A copy: an adapter may add another while the command runs.
    auto apis = apis_;
    for (const auto& api : apis) api->doAction(args);
}

std::string ExternalAPIManager::translateText(const std::string& text) {
    // This loop and the two below walk apis_ itself, not a copy as doAction does, so an adapter
    // must not add another while it answers.
    for (const auto& api : apis_) {
        std::string answer = api->translateText(text);
        if (!answer.empty()) return answer;
    }
    return text;
}

std::string ExternalAPIManager::resolveUpdatePath(const std::string& path) {
    for (const auto& api : apis_) {
        std::string answer = api->resolveUpdatePath(path);
        // A path handed back unchanged also counts as an answer and ends the search; only "-1"
        // passes the question on.
        if (answer != "-1") return answer;
    }
    return path;
}

double ExternalAPIManager::random() {
    for (const auto& api : apis_) {
        double answer = api->random();
        if (answer != -1) return answer;
    }
    if (auto* runtime = rt::Runtime::currentOrNull()) return runtime->random().next();
    static rt::Random fallback(1);
    return fallback.next();
}

bool ExternalAPIManager::isWebAddress(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
    return scheme && clean;
}

void ExternalAPIManager::openURL(const std::string& link, const std::string& source) {
    // Variables are filled in before the address test, so the test sees what would be opened. The
    // metric below gets the link as written, so links that differ only in their variables share a
    // group.
    std::string url = core::Utility::replaceText(link);
    bool opened = false;
    if (!isWebAddress(url)) {
        // Only the scheme is named: a refused link may carry an address or a token.
        rt::logWarning("ExternalAPIManager",
                       "only http and https links are opened; refused a link with scheme \"" +
                           rt::urlScheme(url) + "\"");
    } else {
        opened = rt::openURL(url);
    }
    // A refused address and a failed opening both leave opened false and are counted as blocked.
    if (opened) {
        if (auto stats = StatsManager::REFERENCE) stats->customMetric(source, link);
    } else if (auto stats = StatsManager::REFERENCE) {
        stats->customMetric(core::GameState::getText("host"), "Blocked Links");
    }
}

void ExternalAPIManager::externalInterfaceCall(const std::string& function,
                                               const std::vector<std::string>& args) {
    // More than three arguments end the call without the log line.
    if (args.size() > 3) return;
    rt::logInfo("ExternalAPIManager",
                "no hosting page for the page function " + function + "; nothing called");
}

}  // namespace wrenfold::externalAPIs
