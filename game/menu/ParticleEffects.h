// The particle effects of the "flintEffect" item: falling snow, rising smoke and small fires, each
// an emitter configured in its constructor, and the flame picture the fires share.
#pragma once

#include <memory>

#include "rt/particles/Emitter.h"

namespace rt {
class DisplayObject;
}

namespace wrenfold::menu {

/// 150 dots a second along the line from (-5, -5) to (655, -5), falling at 65 px/s with a drift,
/// gone once outside (-10, -10)-(670, 470). All share one dot: a thousand display objects would cost
/// our renderer a frame's time, stamped into one canvas they cost a few milliseconds.
class Snowfall : public rt::particles::Emitter {
public:
    Snowfall();
};

/// 10 soft dots a second rising from the emitter's point, growing 15 times and fading out over
/// 11 to 12 s. All share one picture.
class Smoke : public rt::particles::Emitter {
public:
    Smoke();
};

/// 60 flames a second within 3 px of the emitter's point, rising and turning from orange-yellow to
/// transparent red over 2 to 3 s. All share one `fireBlob`.
class Fire : public rt::particles::Emitter {
public:
    Fire();
};

/// A small white flame pointing along the x axis, so that the particle colour tints it and turning
/// it to the direction of motion points it where it goes.
std::shared_ptr<rt::DisplayObject> fireBlob();

}  // namespace wrenfold::menu
