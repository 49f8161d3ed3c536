// Bridge to the partner's Lootsie rewards extension; does nothing without it.
#pragma once

#include <memory>
#include <string>

namespace rt {
class ExtensionContext;
}

namespace kmr::lootsieswc {

class LootsieExtension {
public:
    LootsieExtension();
    void init(const std::string& lootsieId);
    void awardAchievement(const std::string& id, const std::string& location);
    bool available() const { return context_ != nullptr; }

private:
    std::shared_ptr<rt::ExtensionContext> context_;
};

}  // namespace kmr::lootsieswc
