/*
 * Keeps one shared transition object per name and joins each to the manager whichever of the two
 * arrives first.
 */
#include "transitions/Transitions.h"

#include "transitions/CrossFadeTransition.h"
#include "transitions/FadeToBlackTransition.h"
#include "transitions/FlipPlane3dTransition.h"
#include "transitions/PageTurnHTransition.h"
#include "transitions/PageTurnVTransition.h"
#include "transitions/RippleTransition.h"
#include "transitions/SlideLeftSplitTransition.h"

namespace wrenfold::transitions {

Transitions::Transitions() {
    registerTransition("crossFade", std::make_shared<CrossFadeTransition>());
    registerTransition("fadeToBlack", std::make_shared<FadeToBlackTransition>());
    registerTransition("slideLeftSplit", std::make_shared<SlideLeftSplitTransition>());
    registerTransition("flipPlane", std::make_shared<FlipPlane3dTransition>());
    registerTransition("pageTurn", std::make_shared<PageTurnHTransition>());
    registerTransition("pageTurnV", std::make_shared<PageTurnVTransition>());
    registerTransition("ripple", std::make_shared<RippleTransition>());
}

void Transitions::registerTransition(const std::string& name, std::shared_ptr<ITransition> transition) {
    if (!transition) return;
    // A repeated name overwrites the map entry, but names_ gains it again: registering "ripple"
    // once more straight after construction leaves seven map entries and eight names.
    byName_[name] = transition;
    names_.push_back(name);
    // The constructor's own registrations run before a manager is known, so those wait for
    // registerManager; a transition added while the manager is alive gets it at once.
    if (!manager_.expired()) transition->setTransitionManager(manager_);
}

void Transitions::registerManager(const std::weak_ptr<TransitionManager>& manager) {
    manager_ = manager;
    for (const auto& name : names_) byName_[name]->setTransitionManager(manager);
}

std::shared_ptr<ITransition> Transitions::get(const std::string& name) const {
    // operator[] would insert a null entry for an unknown name, and a const method cannot use it.
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace wrenfold::transitions
