// Child lists, the events of joining and leaving the tree, and the search for input targets.
#include "rt/display/DisplayObjectContainer.h"

#include <algorithm>

#include "rt/core/Error.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"

namespace rt {
namespace {

[[noreturn]] void rangeError() {
    throw Error("The supplied index is out of bounds.", errors::kRangeError, "RangeError");
}
[[noreturn]] void notAChild() {
    throw Error("The supplied DisplayObject must be a child of the caller.", 2025, "ArgumentError");
}

// Each object below `o`. A child that changes places takes what lies below it along, though nothing
// of theirs changed: their revisions must say so to a renderer that redraws only where things changed.
template <class F>
void eachBelow(const DisplayObject& o, F&& f) {
    const DisplayObjectContainer* c = o.asContainer();
    if (!c) return;
    for (int i = 0; i < c->numChildren(); ++i) {
        DisplayObjectPtr kid = c->getChildAt(i);
        f(*kid);
        eachBelow(*kid, f);
    }
}

}  // namespace

void DisplayObjectContainer::noteChildChange(const DisplayObject* child, uint64_t revision) {
    for (int i = 0; i < changeCount_; ++i)
        if (changes_[i].child == child) {
            changes_[i].revision = revision;
            return;
        }
    if (changeCount_ < kChangeSlots) {
        changes_[changeCount_++] = {child, revision};
        return;
    }
    // Full: the oldest change makes way, and from then on the list cannot tell about changes that old.
    int oldest = 0;
    for (int i = 1; i < kChangeSlots; ++i)
        if (changes_[i].revision < changes_[oldest].revision) oldest = i;
    noteListChange(changes_[oldest].revision);
    changes_[oldest] = {child, revision};
}

void DisplayObjectContainer::forgetChange(const DisplayObject* child) {
    for (int i = 0; i < changeCount_; ++i)
        if (changes_[i].child == child) {
            changes_[i] = changes_[--changeCount_];
            return;
        }
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
    if (!child) throw Error("Parameter child must be non-null.", 2007, "TypeError");
    if (child.get() == this)
        throw Error("An object cannot be added as a child of itself.", 2024, "ArgumentError");
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get());
        c && c->contains(std::static_pointer_cast<DisplayObject>(shared_from_this())))
        throw Error(
            "An object cannot be added as a child to one of it's children (or children's children, etc.).",
            2150, "ArgumentError");
    if (child->parent().get() == this) {
        // Already here: only its place changes (at the top when the index is past the end).
        setChildIndex(child, std::clamp(index, 0, numChildren() - 1));
        return child;
    }
    if (child->parent()) child->removeFromParent();
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(shared_from_this());
    child->invalidate();
    // Back in a container it left since the last frame, it lies at a new place in the order: what
    // lies below it moves there with it.
    eachBelow(*child, [](DisplayObject& d) { d.invalidateTransform(); });
    noteListChange(child->revision());
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    if (auto s = stage(); s && child->parent().get() == this) child->propagateStage(s);
    return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child) {
    int index = getChildIndex(child);
    if (index < 0) notAChild();
    return removeChildAt(index);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) rangeError();
    DisplayObjectPtr child = children_[static_cast<size_t>(index)];
    // Listeners still see the child in place (and on the stage) while they run.
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->onStage()) child->propagateStage(nullptr);
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        invalidate();
        noteListChange(revision());
        forgetChange(child.get());
        children_.erase(it);
        child->parent_.reset();
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    if (numChildren() == 0) return;
    end = std::min(end, numChildren() - 1);
    if (begin < 0 || begin > end) rangeError();
    for (int i = end; i >= begin; --i)
        if (i < numChildren()) removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObjectPtr& child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
    int from = getChildIndex(child);
    if (from < 0) notAChild();
    if (index < 0 || index >= numChildren()) rangeError();
    if (from == index) return;
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, child);
    child->invalidate();
    noteListChange(child->revision());
    eachBelow(*child, [](DisplayObject& d) { d.invalidateTransform(); });
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) notAChild();
    if (ia == ib) return;
    std::swap(children_[static_cast<size_t>(ia)], children_[static_cast<size_t>(ib)]);
    a->invalidate();
    b->invalidate();
    noteListChange(b->revision());
    eachBelow(*a, [](DisplayObject& d) { d.invalidateTransform(); });
    eachBelow(*b, [](DisplayObject& d) { d.invalidateTransform(); });
}

bool DisplayObjectContainer::contains(const DisplayObjectPtr& other) const {
    for (auto p = other; p; p = p->parent())
        if (p.get() == this) return true;
    return false;
}

void DisplayObjectContainer::propagateStage(const std::shared_ptr<Stage>& stage) {
    // Parents hear of the stage first on the way in and last on the way out.
    if (stage) DisplayObject::propagateStage(stage);
    auto kids = children_;  // listeners may change the list
    for (const auto& c : kids)
        if (c->parent().get() == this) c->propagateStage(stage);
    if (!stage) DisplayObject::propagateStage(stage);
}

DisplayObjectPtr DisplayObjectContainer::findInteractive(Point local, bool& hitSomething) const {
    auto self = std::const_pointer_cast<DisplayObjectContainer>(
        std::static_pointer_cast<const DisplayObjectContainer>(shared_from_this()));
    if (mask()) {
        Point m = concatenatedMatrix().then(mask()->concatenatedMatrix().inverted()).apply(local);
        if (!mask()->hitTestLocal(m, true)) return nullptr;
    }
    if (auto* sprite = dynamic_cast<const Sprite*>(this); sprite && sprite->hitArea()) {
        auto area = sprite->hitArea();
        Point a = concatenatedMatrix().then(area->concatenatedMatrix().inverted()).apply(local);
        if (!area->hitTestLocal(a, true)) return nullptr;
        hitSomething = true;
        return mouseEnabled() ? self : nullptr;
    }
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const auto& child = *it;
        if (!child->visible() || child->isMask()) continue;
        Point cl = child->matrix().inverted().apply(local);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) {
            bool childHit = false;
            auto found = c->findInteractive(cl, childHit);
            if (!childHit) continue;
            if (!mouseChildren_) {
                hitSomething = true;
                return mouseEnabled() ? self : nullptr;
            }
            if (found) {
                hitSomething = true;
                return found;
            }
            // A hit that the subtree did not take: the child's own plain content goes to us.
            continue;
        }
        if (!child->hitTestLocal(cl, true)) continue;
        hitSomething = true;
        if (child->isInteractive() && mouseChildren_) {
            if (child->mouseEnabled()) return child;
            continue;  // a disabled target lets the pointer through to what lies below
        }
        if (mouseEnabled()) return self;
        continue;
    }
    if (hitTestContent(local, true)) {
        hitSomething = true;
        if (mouseEnabled()) return self;
    }
    return nullptr;
}

DisplayObjectPtr DisplayObjectContainer::hitTestInteractive(Point stagePoint) const {
    if (!visible()) return nullptr;
    bool hit = false;
    auto found = findInteractive(globalToLocal(stagePoint), hit);
    // Over nothing at all, the stage itself takes the pointer.
    if (!found && dynamic_cast<const Stage*>(this))
        return std::const_pointer_cast<DisplayObject>(
            std::static_pointer_cast<const DisplayObject>(shared_from_this()));
    return found;
}

}  // namespace rt
