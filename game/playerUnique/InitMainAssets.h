// Files the main part's built-in pictures and its data arrays. Does its work on construction.
#pragma once

namespace wrenfold::playerUnique {

class InitMainAssets {
public:
    InitMainAssets();
};

}  // namespace wrenfold::playerUnique
