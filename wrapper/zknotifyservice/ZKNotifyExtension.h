// Bridge to the publisher's poll-notification extension.
#pragma once

#include <string>

namespace brindlecove::zknotifyservice {

/// All instances share one native context, opened (and initialised) by the first creation that
/// finds the extension; a creation that does not find it tries again next time.
class ZKNotifyExtension {
public:
    ZKNotifyExtension();
    /// Asks the extension to poll a channel. Raises rt::Error for a channel with anything but
    /// ASCII letters, digits and "_", and when the extension is missing.
    void checkPollService(const std::string& channel, const std::string& context);
};

}  // namespace brindlecove::zknotifyservice
