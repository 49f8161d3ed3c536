#include "calvex/wrappertools/WrapperTools.h"

#include <cstdio>
#include <random>

#include "calvex/wrappertools/Adler.h"
#include "calvex/wrappertools/CRC32.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Event.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"
#include "rt/storage/FileStore.h"
#include "zkgamewrapper/ExtensionHandle.h"

namespace calvex::wrappertools {

namespace {

constexpr const char* kTag = "WrapperTools";

brindlecove::zkgamewrapper::ExtensionHandle& tools() {
    static brindlecove::zkgamewrapper::ExtensionHandle handle(WrapperTools::kExtensionId, "WrapperTools");
    return handle;
}

/// The runtime's developer output, apart from the native log.
void trace(const std::string& text) { rt::logDebug(kTag, text); }

/// A fire-and-forget call: nothing without the extension, a failure ignored.
bool callQuietly(const char* function, const rt::Args& args = {}, const char* traced = nullptr) {
    auto ctx = tools().get();
    if (!ctx) return false;
    if (traced) trace(std::string("[WrapperTools] Call ") + traced);
    try {
        ctx->call(function, args);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void nativeLog(const char* function, rt::LogLevel level, const std::string& tag, const std::string& message) {
    if (!tools().get()) {
        rt::log(level, tag, message);
        return;
    }
    callQuietly(function, {tag, message});
}

double mouse(const char* function) {
    auto ctx = tools().get();
    if (!ctx) return -1;
    try {
        auto v = ctx->call(function);
        return v.isNumeric() ? v.toNumber() : 0;
    } catch (const std::exception&) {
        return -1;
    }
}

/// The native package text; raises when the call fails or answers something else than text.
std::optional<std::string> packageText() {
    auto ctx = tools().get();
    if (!ctx) return std::nullopt;
    auto v = ctx->call("getInstalledPackages");
    if (!v.isString()) throw rt::Error("getInstalledPackages answered no text");
    return v.asString();
}

std::string statusText(const rt::Event& e) {
    auto* status = dynamic_cast<const rt::StatusEvent*>(&e);
    if (!status) return "[Event type=\"" + e.type() + "\"]";
    return "[StatusEvent type=\"" + e.type() + "\" code=\"" + status->code + "\" level=\"" + status->level +
           "\"]";
}

// Owner of the status logs' keys, so a second registration is held once.
const char kStatusOwner = 0;

}  // namespace

void WrapperTools::logDebug(const std::string& tag, const std::string& message) {
    nativeLog("logDebug", rt::LogLevel::Info, tag, message);
}

void WrapperTools::logError(const std::string& tag, const std::string& message) {
    nativeLog("logError", rt::LogLevel::Error, tag, message);
}

void WrapperTools::makeToast(const std::string& text) { callQuietly("makeToast", {text}); }
void WrapperTools::launchNabiStore(const std::string& appId) { callQuietly("launchNabiStore", {appId}); }

std::string WrapperTools::hashId(const std::string& text) {
    CRC32 crc;
    crc.writeString(text);
    char out[18];
    std::snprintf(out, sizeof out, "%08X-%08X", crc.getValue(), Adler::stringChecksum(text));
    return out;
}

std::string WrapperTools::getDeviceID() {
    if (auto ctx = tools().get()) {
        try {
            auto v = ctx->call("getAndroidID");
            if (v.isString()) return hashId(v.asString());
        } catch (const std::exception&) {
        }
    }
    return hashId(getUniqueID());
}

std::string WrapperTools::getAndroidID() {
    trace("getAndroidID has been deprecated, please use getDeviceID instead.");
    return getDeviceID();
}

std::string WrapperTools::getUniqueID() {
    // The hardware address of a network interface is not used: every install on one machine would
    // share it, and an interface without one gives every such device the same id.
    std::string stored;
    // An id is a few hundred characters: a larger file is not one, and is not read whole.
    if (rt::FileStore::read(kUniqueIdFile, stored, kMaxUniqueIdBytes) && stored.size() > 2) return stored;
    // An id that could not be stored still holds for the rest of the run in that folder.
    static rt::ClassState<std::pair<std::string, std::string>> unstored;  // file path, id
    auto path = rt::FileStore::resolve(kUniqueIdFile);
    if (!unstored->second.empty() && unstored->first == path) return unstored->second;
    // The system's entropy, not the runtime's seeded source: a seeded source gives every install
    // the same sequence, and so the same id.
    std::random_device entropy;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::string id;
    while (id.size() < 128) {
        auto piece = rt::numberToString(unit(entropy) * 256.0 * 256.0 * 256.0 * 256.0);
        if (auto dot = piece.find('.'); dot != std::string::npos) piece[dot] = '-';
        id += piece;
    }
    if (!rt::FileStore::write(kUniqueIdFile, id)) {
        rt::logWarning(kTag, "the device id file could not be written; the id lasts for this run only");
        *unstored = {path, id};
    }
    return id;
}

std::vector<PackageInfo> WrapperTools::parsePackages(const std::string& text) {
    std::vector<PackageInfo> out;
    size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view row(text.data() + start, end - start);
        if (row.size() >= 10) out.push_back(PackageInfo::parseFromTabbedRow(row));
        start = end + 1;
    }
    return out;
}

std::optional<std::vector<PackageInfo>> WrapperTools::getInstalledPackages() {
    auto text = packageText();
    if (!text) return std::nullopt;
    return parsePackages(*text);
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageIDs() {
    auto packages = getInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::string> ids;
    for (auto& p : *packages) ids.push_back(p.packageId);
    return ids;
}

std::optional<std::vector<std::string>> WrapperTools::getInstalledPackageLabels() {
    auto packages = getInstalledPackages();
    if (!packages) return std::nullopt;
    std::vector<std::string> labels;
    for (auto& p : *packages) {
        if (p.label && !p.label->empty()) labels.push_back(*p.label);
    }
    return labels;
}

std::string WrapperTools::getLocaleCountry() {
    auto ctx = tools().get();
    if (!ctx) return {};
    auto v = ctx->call("getLocaleCountry");
    return v.isString() ? v.asString() : std::string();
}

void WrapperTools::initMouseEvents() { callQuietly("initMouseEvents"); }
double WrapperTools::getMouseX() { return mouse("getMouseX"); }
double WrapperTools::getMouseY() { return mouse("getMouseY"); }

void WrapperTools::initGameCircle() {
    auto ctx = tools().get();
    if (!ctx) return;
    ctx->addEventListener(rt::StatusEvent::STATUS, rt::listenerKey(&kStatusOwner, "gameCircleLogs"),
                          [](rt::Event& e) {
                              auto* status = dynamic_cast<rt::StatusEvent*>(&e);
                              if (!status) return;
                              static const std::pair<const char*, const char*> texts[] = {
                                  {"zkGameCircleInitError", "GameCircle Init Error Event: "},
                                  {"zkGameCircleReady", "GameCircle Ready Event: "},
                                  {"zkScoreSubmitError", "GameCircle Score Submit Error Event: "},
                                  {"zkScoreSubmit", "GameCircle Score Submit Event: "},
                              };
                              for (auto& [code, text] : texts) {
                                  if (status->code == code) logDebug("WrapperToolsLib", text + statusText(e));
                              }
                          });
    callQuietly("initGameCircle");
}

void WrapperTools::submitGameCircleScore(const std::string& scoreboardId, int score,
                                         const std::string& userData) {
    callQuietly("submitGameCircleScore", {scoreboardId, score, userData});
}

void WrapperTools::showGameCircleScoreboard(const std::string& scoreboardId) {
    callQuietly("showGameCircleScoreboard", {scoreboardId}, "showGameCircleScoreboard");
}

void WrapperTools::setGameCircleAchievementProgress(const std::string& achievementId, double progress) {
    callQuietly("setGameCircleAchievementProgress", {achievementId, progress},
                "setGameCircleAchievementProgress");
}

void WrapperTools::showGameCircleAchievements() {
    callQuietly("showGameCircleAchievements", {}, "showGameCircleAchievements");
}

void WrapperTools::initPocketChange(const std::string& appId) {
    callQuietly("initPocketChange", {appId}, "initPocketChange");
}

void WrapperTools::initPocketChangeInTestMode(const std::string& appId) {
    callQuietly("initPocketChangeInTestMode", {appId}, "initPocketChangeInTestMode");
}

void WrapperTools::showPocketChangeRewards() {
    callQuietly("showPocketChangeRewards", {}, "showPocketChangeRewards");
}
void WrapperTools::showPocketChangeShop() { callQuietly("showPocketChangeShop", {}, "showPocketChangeShop"); }

void WrapperTools::initChartBoost(const std::string& appId, const std::string& appSignature) {
    auto ctx = tools().get();
    if (!ctx) return;
    ctx->addEventListener(rt::StatusEvent::STATUS, rt::listenerKey(&kStatusOwner, "onStatus"),
                          [](rt::Event& e) {
                              if (auto* status = dynamic_cast<rt::StatusEvent*>(&e))
                                  logDebug("EVENT", status->code);
                          });
    callQuietly("initChartBoost", {appId, appSignature}, "initChartBoost");
}

void WrapperTools::chartBoostShowInterstitial(const std::string& name) {
    if (!tools().get()) return;
    trace("[WrapperTools] Call chartBoostShowInterstitial");
    logDebug(kTag, "chartBoostShowInterstitial");
    rt::Args args;
    if (!name.empty()) args.emplace_back(name);
    if (!callQuietly("chartBoostShowInterstitial", args)) logDebug(kTag, "chartBoostShowInterstitial Error");
}

void WrapperTools::chartBoostShowMoreApps() {
    callQuietly("chartBoostShowMoreApps", {}, "chartBoostShowMoreApps");
}

}  // namespace calvex::wrappertools
