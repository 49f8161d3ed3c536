// Files the preloader's built-in pictures and, when the configuration asks, reads the external
// asset list and queues its downloads. Does its work on construction.
#pragma once

#include <memory>
#include <string>

namespace rt {
class URLLoader;
}

namespace wrenfold::playerUnique {

class InitPreloaderAssets {
public:
    InitPreloaderAssets();
    /// Reads an asset list's text: game variables first, then image and sound downloads.
    static void readAssetList(const std::string& text);

private:
    std::shared_ptr<rt::URLLoader> listLoader_;
};

}  // namespace wrenfold::playerUnique
