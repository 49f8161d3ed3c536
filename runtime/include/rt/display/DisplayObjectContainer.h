// A display object with children in paint order (index 0 at the back).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rt/display/InteractiveObject.h"

namespace rt {

/// Children are held strongly; each child holds a weak link back. Adding a child that has a parent
/// moves it. Joining the stage sends "added" (bubbling) and "addedToStage" down the subtree.
///   auto c = std::make_shared<rt::Sprite>();  stage->addChild(c);  c->addChildAt(pic, 0);
class DisplayObjectContainer : public InteractiveObject {
public:
    std::string className() const override { return "DisplayObjectContainer"; }

    /// Adds at the top; returns the child.
    DisplayObjectPtr addChild(DisplayObjectPtr child);
    /// Adds at an index, clamped to 0..numChildren. Adding a container to itself or to its own
    /// descendant raises rt::Error 2150.
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    /// Removes a child; raises rt::Error 2025 when it is not a child of this container.
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren(int begin = 0, int end = 0x7fffffff);
    DisplayObjectPtr getChildAt(int index) const;  // null when out of range
    DisplayObjectPtr getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObjectPtr& child) const;  // -1 when not a child
    void setChildIndex(const DisplayObjectPtr& child, int index);
    void swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b);
    /// True for this container itself and any descendant.
    bool contains(const DisplayObjectPtr& other) const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    const DisplayObjectContainer* asContainer() const override { return this; }

    /// Pointer switch for the whole subtree below this container.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { setPointerFlag(mouseChildren_, v); }

    /// Gives `each` every child whose subtree changed after the revision `since` (see
    /// DisplayObject::revision), so that a walk need not ask each child. Returns false, giving
    /// nothing, when it cannot tell: too many children changed since, or children were added,
    /// removed or reordered since.
    template <class F>
    bool changedSince(uint64_t since, F&& each) const {
        if (changesFrom_ > since) return false;
        for (int i = 0; i < changeCount_; ++i)
            if (changes_[i].revision > since) each(*changes_[i].child);
        return true;
    }

    /// Topmost interactive object under a stage point (respecting visible, mouseEnabled, mouseChildren).
    DisplayObjectPtr hitTestInteractive(Point stagePoint) const;

protected:
    /// Hit search below this container; `local` is in this container's space. Returns the
    /// interactive object that takes the hit, or null (a hit that no enabled object takes passes through).
    DisplayObjectPtr findInteractive(Point local, bool& hitSomething) const;
    void propagateStage(const std::shared_ptr<Stage>& stage) override;

private:
    friend class DisplayObject;
    // A change in `child`'s subtree, at revision `revision`.
    void noteChildChange(const DisplayObject* child, uint64_t revision);
    // The list of children itself changed at `revision`.
    void noteListChange(uint64_t revision) { changesFrom_ = std::max(changesFrom_, revision); }
    void forgetChange(const DisplayObject* child);
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
    // The children changed lately, each with its latest change; changes at or before
    // `changesFrom_` may be missing.
    struct ChildChange {
        const DisplayObject* child;
        uint64_t revision;
    };
    static constexpr int kChangeSlots = 8;
    ChildChange changes_[kChangeSlots]{};
    int changeCount_ = 0;
    uint64_t changesFrom_ = 0;
};

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace rt
