// Connects the asset library and the sound manager to start-up: the preloader's pack loads and the
// main part's built-in pictures and sound manager.
#pragma once

namespace wrenfold::playerUnique {

/// Called once per module load, when its classes are registered.
void installAssetsAndSound();

}  // namespace wrenfold::playerUnique
