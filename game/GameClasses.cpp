#include "GameClasses.h"

#include "rt/ApplicationDomain.h"

namespace wrenfold {

void registerGameClasses(rt::ApplicationDomain& domain) {}

}  // namespace wrenfold
