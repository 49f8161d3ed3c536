// Bridge to the device-identifier extension: the device id and the app's package name.
#pragma once

#include <string>

#include "rt/core/Value.h"

namespace kmr::kudi {

class KUDI {
public:
    KUDI() = delete;
    /// The device id. Without the extension, or when it fails or answers no id, the tool bridge's
    /// hashed id of this install stands in, so no two installs share one id.
    static std::string getKUDI();
    /// The package name; "unknown" without the extension, empty text when the call fails.
    static std::string getPackageName();
    /// The native log ("log" with the same arguments); nothing without the extension.
    static void logcat(const rt::Args& args);
};

}  // namespace kmr::kudi
