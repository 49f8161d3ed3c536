// The publisher's house adverts (one picture per game) and the packaged more-games pictures.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace contenttools {

/// Reads the recipe's games (id, title, tagline, emoji, colours) and writes "ads/<id>.png" (a
/// 300 by 250 banner each) and the two more-games pages "moregamesL.jpg" (1024 by 600) and
/// "moregamesP.jpg" (600 by 1024), which show the same games as cards, into `outDir`.
///   AdvertPainter::write(ContentGenerator::loadJson("content/ads/adverts.json"), "build/app");
class AdvertPainter {
public:
    static constexpr int kBannerWidth = 300;
    static constexpr int kBannerHeight = 250;
    static void write(const nlohmann::json& recipe, const std::string& outDir);
};

}  // namespace contenttools
