// The publisher's splash: one picture of its emblem and name, packed as a display module.
#pragma once

#include <string>

#include "PackManifest.h"

namespace contenttools {

/// Writes "logo.png" and "pack.json" (document class rt.DisplayModule, the picture as its one
/// child) into `outDir`; the module declares the picture's size, which the host centres.
///   PackManifest m = SplashPainter::write("gen/splash");
class SplashPainter {
public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 300;
    static PackManifest write(const std::string& outDir);
};

}  // namespace contenttools
