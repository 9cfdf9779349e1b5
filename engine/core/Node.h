// The scene-graph node: transform, visibility, opacity, z-order, name and owned children, plus
// the entry points to run actions and schedule timers on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ticks.h"
#include "engine/core/ChildList.h"
#include "engine/core/NodeRef.h"

namespace engine {

class Action;
struct DrawContext;
struct WaveField;

class Node {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        addChildNode(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    // Removes this node from its parent and releases it with its subtree: references to them read
    // null at once, their actions and timers stop; the memory goes at the end of the frame.
    void removeFromParent();
    void removeAllChildren();
    // Releases a node without a parent (a scene) the way removeFromParent releases a child;
    // the caller disposes of the memory.
    void releaseAsRoot();
    Node* parent() const { return parent_; }
    // Children in drawing order: by z-order, then by insertion. Kept in that order as children
    // come, go and change z-order, so reading never changes it; see ChildList for walks that
    // change the children.
    ChildList children() const { return ChildList(order_); }
    Node* childByName(std::string_view name) const;  // direct children only
    Node* findByName(std::string_view name);         // this subtree, depth first
    bool isAlive() const { return life_->node != nullptr; }

    // --- properties ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s) { contentSize_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float rotation() const { return rotation_; }  // degrees, clockwise
    void setRotation(float degrees) { rotation_ = degrees; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    std::uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    int localZOrder() const { return z_; }
    // A new z-order places the node after its siblings of that z-order; the same one changes
    // nothing.
    void setLocalZOrder(int z);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // A picture the scene's own hit tests take touches on (not a menu's button): the touch
    // assist leaves a touch inside its box, or nearer it than any button, to the scene.
    bool isTouchTarget() const { return touchTarget_; }
    void setTouchTarget(bool on) { touchTarget_ = on; }
    // Whether children draw with this node's opacity multiplied in (menus do).
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }

    // --- geometry ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle transformed into the parent's space.
    Rect boundingBox() const;

    // --- actions ---
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopActionByTag(int tag);
    std::size_t runningActionCount() const;

    // --- timers (per key; see Scheduler) ---
    void scheduleOnce(std::string key, Ticks delay, std::function<void()> fn);
    void schedule(std::string key, Ticks interval, std::function<void(float)> fn);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;

    // --- description for dumps and drawing ---
    virtual std::string_view kindName() const { return "node"; }
    // The picture file or text a node shows, empty for plain nodes.
    virtual std::string describe() const { return {}; }
    // Emits this node's own content (not its children) into the draw list.
    virtual void draw(DrawContext& /*ctx*/, const Affine& /*world*/,
                      std::uint8_t /*opacity*/) const {}
    // The distortion this node's children are drawn through (grid nodes), or null. Asked of
    // every node in every frame, hence a virtual call rather than a cast.
    virtual const WaveField* waveField() const { return nullptr; }
    // Notified once when the node leaves the scene graph.
    virtual void onExit() {}

    const std::shared_ptr<NodeLife>& life() const { return life_; }

  private:
    void addChildNode(std::unique_ptr<Node> child, int z);
    // The drawing order to change, copied first while a walk still holds it.
    ChildList::Entries& editOrder();
    // Puts the child after its siblings of the same z-order.
    void placeInOrder(Node* child);
    void releaseSubtree();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> owned_;   // in the order they came
    std::shared_ptr<ChildList::Entries> order_;  // drawing order; null until a child comes
    std::shared_ptr<NodeLife> life_;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int z_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool touchTarget_ = false;
};

template <class T>
NodeRef<T>::NodeRef(T* node) : life_(node ? node->life() : nullptr) {}

}  // namespace engine
