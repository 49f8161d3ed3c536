// The classes the game module offers by name in its application domain.
#pragma once

namespace rt {
class ApplicationDomain;
}

namespace wrenfold {

/// Registers "Preloader" (the document class) and "Main".
void registerGameClasses(rt::ApplicationDomain& domain);

}  // namespace wrenfold
