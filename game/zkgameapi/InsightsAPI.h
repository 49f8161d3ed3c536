// The client's facade of A/B-test and event calls; no host of this system offers them.
#pragma once

#include <optional>
#include <string>

namespace brindlecove::zkgameapi {

/// Made when the client's class is first used; without the host's calls every answer is false or none.
class InsightsAPI {
public:
    void init(const std::string& first, const std::string& second);
    void loadAB(const std::string& name);
    void recordEvent(const std::string& name);
    bool isABLoaded(const std::string& name) const;
    std::optional<std::string> getABVariable(const std::string& first, const std::string& second,
                                             const std::string& defaultValue = "") const;
};

}  // namespace brindlecove::zkgameapi
