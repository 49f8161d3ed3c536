// Renderers draw the particles of the emitters added to them, after each of their steps: one as a
// display object per particle, one into a canvas picture of fixed size.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "rt/display/Bitmap.h"
#include "rt/display/Sprite.h"
#include "rt/particles/Emitter.h"

namespace rt::particles {

class Renderer {
public:
    virtual ~Renderer();
    /// Draws this emitter's particles from now on.
    void addEmitter(const EmitterPtr& emitter);
    void removeEmitter(const EmitterPtr& emitter);
    /// The emitters' particles have changed.
    virtual void renderParticles() = 0;

protected:
    /// Every live particle of the emitters, in the order of the emitters and their births.
    std::vector<ParticlePtr> allParticles() const;
    /// Emitters are held weakly: the owner of an effect keeps its emitters, not the renderer.
    std::vector<std::weak_ptr<Emitter>> emitters_;
};

/// Each particle's own picture as a child, placed, scaled, turned and tinted every step.
class DisplayObjectRenderer : public Sprite, public Renderer {
public:
    static std::shared_ptr<DisplayObjectRenderer> create();
    std::string className() const override { return "DisplayObjectRenderer"; }
    void renderParticles() override;
    size_t shownCount() const { return shown_.size(); }

private:
    std::map<const Particle*, std::shared_ptr<DisplayObject>> shown_;
};

/// All particles drawn into one picture of `canvas`'s size; what falls outside is not seen. The
/// picture is painted when the display is drawn (or `paint` is called), not on every step: steps
/// that nobody sees cost no pixels. A particle's colour tints its picture, which for that is white.
class BitmapRenderer : public Bitmap, public Renderer {
public:
    static std::shared_ptr<BitmapRenderer> create(const Rectangle& canvas, bool smoothing = true);
    std::string className() const override { return "BitmapRenderer"; }
    void renderParticles() override;
    /// Paints the canvas now if the particles changed since it was last painted.
    void paint();
    void prepareRender() override;
    const Rectangle& canvas() const { return canvas_; }

private:
    struct Stamp {
        std::shared_ptr<DisplayObject> source;  // kept so that its address is not reused
        std::shared_ptr<BitmapData> pixels;
        double left = 0, top = 0;
        uint64_t lastPaint = 0;
    };
    /// A shared picture is drawn into pixels once and stamped from then on.
    const Stamp& stampFor(const std::shared_ptr<DisplayObject>& image);

    Rectangle canvas_;
    std::map<const DisplayObject*, Stamp> stamps_;
    bool dirty_ = false;
    uint64_t paints_ = 0;
};

/// A round dot of `radius`: the colour at the centre, fading to transparent at the rim.
std::shared_ptr<DisplayObject> makeRadialDot(double radius, uint32_t color = 0xFFFFFF);

}  // namespace rt::particles
