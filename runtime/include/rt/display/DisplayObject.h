// The display list's node: transform, appearance, tree links, coordinates and hit testing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"
#include "rt/display/Geometry.h"
#include "rt/display/Matrix3D.h"

namespace rt {

class Stage;
class DisplayObjectContainer;
class BitmapFilter;
class RenderContext;
class BitmapData;

enum class BlendMode {
    Normal,
    Layer,
    Add,
    Subtract,
    Multiply,
    Screen,
    Lighten,
    Darken,
    Difference,
    Overlay,
    Erase,
    Alpha
};

/// A node of the display list. Its transform and appearance are also reachable by name
/// (`get("alpha")`, `set("x", 10)`) so that tweens and the bridge can address them.
class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    /// The names this class answers to by name (shared by all its objects).
    static const BindingTable& bindings();
    ~DisplayObject() override;
    std::string className() const override { return "DisplayObject"; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    /// Degrees, normalised to -180..180 as the runtime does.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    /// Depth and turns about the x and y axes (degrees). Any of them set makes the object drawn in
    /// perspective; coordinates and hit tests still use the flat transform.
    double z() const { return z_; }
    void setZ(double v);
    double rotationX() const { return rotationX_; }
    double rotationY() const { return rotationY_; }
    void setRotationX(double degrees);
    void setRotationY(double degrees);
    bool is3D() const { return z_ != 0 || rotationX_ != 0 || rotationY_ != 0; }
    /// Local transform in 3D: scale, then the turns about x, y and z, then the position.
    Matrix3D matrix3D() const;
    /// The camera for 3D descendants (unset: the parent's, up to the stage's default).
    const std::optional<PerspectiveProjection>& perspectiveProjection() const { return projection_; }
    void setPerspectiveProjection(std::optional<PerspectiveProjection> p);
    double alpha() const { return alpha_; }
    void setAlpha(double v);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    /// Width and height of the bounds in the parent's space; setting them scales.
    double width() const;
    double height() const;
    /// Overridden by types whose size is a box rather than a scale (text fields).
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    /// Local transform (position, scale, rotation) as a matrix; setting it decomposes.
    Matrix matrix() const;
    void setMatrix(const Matrix& m);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m);
    const std::vector<std::shared_ptr<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters);
    std::shared_ptr<DisplayObject> mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    bool cacheAsBitmap() const { return cacheAsBitmap_; }
    void setCacheAsBitmap(bool v);

    /// Pointer switch of this object (children of containers have their own `mouseChildren`).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { setPointerFlag(mouseEnabled_, v); }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { setPointerFlag(buttonMode_, v); }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { setPointerFlag(useHandCursor_, v); }

    std::shared_ptr<DisplayObjectContainer> parent() const { return parent_.lock(); }
    /// The stage when this object is on the display list, else null.
    std::shared_ptr<Stage> stage() const;
    bool onStage() const { return stage() != nullptr; }
    /// Topmost ancestor.
    std::shared_ptr<DisplayObject> root() const;
    /// Removes this object from its parent, if any.
    void removeFromParent();

    /// This object's transform into the stage (global) space.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    /// Bounds of this object and its children in `targetSpace` (null: the stage space).
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    /// Stage point within the bounds, or, with shapeFlag, on painted content (alpha 0 fills count).
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    /// Own content bounds in local space, without children (overridden by content types).
    virtual Rectangle contentBounds() const { return {}; }
    /// Where the own content paints, inside its bounds (local space): what the renderer redraws
    /// when it changes. A text without background or border paints only its letters.
    virtual Rectangle drawnBounds() const { return contentBounds(); }
    /// Whether a local point hits own content (children aside).
    virtual bool hitTestContent(Point local, bool shapeFlag) const { return false; }
    /// Draws own content (children aside) into the renderer's context.
    virtual void renderContent(RenderContext& ctx) const {}
    /// Writes every pixel of `pic` as `renderContent` would draw own content into it, clear as
    /// fresh, through the translation (-dx, -dy), where that is a plain copy of pixels, done without
    /// Cairo. Returns false otherwise, `pic` holding what it held or clear pixels.
    virtual bool copyContentInto(BitmapData& pic, int dx, int dy) const { return false; }
    /// This object as a container, or null: the renderer's walk asks it of every object each frame,
    /// which a cast would make costly.
    virtual const DisplayObjectContainer* asContainer() const { return nullptr; }
    /// Whether the content paints every pixel of its bounds opaquely, so the renderer need not draw
    /// what lies under it.
    virtual bool contentOpaque() const { return false; }
    /// Whether the content applies `RenderContext::alpha` itself, so that a faded object is painted
    /// straight instead of through a picture of its own.
    virtual bool contentTakesAlpha() const { return false; }
    /// Marks this object as changed so the next frame redraws what it covers.
    void invalidate();
    /// Serial that changes whenever this object or a descendant changes (renderer caches use it).
    uint64_t revision() const { return revision_; }
    /// Serial that changes only when this object itself changes (its transform, look or content).
    uint64_t ownRevision() const { return ownRevision_; }
    /// Serial that changes when this object's own look or content changes, not when it is only
    /// moved, scaled or turned (a 3D-turned object's flat picture is kept across its turns).
    uint64_t contentRevision() const { return contentRevision_; }
    /// Serial of the latest change to any object, its pointer switches included: while it holds,
    /// what lies under a pointer that did not move is what it was.
    static uint64_t latestChange();
    /// Unique for the life of the process (the renderer keys its records by it).
    uint64_t id() const { return id_; }
    /// Whether the object can be the target of pointer input (see InteractiveObject).
    virtual bool isInteractive() const { return false; }
    /// Called by the renderer before each frame; content types that watch something outside the
    /// display list (a shared picture) invalidate themselves here.
    virtual void prepareRender() {}
    /// Bounds in the space that `toTarget` maps this object's local space into.
    Rectangle boundsThrough(const Matrix& toTarget) const;
    /// The same, each child's bounds asked of `childBounds` (a caller keeping them between frames).
    using ChildBounds = std::function<Rectangle(const DisplayObject& child, const Matrix& toTarget)>;
    Rectangle boundsThrough(const Matrix& toTarget, const ChildBounds& childBounds) const;
    /// Whether a point in this object's local space hits it or a child (shape or bounds).
    bool hitTestLocal(Point local, bool shapeFlag) const;

protected:
    std::shared_ptr<EventDispatcher> eventParent() const override;
    /// A switch that decides pointer targets but not the look: counted as a change, not redrawn.
    static void setPointerFlag(bool& field, bool v) {
        if (field == v) return;
        field = v;
        notePointerChange();
    }
    static void notePointerChange();
    /// Like `invalidate`, for a change of place, scale or turn only.
    void invalidateTransform();
    friend class DisplayObjectContainer;
    friend class Stage;
    /// Called by the container when the object joins or leaves the stage (sends the events down the subtree).
    virtual void propagateStage(const std::shared_ptr<Stage>& stage);

private:
    // What the renderer reads of every object in every frame, side by side.
    uint64_t revision_ = 0;
    uint64_t id_;
    bool visible_ = true;
    bool isMask_ = false;  // set while this object masks another: masks are not drawn themselves
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    double z_ = 0, rotationX_ = 0, rotationY_ = 0;
    std::optional<PerspectiveProjection> projection_;
    std::string name_;
    ColorTransform colorTransform_;
    BlendMode blendMode_ = BlendMode::Normal;
    std::vector<std::shared_ptr<BitmapFilter>> filters_;
    std::shared_ptr<DisplayObject> mask_;
    bool cacheAsBitmap_ = false;
    bool mouseEnabled_ = true;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
    std::weak_ptr<DisplayObjectContainer> parent_;
    std::weak_ptr<Stage> stage_;
    uint64_t ownRevision_ = 0;
    uint64_t contentRevision_ = 0;
    std::weak_ptr<DisplayObject> maskOwner_;

public:
    bool isMask() const { return isMask_; }
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace rt
