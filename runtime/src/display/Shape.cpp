// A display object made only of vector drawing.
#include "rt/display/Shape.h"

#include "display/RenderContext.h"

namespace rt {

bool Shape::hitTestContent(Point local, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(local) : graphics_.bounds().contains(local.x, local.y);
}

void Shape::renderContent(RenderContext& ctx) const { graphics_.draw(ctx.cairo()); }

}  // namespace rt
