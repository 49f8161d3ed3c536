// Bridge to the device-identifier extension: the device id and the app's package name.
#pragma once

#include <string>

namespace kmr::kudi {

class KUDI {
public:
    KUDI() = delete;
    /// The device id; "unknown" without the extension, empty text when the call fails.
    static std::string getKUDI();
    /// The package name; "unknown" without the extension, empty text when the call fails.
    static std::string getPackageName();
};

}  // namespace kmr::kudi
