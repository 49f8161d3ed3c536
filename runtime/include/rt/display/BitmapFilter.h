// Filters work on premultiplied ARGB pixel buffers; the renderer draws a filtered object into a
// picture, grows it by `margin()` and runs the filter over it. BitmapData::applyFilter uses the same call.
#pragma once

#include <memory>
#include <string>

#include "rt/display/BitmapData.h"
#include "rt/display/Geometry.h"

namespace rt {

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::string className() const = 0;
    /// How far the result can reach outside the source's painted pixels (left, top, right, bottom
    /// as positive amounts).
    virtual Rectangle margin() const { return {}; }
    /// Writes the filtered `source` into `dest` (same size as source, already cleared).
    virtual void apply(const BitmapData& source, BitmapData& dest) const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

using FilterPtr = std::shared_ptr<BitmapFilter>;

}  // namespace rt
