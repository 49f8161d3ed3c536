// The operating system's opener, limited to the schemes that the store contexts use.
#pragma once

#include <string>
#include <string_view>

namespace brindlecove::zkgamewrapper::urlHandlers {

/// Links reach the system only with a scheme that some store context uses: the web, the stores'
/// own schemes of the default and direct links, and the handlers' own schemes. Anything else
/// ("file:", "javascript:", "intent:", a bare path) is refused with a log line, so a feed or a page
/// cannot make the wrapper open arbitrary things. The runtime then opens web links in the browser
/// and a store scheme only where the platform has registered something for it.
///   SystemOpener::open("https://example.org/more");   // handed on
///   SystemOpener::open("file:///etc/passwd");         // refused, logged
class SystemOpener {
public:
    SystemOpener() = delete;
    /// Whether `link`'s scheme (any letter case) is one that the store contexts know.
    static bool knowsScheme(std::string_view link);
    /// Returns whether the link was handed on.
    static bool open(const std::string& link);
};

}  // namespace brindlecove::zkgamewrapper::urlHandlers
