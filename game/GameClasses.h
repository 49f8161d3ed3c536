// The classes the game module offers by name in its application domain.
#pragma once

namespace rt {
class ApplicationDomain;
}

namespace wrenfold {

/// Registers "Preloader" (the document class), "Main" and the game API client
/// "com.brindlecove.zkgameapi.ZKGameAPI".
void registerGameClasses(rt::ApplicationDomain& domain);

}  // namespace wrenfold
