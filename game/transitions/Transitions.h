// The transitions of one manager by name, in the order they were registered.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "transitions/ITransition.h"

namespace wrenfold::transitions {

class TransitionManager;

///   Transitions registry;                    // the seven built-in transitions
///   registry.registerTransition("mine", std::make_shared<MyTransition>());
///   auto t = registry.get("fadeToBlack");    // null for a name not registered
class Transitions {
public:
    /// Registers "crossFade", "fadeToBlack", "slideLeftSplit", "flipPlane", "pageTurn", "pageTurnV",
    /// "ripple".
    Transitions();

    /// A later registration under the same name replaces the earlier one for look-ups.
    void registerTransition(const std::string& name, std::shared_ptr<ITransition> transition);
    /// Hands the manager to every registered transition, in the order of the list.
    void registerManager(const std::weak_ptr<TransitionManager>& manager);
    /// Exact, case-sensitive; null when the name is not registered.
    std::shared_ptr<ITransition> get(const std::string& name) const;
    const std::vector<std::string>& names() const { return names_; }

private:
    std::map<std::string, std::shared_ptr<ITransition>> byName_;
    std::vector<std::string> names_;
    std::weak_ptr<TransitionManager> manager_;
};

}  // namespace wrenfold::transitions
