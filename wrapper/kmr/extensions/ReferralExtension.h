// Bridge to the install-referral extension: the referral device id, the referrer and the launch's
// install reports.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kmr::extensions {

/// Class-level operations over one native context ("com.kmr.extensions.referral"). Without the
/// extension each answers a fixed fallback and `run` reports nothing; a failing call answers its
/// own fallback. Keeps an in-memory log, filled only while logging is enabled.
///   ReferralExtension::run("googleplay");   // once per launch
class ReferralExtension {
public:
    ReferralExtension() = delete;
    using Referral = std::map<std::string, std::optional<std::string>>;

    /// Sets the flag, then tells the extension.
    static void setLoggingEnabled(bool enabled);
    static bool loggingEnabled();
    /// The referral tag: "" without the extension, "unknown(2)" when the call fails.
    static std::string getReferralTag();
    /// The referrer's named values (a name at the end of an odd list has no value); nothing without
    /// the extension; {"transmitted": "false"} when the call fails or answers no list.
    static std::optional<Referral> getReferral();
    /// The referral device id: "x0000000-00000000" without the extension, "x100000-00000000" when
    /// the call fails.
    static std::string getDeviceID();
    /// "unknown(1)" without the extension, "unknown(2)" when the call fails.
    static std::string getPackageName();
    static void init();
    /// Once per launch with the platform name of the store context: one report to each destination
    /// that has not yet accepted one.
    static void run(const std::string& context = "unknown");
    static bool available();

    /// One entry of the parts joined by blanks, while logging is enabled.
    static void log(const std::vector<std::string>& parts);
    /// Drops the oldest entries until at most `truncateTo` remain (for good), then joins them by "\n".
    static std::string getLog(int truncateTo = 100);
};

}  // namespace kmr::extensions
