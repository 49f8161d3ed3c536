// A container that also draws its own vector graphics beneath its children.
#include "rt/display/Sprite.h"

#include "display/RenderContext.h"

namespace rt {

bool Sprite::hitTestContent(Point local, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(local) : graphics_.bounds().contains(local.x, local.y);
}

void Sprite::renderContent(RenderContext& ctx) const { graphics_.draw(ctx.cairo()); }

}  // namespace rt
