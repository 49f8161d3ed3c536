// Transform, appearance, coordinates, bounds and hit tests of a display node.
#include "rt/display/DisplayObject.h"

#include <atomic>
#include <cmath>
#include <functional>

#include "rt/display/BitmapFilter.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/display/Stage.h"

namespace rt {
namespace {

// Turns a display node's placement fields into matrices and uses those to answer coordinate,
// bounds and hit-test questions. Setters store a value and draw a number from one shared counter,
// which is stamped on the node and passed up the parent chain, so an ancestor's revision_ shows
// that something below it changed. Queries compute on demand: matrix() is chained upwards by
// concatenatedMatrix(), while boundsThrough() and hitTestLocal() recurse downwards through the
// children. Masks are tied in both directions, by mask_ on the masked object and maskOwner_ on the
// mask, and setMask() keeps the two in step.
std::atomic<uint64_t> nextRevision{1};
std::atomic<uint64_t> nextId{1};

constexpr double kPi = 3.14159265358979323846;

// Brings an angle into -180 to 180, both ends included: 270 becomes -90, -190 becomes 170 and 540
// becomes 180. After fmod the value lies strictly within one turn of zero, so a single correction
// is enough. NaN and infinities become 0.
double normaliseDegrees(double d) {
    if (!std::isfinite(d)) return 0;
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

// The three revisions start equal, on a fresh number, so a new node never shares a revision with
// an older one.
DisplayObject::DisplayObject() : id_(nextId++) {
    revision_ = ownRevision_ = contentRevision_ = nextRevision++;
    bind(bindings());
}

const BindingTable& DisplayObject::bindings() {
    // Built once, on first use, and shared by later constructor calls. "rotation" and "rotationZ"
    // go through the same accessors, so writing one changes the other.
    static const BindingTable table = Bindings<DisplayObject>()
                                          .field("x", &DisplayObject::x, &DisplayObject::setX)
                                          .field("y", &DisplayObject::y, &DisplayObject::setY)
                                          .field("alpha", &DisplayObject::alpha, &DisplayObject::setAlpha)
                                          .field("scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX)
                                          .field("scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY)
                                          .field("rotation", &DisplayObject::rotation, &DisplayObject::setRotation)
                                          .field("rotationZ", &DisplayObject::rotation, &DisplayObject::setRotation)
                                          .field("rotationX", &DisplayObject::rotationX, &DisplayObject::setRotationX)
                                          .field("rotationY", &DisplayObject::rotationY, &DisplayObject::setRotationY)
                                          .field("z", &DisplayObject::z, &DisplayObject::setZ)
                                          .field("width", &DisplayObject::width, &DisplayObject::setWidth)
                                          .field("height", &DisplayObject::height, &DisplayObject::setHeight)
                                          .field("visible", &DisplayObject::visible, &DisplayObject::setVisible)
                                          .field("name", &DisplayObject::name, &DisplayObject::setName)
                                          .table();
    return table;
}

// By the time the destructor runs, weak references to this object have expired, so the test is
// true if the mask still points here. A mask with a live owner keeps its flag.
DisplayObject::~DisplayObject() {
    // A mask whose object is gone is an ordinary object again.
    if (mask_ && mask_->maskOwner_.expired()) mask_->isMask_ = false;
}

// Returns the next number to be handed out, which is above those already stamped. Two equal reads
// mean that no revision was taken in between.
uint64_t DisplayObject::latestChange() { return nextRevision.load(std::memory_order_relaxed); }

// Advances the counter without stamping a node: latestChange() moves, but no subtree looks
// changed.
void DisplayObject::notePointerChange() { ++nextRevision; }

// For changes beyond mere placement. contentRevision_ moves here and not in invalidateTransform(),
// so a moved node can be told from one whose appearance changed.
void DisplayObject::invalidate() {
    invalidateTransform();
    contentRevision_ = ownRevision_;
}

void DisplayObject::invalidateTransform() {
    uint64_t r = nextRevision++;
    ownRevision_ = revision_ = r;
    const DisplayObject* child = this;
    // Ancestors get the same number in revision_ only; their ownRevision_ stays, since they did
    // not change themselves. Each is also told which direct child the change came through, hence
    // the step of child on every turn.
    for (auto p = parent(); p; p = p->parent()) {
        p->revision_ = r;
        p->noteChildChange(child, r);
        child = p.get();
    }
}

// Setters skip the invalidation when nothing changes, so tweens that write the same value cost nothing.
#define RT_SET_FIELD(field, value)      \
    do {                                \
        if ((field) == (value)) return; \
        (field) = (value);              \
        invalidate();                   \
    } while (0)
#define RT_SET_PLACE(field, value)      \
    do {                                \
        if ((field) == (value)) return; \
        (field) = (value);              \
        invalidateTransform();          \
    } while (0)

// The macros compare the cleaned value with the stored one, so NaN on a field already at 0 is no
// change, nor is setRotation(450) on a node at 90. The return inside them leaves the setter
// itself.
void DisplayObject::setX(double v) { RT_SET_PLACE(x_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setY(double v) { RT_SET_PLACE(y_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setScaleX(double v) { RT_SET_PLACE(scaleX_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setScaleY(double v) { RT_SET_PLACE(scaleY_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setRotation(double degrees) { RT_SET_PLACE(rotation_, normaliseDegrees(degrees)); }
void DisplayObject::setZ(double v) { RT_SET_PLACE(z_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setRotationX(double degrees) { RT_SET_PLACE(rotationX_, normaliseDegrees(degrees)); }
void DisplayObject::setRotationY(double degrees) { RT_SET_PLACE(rotationY_, normaliseDegrees(degrees)); }
void DisplayObject::setAlpha(double v) { RT_SET_FIELD(alpha_, std::isfinite(v) ? v : 0.0); }
void DisplayObject::setVisible(bool v) { RT_SET_FIELD(visible_, v); }
void DisplayObject::setColorTransform(const ColorTransform& ct) { RT_SET_FIELD(colorTransform_, ct); }
void DisplayObject::setBlendMode(BlendMode m) { RT_SET_FIELD(blendMode_, m); }
void DisplayObject::setCacheAsBitmap(bool v) { RT_SET_FIELD(cacheAsBitmap_, v); }
#undef RT_SET_FIELD
#undef RT_SET_PLACE

void DisplayObject::setFilters(std::vector<std::shared_ptr<BitmapFilter>> filters) {
    // The runtime copies the list on assignment: later changes to a filter need a new assignment.
    filters_.clear();
    // Null entries are dropped. There is no comparison with the old list, so each assignment
    // invalidates.
    for (const auto& f : filters)
        if (f) filters_.push_back(f->clone());
    invalidate();
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    if (mask_ == mask) return;
    // The old mask is released first and invalidated, because it goes back to being an ordinary
    // object.
    if (mask_) {
        mask_->isMask_ = false;
        mask_->maskOwner_.reset();
        mask_->invalidate();
    }
    mask_ = std::move(mask);
    if (mask_) {
        // One mask masks one object: taking it from another object leaves that one unmasked.
        if (auto previous = mask_->maskOwner_.lock(); previous && previous.get() != this) {
            // mask_ is cleared directly and not through setMask(), which would also reset the flag
            // and owner on the mask. The mask survives this reset because this object already
            // holds a reference to it.
            previous->mask_.reset();
            previous->invalidate();
        }
        mask_->isMask_ = true;
        mask_->maskOwner_ = std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
        mask_->invalidate();
    }
    invalidate();
}

void DisplayObject::setPerspectiveProjection(std::optional<PerspectiveProjection> p) {
    projection_ = std::move(p);
    invalidate();
    // The turned objects below are seen through it: they move on the frame though nothing of theirs
    // changed, which their revisions must say for a renderer that passes unchanged subtrees over.
    std::function<void(const DisplayObject&)> turnedBelow = [&](const DisplayObject& o) {
        const DisplayObjectContainer* c = o.asContainer();
        if (!c) return;
        for (int i = 0; i < c->numChildren(); ++i) {
            DisplayObjectPtr kid = c->getChildAt(i);
            // The walk stops at the first turned object on each branch, and its
            // invalidateTransform() marks the ancestors up to here and beyond. Flat objects are
            // only passed through.
            if (kid->is3D())
                kid->invalidateTransform();
            else
                turnedBelow(*kid);
        }
    };
    turnedBelow(*this);
}

// Angles are stored in degrees and converted here. The bounds and hit tests below use matrix()
// instead, which takes no account of z_, rotationX_ or rotationY_.
Matrix3D DisplayObject::matrix3D() const {
    constexpr double k = kPi / 180.0;
    return Matrix3D::translation(x_, y_, z_) * Matrix3D::rotationZ(rotation_ * k) *
           Matrix3D::rotationY(rotationY_ * k) * Matrix3D::rotationX(rotationX_ * k) *
           Matrix3D::scaling(scaleX_, scaleY_, 1);
}

Matrix DisplayObject::matrix() const {
    // Most objects are not turned: no trigonometry for them (the walks ask for every matrix every frame).
    if (rotation_ == 0) return {scaleX_, 0, 0, scaleY_, x_, y_};
    double r = rotation_ * kPi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // Scale applies before rotation. With scales 2 and 3 at 90 degrees this gives a=0, b=2, c=-3,
    // d=0 (within rounding), so the local point (1, 0) lands 2 units down the y axis from the
    // origin.
    return {scaleX_ * cs, scaleX_ * sn, -scaleY_ * sn, scaleY_ * cs, x_, y_};
}

// Splits the matrix back into the fields matrix() builds from: axis lengths become scales and the
// direction of the first axis the rotation. For a=-1, d=1 the angle is 180 and the negative
// determinant makes scaleY -1, which matrix() turns back into a=-1, d=1. One non-finite entry
// rejects the whole matrix, leaving the node untouched.
void DisplayObject::setMatrix(const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        if (!std::isfinite(v)) return;
    double sx = std::sqrt(m.a * m.a + m.b * m.b);
    double sy = std::sqrt(m.c * m.c + m.d * m.d);
    double rot = std::atan2(m.b, m.a) * 180.0 / kPi;
    // A mirrored matrix keeps its rotation and flips the vertical scale.
    if (m.a * m.d - m.b * m.c < 0) sy = -sy;
    x_ = m.tx;
    y_ = m.ty;
    scaleX_ = sx;
    scaleY_ = sy;
    rotation_ = normaliseDegrees(rot);
    invalidate();
}

double DisplayObject::width() const { return boundsThrough(matrix()).width; }
double DisplayObject::height() const { return boundsThrough(matrix()).height; }

void DisplayObject::setWidth(double w) {
    // Measured without this node's own matrix, so a node scaled to 0 can still be given a width.
    // With a local width of 50, asking for 100 sets scaleX to 2. A node without local width is
    // left alone, which avoids dividing by zero.
    Rectangle local = boundsThrough({});
    if (local.width <= 0 || !std::isfinite(w)) return;
    if (rotation_ == 0) {
        setScaleX(w / local.width);
        return;
    }
    double current = width();
    if (current > 0) setScaleX(scaleX_ * w / current);
}

void DisplayObject::setHeight(double h) {
    Rectangle local = boundsThrough({});
    if (local.height <= 0 || !std::isfinite(h)) return;
    if (rotation_ == 0) {
        setScaleY(h / local.height);
        return;
    }
    double current = height();
    if (current > 0) setScaleY(scaleY_ * h / current);
}

std::shared_ptr<Stage> DisplayObject::stage() const { return stage_.lock(); }

std::shared_ptr<DisplayObject> DisplayObject::root() const {
    // A node without a parent is its own root. shared_from_this() needs the node to be owned by a
    // shared_ptr.
    auto self = std::const_pointer_cast<DisplayObject>(
        std::static_pointer_cast<const DisplayObject>(shared_from_this()));
    for (auto p = parent(); p; p = p->parent()) self = p;
    return self;
}

void DisplayObject::removeFromParent() {
    if (auto p = parent()) {
        // Holds a reference so that the node outlives the removal even if the parent had the last
        // one.
        auto self = std::static_pointer_cast<DisplayObject>(shared_from_this());
        p->removeChild(self);
    }
}

std::shared_ptr<EventDispatcher> DisplayObject::eventParent() const { return parent(); }

void DisplayObject::propagateStage(const std::shared_ptr<Stage>& stage) {
    if (stage) {
        // The stage is set before the added event and cleared after the removed one, so listeners
        // of both can still reach it through stage().
        stage_ = stage;
        dispatchEvent(Event::ADDED_TO_STAGE);
    } else {
        dispatchEvent(Event::REMOVED_FROM_STAGE);
        stage_.reset();
    }
}

// Applies the node's own matrix first, then each parent's outwards, the topmost included. A node
// at x=10 in a parent at x=100 with scale 2 has its origin at 120.
Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    for (auto p = parent(); p; p = p->parent()) m = m.then(p->matrix());
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

Rectangle DisplayObject::boundsThrough(const Matrix& toTarget) const {
    return boundsThrough(toTarget, [](const DisplayObject& child, const Matrix& m) { return child.boundsThrough(m); });
}

// Unites the node's own content with its children's boxes, both in target space. The caller
// supplies how a child is measured; the overload above simply recurses.
Rectangle DisplayObject::boundsThrough(const Matrix& toTarget, const ChildBounds& childBounds) const {
    Rectangle out;
    bool any = false;
    Rectangle own = contentBounds();
    if (own.width > 0 || own.height > 0) {
        out = toTarget.applyBounds(own);
        any = true;
    }
    if (auto* c = asContainer()) {
        for (const auto& child : c->children()) {
            Rectangle b = childBounds(*child, child->matrix().then(toTarget));
            // An empty child reports a zero-sized box at its origin, which must not stretch the
            // union. A box with just one zero side, such as a straight line, still counts.
            if (b.width <= 0 && b.height <= 0) continue;
            if (!any) {
                out = b;
                any = true;
                continue;
            }
            // Boxes {0, 0, 10, 10} and {20, 5, 10, 10} give edges 0, 0, 30 and 15, so the union is
            // {0, 0, 30, 15}.
            double l = std::min(out.x, b.x), t = std::min(out.y, b.y);
            double r = std::max(out.right(), b.right()), bt = std::max(out.bottom(), b.bottom());
            out = {l, t, r - l, bt - t};
        }
    }
    if (!any) {
        // Nothing drawn: an empty rectangle at the object's origin, as the runtime reports it.
        Point o = toTarget.apply({0, 0});
        return {o.x, o.y, 0, 0};
    }
    return out;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Matrix toTarget = concatenatedMatrix();
    // Goes up to global space, then down into the target's. With null the result stays global.
    if (targetSpace) toTarget = toTarget.then(targetSpace->concatenatedMatrix().inverted());
    return boundsThrough(toTarget);
}

bool DisplayObject::hitTestLocal(Point local, bool shapeFlag) const {
    if (mask_) {
        // The point goes from this node's space through global space into the mask's, since the
        // two may have different parents. The mask is tested by shape even when this node is
        // tested by box.
        Point m = concatenatedMatrix().then(mask_->concatenatedMatrix().inverted()).apply(local);
        if (!mask_->hitTestLocal(m, true)) return false;
    }
    if (!shapeFlag) return boundsThrough({}).contains(local.x, local.y);
    if (hitTestContent(local, true)) return true;
    if (auto* c = asContainer()) {
        for (const auto& child : c->children()) {
            if (child->isMask()) continue;
            // The inverse of the child's matrix brings the point into the child's own space, where
            // the same test repeats, including the child's mask.
            if (child->hitTestLocal(child->matrix().inverted().apply(local), true)) return true;
        }
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    // The box is aligned to the global axes, so for a rotated node it also covers corners outside
    // the shape.
    if (!shapeFlag) return getBounds(nullptr).contains(stageX, stageY);
    return hitTestLocal(globalToLocal({stageX, stageY}), true);
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

}  // namespace rt
