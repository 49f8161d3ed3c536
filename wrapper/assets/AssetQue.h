// One requested load of the wrapper's asset library, waiting its turn.
#pragma once

#include <functional>
#include <string>

namespace brindlecove::assets {

/// The module path as the caller passed it and the two callbacks (the fail one may be empty).
struct AssetQue {
    std::string filePath;
    std::function<void()> successFunction;
    std::function<void()> failFunction;
};

}  // namespace brindlecove::assets
