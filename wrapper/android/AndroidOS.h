// Bridge to the operating-system extension: view intents, native log and toasts.
#pragma once

#include <string>

namespace brindlecove::android {

/// Without the extension (every platform but the Android ones) each operation does nothing.
///   AndroidOS::launchViewIntent("appplace://com.brindlecove.other");
class AndroidOS {
public:
    AndroidOS() = delete;
    static void launchViewIntent(const std::string& url);
    static void logDebug(const std::string& message);
    static void logError(const std::string& message);
    static void makeToast(const std::string& message);
};

}  // namespace brindlecove::android
