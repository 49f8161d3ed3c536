// Drawing the particles: as display objects, or stamped into one canvas picture.
#include <algorithm>
#include <cmath>

#include "display/CairoPixels.h"
#include "rt/display/Shape.h"
#include "rt/particles/Renderer.h"

namespace rt::particles {

namespace {

// Draws the particles of the attached emitters in one of two ways. `DisplayObjectRenderer` makes
// the particles' images its children and updates their placement at every notification, tinting
// them with this transform. `BitmapRenderer` just marks itself dirty when notified and paints in
// `prepareRender`, stamping cached pictures of the images into one bitmap. Emitters and renderers
// refer to each other weakly, so neither keeps the other alive.
ColorTransform tint(const Particle& p) {
    ColorTransform ct;
    ct.redMultiplier = ((p.color >> 16) & 0xFF) / 255.0;
    ct.greenMultiplier = ((p.color >> 8) & 0xFF) / 255.0;
    ct.blueMultiplier = (p.color & 0xFF) / 255.0;
    ct.alphaMultiplier = p.alpha;
    return ct;
}

}  // namespace

Renderer::~Renderer() {
    // By now weak pointers to this renderer no longer lock, so `removeRenderer` drops its entry as
    // an expired one.
    for (const auto& e : emitters_)
        if (auto emitter = e.lock()) emitter->removeRenderer(this);
}

void Renderer::addEmitter(const EmitterPtr& emitter) {
    if (!emitter) return;
    for (const auto& e : emitters_)
        if (e.lock() == emitter) return;
    emitters_.push_back(emitter);
    // The renderer is a display object owned through a shared pointer; the emitter holds it weakly.
    if (auto self = dynamic_cast<Object*>(this))
        emitter->addRenderer(std::dynamic_pointer_cast<Renderer>(self->shared_from_this()));
    // Shows particles that were alive before the renderer was attached.
    renderParticles();
}

void Renderer::removeEmitter(const EmitterPtr& emitter) {
    if (!emitter) return;
    emitter->removeRenderer(this);
    std::erase_if(emitters_, [&](const std::weak_ptr<Emitter>& e) { return e.lock() == emitter || e.expired(); });
    renderParticles();
}

// The result shares ownership of the particles, so they stay valid even if an emitter drops them
// while the list is in use.
std::vector<ParticlePtr> Renderer::allParticles() const {
    std::vector<ParticlePtr> all;
    for (const auto& e : emitters_)
        if (auto emitter = e.lock()) all.insert(all.end(), emitter->particles().begin(), emitter->particles().end());
    return all;
}

std::shared_ptr<DisplayObjectRenderer> DisplayObjectRenderer::create() {
    return std::make_shared<DisplayObjectRenderer>();
}

void DisplayObjectRenderer::renderParticles() {
    auto particles = allParticles();
    // Images still in use move from `shown_` to `next`; whatever stays behind in `shown_` is taken
    // off the display list at the end.
    std::map<const Particle*, std::shared_ptr<DisplayObject>> next;
    for (const auto& p : particles) {
        if (!p->image) continue;
        auto it = shown_.find(p.get());
        std::shared_ptr<DisplayObject> image;
        // A particle whose image was exchanged fails this test: the new image is added, and the
        // old one stays in `shown_` to be removed.
        if (it != shown_.end() && it->second == p->image) {
            image = it->second;
            shown_.erase(it);
        } else {
            image = p->image;
            addChild(image);
        }
        image->setX(p->x);
        image->setY(p->y);
        image->setScaleX(p->scale);
        image->setScaleY(p->scale);
        // Particles turn in radians and display objects in degrees: pi / 2 becomes 90.
        image->setRotation(p->rotation * 180 / M_PI);
        image->setColorTransform(tint(*p));
        next[p.get()] = image;
    }
    // What is left belonged to particles that have died.
    for (const auto& [particle, image] : shown_)
        if (image->parent().get() == this) removeChild(image);
    shown_ = std::move(next);
}

std::shared_ptr<BitmapRenderer> BitmapRenderer::create(const Rectangle& canvas, bool smoothing) {
    // Fractions are cut off, so 100.9 gives 100 pixels, and an empty rectangle still gives a 1 by
    // 1 bitmap.
    int w = std::max(1, static_cast<int>(canvas.width)), h = std::max(1, static_cast<int>(canvas.height));
    auto renderer = std::make_shared<BitmapRenderer>();
    renderer->canvas_ = canvas;
    renderer->setBitmapData(std::make_shared<BitmapData>(w, h, true, 0));
    renderer->setSmoothing(smoothing);
    renderer->setX(canvas.x);
    renderer->setY(canvas.y);
    return renderer;
}

const BitmapRenderer::Stamp& BitmapRenderer::stampFor(const std::shared_ptr<DisplayObject>& image) {
    // The image is drawn into a stamp once and reused, so later changes to the image do not show
    // while its stamp is kept.
    auto it = stamps_.find(image.get());
    if (it != stamps_.end()) {
        it->second.lastPaint = paints_;
        return it->second;
    }
    Rectangle bounds = image->getBounds(image.get());
    // A pixel of margin keeps a smoothed edge whole.
    double left = std::floor(bounds.x) - 1, top = std::floor(bounds.y) - 1;
    // Bounds from -5.5 to 5.5 give `left` -7 and a width of 6 + 7 + 1 = 14, which covers -7 to 7.
    int w = std::max(1, static_cast<int>(std::ceil(bounds.right()) - left + 1));
    int h = std::max(1, static_cast<int>(std::ceil(bounds.bottom()) - top + 1));
    auto pixels = std::make_shared<BitmapData>(w, h, true, 0);
    // Shifts the top left corner to pixel 0, since an image's content may lie at negative
    // coordinates.
    pixels->draw(*image, Matrix::translation(-left, -top), nullptr, nullptr, nullptr, true);
    return stamps_[image.get()] = Stamp{image, pixels, left, top, paints_};
}

void BitmapRenderer::renderParticles() {
    // Painting waits for `prepareRender`, so many notifications between two renders, as from
    // `runAhead`, cost one paint.
    dirty_ = true;
    invalidate();
}

void BitmapRenderer::prepareRender() {
    // Must come first, so that the base class prepares the new pixels.
    paint();
    Bitmap::prepareRender();
}

void BitmapRenderer::paint() {
    auto canvas = bitmapData();
    if (!dirty_ || !canvas) return;
    dirty_ = false;
    // Numbers this paint; stamps used in it take the number, and the sweep at the end drops those
    // with an older one.
    ++paints_;
    auto surface = detail::surfaceOf(*canvas);
    detail::ContextPtr cr(cairo_create(surface.get()));
    // Wipes the last picture to transparent before the particles are blended over each other.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    for (const auto& p : allParticles()) {
        // A fully faded particle does not renew its stamp, which goes in the sweep unless another
        // particle uses the same image.
        if (!p->image || p->alpha <= 0) continue;
        const Stamp& stamp = stampFor(p->image);
        // Putting the stamp back at its offset first makes scaling and rotation work about the
        // image's own origin. The canvas corner is subtracted last because the bitmap itself
        // stands at that corner.
        Matrix m = Matrix::translation(stamp.left, stamp.top)
                       .then(Matrix::scaling(p->scale, p->scale))
                       .then(Matrix::rotation(p->rotation))
                       .then(Matrix::translation(p->x - canvas_.x, p->y - canvas_.y));
        cairo_matrix_t cm = detail::toCairo(m);
        cairo_set_matrix(cr.get(), &cm);
        auto source = detail::sourceOf(*stamp.pixels);
        double alpha = std::min(1.0, p->alpha);
        // White paints the picture in its own colours. Any other colour is poured through the
        // picture's alpha alone, so the picture's own colours do not show.
        if (p->color == 0xFFFFFF) {
            cairo_set_source_surface(cr.get(), source.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr.get()), smoothing() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_paint_with_alpha(cr.get(), alpha);
        } else {
            // The colour through the picture's coverage: a white picture multiplied by the colour.
            cairo_set_source_rgba(cr.get(), ((p->color >> 16) & 0xFF) / 255.0, ((p->color >> 8) & 0xFF) / 255.0,
                                  (p->color & 0xFF) / 255.0, alpha);
            cairo_pattern_t* mask = cairo_pattern_create_for_surface(source.get());
            cairo_pattern_set_filter(mask, smoothing() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_mask(cr.get(), mask);
            // The context holds its own reference while it needs the pattern; this gives up ours.
            cairo_pattern_destroy(mask);
        }
    }
    // The context ends and the surface is flushed before `touch`, so the drawing has reached the
    // pixels when the bitmap is marked as changed.
    cr.reset();
    cairo_surface_flush(surface.get());
    canvas->touch();
    // Pictures of particles that have died are let go.
    std::erase_if(stamps_, [this](const auto& entry) { return entry.second.lastPaint != paints_; });
}

std::shared_ptr<DisplayObject> makeRadialDot(double radius, uint32_t color) {
    auto dot = std::make_shared<Shape>();
    auto& g = dot->graphics();
    // Opaque at the centre and clear at the rim. The box starts at -radius to centre the dot on
    // its origin, about which particles scale and turn.
    g.beginGradientFill(GradientType::Radial, {color, color}, {1, 0}, {0, 255},
                        Graphics::createGradientBox(radius * 2, radius * 2, 0, -radius, -radius));
    g.drawCircle(0, 0, radius);
    g.endFill();
    return dot;
}

}  // namespace rt::particles
