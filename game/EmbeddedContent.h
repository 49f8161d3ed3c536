// Texts compiled into the module at build time (generated from content/).
#pragma once

namespace wrenfold::embedded {

/// The configuration XML (content/game/config.xml).
const char* configXml();
/// The scene XML (content/scenes/scenes.xml), which "sceneData.xml" may replace at run time.
const char* sceneXml();

}  // namespace wrenfold::embedded
