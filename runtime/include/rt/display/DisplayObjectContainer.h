// A display object with children in paint order (index 0 at the back).
#pragma once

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

    /// Topmost interactive object under a stage point (respecting visible, mouseEnabled, mouseChildren).
    DisplayObjectPtr hitTestInteractive(Point stagePoint) const;

protected:
    /// Hit search below this container; `local` is in this container's space. Returns the
    /// interactive object that takes the hit, or null (a hit that no enabled object takes passes through).
    DisplayObjectPtr findInteractive(Point local, bool& hitSomething) const;
    void propagateStage(const std::shared_ptr<Stage>& stage) override;

private:
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
};

using ContainerPtr = std::shared_ptr<DisplayObjectContainer>;

}  // namespace rt
