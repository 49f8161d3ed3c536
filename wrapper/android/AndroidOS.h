// Bridge to the operating-system extension: view intents, the native log and toasts.
#pragma once

#include <string>

#include "rt/core/Value.h"

namespace brindlecove::android {

/// Each operation passes its one text to the native function of the same name and drops the answer;
/// nothing happens without the extension or when the call fails.
///   AndroidOS::launchViewIntent("snappcloud://app/123");
class AndroidOS {
public:
    AndroidOS() = delete;
    static constexpr const char* kExtensionId = "com.brindlecove.android";

    static void launchViewIntent(const std::string& url);
    static void logDebug(const std::string& message);
    static void logError(const std::string& message);
    static void makeToast(const std::string& message);

private:
    /// The native answer; undefined without the extension or when the call fails.
    static rt::Value tryCallFunction(const std::string& name, const rt::Args& args);
};

}  // namespace brindlecove::android
