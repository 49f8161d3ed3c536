// Bridge to the install-referral extension: the referral device id and the launch's install report.
#pragma once

#include <string>

namespace kmr::extensions {

/// Without the extension `run` reports nothing and the ids are fixed fallbacks; the install
/// reports themselves come with the referral transmitter.
class ReferralExtension {
public:
    ReferralExtension() = delete;
    /// The referral device id: "x0000000-00000000" without the extension, "x100000-00000000" when
    /// the call fails.
    static std::string getDeviceID();
    static std::string getPackageName();
    /// Once per launch with the platform name of the store context.
    static void run(const std::string& context = "unknown");
    static bool available();
};

}  // namespace kmr::extensions
