// Connects the asset library and the sound manager to start-up: the preloader's pack loads and the
// main part's built-in pictures and sound manager.
#pragma once

#include <memory>

namespace rt {
class ApplicationDomain;
}

namespace wrenfold::playerUnique {

/// Called once per module load, when its classes are registered; packs load into `domain`.
void installAssetsAndSound(const std::shared_ptr<rt::ApplicationDomain>& domain);

}  // namespace wrenfold::playerUnique
