// Projecting a picture onto a surface through a plane-to-plane homography (3D-turned objects).
#pragma once

#include <cairo.h>

#include <vector>

#include "CairoPixels.h"

namespace rt::detail {

/// Composites `pic` (premultiplied) over `surface` through the homography `h` (row-major 3x3,
/// picture pixels -> device pixels), sampled bilinearly at pixel centres, inside `clips` (surface
/// pixels). The surface's top-left pixel sits at device point (ox, oy). Nothing is drawn when a
/// corner of the picture reaches behind the eye.
void warpOnto(cairo_surface_t* surface, int ox, int oy, const std::vector<IRect>& clips,
              const BitmapData& pic, const double h[9]);

}  // namespace rt::detail
