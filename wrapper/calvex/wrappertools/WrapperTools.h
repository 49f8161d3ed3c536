// Bridge to the wrapper's tool extension: native log, installed packages, the Nabi store, the
// hashed device id, and the GameCircle, PocketChange, Chartboost and mouse calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calvex/wrappertools/PackageInfo.h"

namespace calvex::wrappertools {

/// Class-level operations over one context of "com.calvex.wrappertools". Without the extension each
/// answers its fixed fallback; a failing call gives the same fallback, except the package calls and
/// `getLocaleCountry`, whose failures reach the caller as rt::Error.
///   if (auto ids = WrapperTools::getInstalledPackageIDs()) for (auto& id : *ids) ...
class WrapperTools {
public:
    WrapperTools() = delete;
    static constexpr const char* kExtensionId = "com.calvex.wrappertools";
    /// The file in the storage folder that keeps the id of this install.
    static constexpr const char* kUniqueIdFile = ".uniqid";
    static constexpr size_t kMaxUniqueIdBytes = 4096;

    /// The native log. Without the tool extension (the desktop) the runtime's log stands in for it,
    /// so the desktop build still has a native log to read.
    static void logDebug(const std::string& tag, const std::string& message);
    static void logError(const std::string& tag, const std::string& message);
    static void makeToast(const std::string& text);
    static void launchNabiStore(const std::string& appId);

    /// The hash of the native "getAndroidID" answer, or of this install's stored id.
    static std::string getDeviceID();
    /// Deprecated name of `getDeviceID`.
    static std::string getAndroidID();
    /// "CRC-32-Adler-32" of the text's UTF-8 bytes, each as 8 upper-case hexadecimal digits.
    static std::string hashId(const std::string& text);

    /// Absent without the extension.
    static std::optional<std::vector<PackageInfo>> getInstalledPackages();
    static std::optional<std::vector<std::string>> getInstalledPackageIDs();
    /// Labels of the rows whose label is not empty.
    static std::optional<std::vector<std::string>> getInstalledPackageLabels();
    /// Rows of at least 10 characters of a "\n"-separated package text.
    static std::vector<PackageInfo> parsePackages(const std::string& text);
    static std::string getLocaleCountry();

    static void initMouseEvents();
    static double getMouseX();
    static double getMouseY();

    static void initGameCircle();
    static void submitGameCircleScore(const std::string& scoreboardId, int score,
                                      const std::string& userData);
    static void showGameCircleScoreboard(const std::string& scoreboardId);
    static void setGameCircleAchievementProgress(const std::string& achievementId, double progress);
    static void showGameCircleAchievements();

    static void initPocketChange(const std::string& appId);
    static void initPocketChangeInTestMode(const std::string& appId);
    static void showPocketChangeRewards();
    static void showPocketChangeShop();

    static void initChartBoost(const std::string& appId, const std::string& appSignature);
    /// The empty name passes no argument to the native side.
    static void chartBoostShowInterstitial(const std::string& name = {});
    static void chartBoostShowMoreApps();

private:
    /// This install's own id, kept in ".uniqid" (made when missing or of 2 characters or fewer).
    static std::string getUniqueID();
};

}  // namespace calvex::wrappertools
