// The pictures that come inside the game module itself (the preloader's and the main part's).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rt {
class BitmapData;
}

namespace wrenfold::core {

/// The encoded bytes of a built-in picture ("preloader.jpg", "images/menu/loadingBar.png",
/// "images/menu/selectHideMode.jpg", "images/menu/storyOverlay.png"); empty when absent.
std::string_view builtInPictureBytes(const std::string& name);
/// The picture decoded; null (with a log line) when absent or undecodable.
std::shared_ptr<rt::BitmapData> builtInPicture(const std::string& name);

}  // namespace wrenfold::core
