/*
 * Keeps the scene graph: ownership, drawing order, transforms and removal. A child stands in two
 * lists, owned_, which keeps it alive, and order_, which sorts it through its shared life record,
 * so adding and removing must change both. Removal clears the record's node pointer while the
 * memory passes to the engine until the frame ends. Actions and timers go to the current engine
 * with this node as their owner.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scheduler.h"

namespace engine {

Node::Node() : life_(std::make_shared<NodeLife>()) {
    life_->node = this;
}

Node::~Node() {
    // Life records can outlive the node, so the pointer is cleared before the children are
    // destroyed.
    life_->node = nullptr;
    order_.reset();
    owned_.clear();
}

// A use count of one means no walk shares the list, and it is changed in place. Otherwise the walk
// keeps the old list and the node goes on with a copy, so iterators from before this call must not
// be used with the result.
ChildList::Entries& Node::editOrder() {
    if (!order_)
        order_ = std::make_shared<ChildList::Entries>();
    else if (order_.use_count() > 1)
        order_ = std::make_shared<ChildList::Entries>(*order_);
    return *order_;
}

void Node::placeInOrder(Node* child) {
    ChildList::Entries& order = editOrder();
    // Released children (of a released node) stay listed until it goes; they order nothing.
    auto at = std::find_if(order.begin(), order.end(), [child](const auto& life) {
        // Stopping at the first greater z-order puts the child after its equals: with 0, 0, 5
        // listed, a new 0 goes in third place.
        return life->node && life->node->z_ > child->z_;
    });
    order.insert(at, child->life_);
}

void Node::addChildNode(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    child->parent_ = this;
    child->z_ = z;
    placeInOrder(child.get());
    owned_.push_back(std::move(child));
}

Node* Node::childByName(std::string_view n) const {
    for (Node* c : children())
        if (c->name_ == n) return c;
    return nullptr;
}

Node* Node::findByName(std::string_view n) {
    if (name_ == n) return this;
    for (Node* c : children())
        if (Node* hit = c->findByName(n)) return hit;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    if (!parent_) return;
    // The old entry must go first, or the node would be listed twice.
    std::erase(parent_->editOrder(), life_);
    parent_->placeInOrder(this);
}

// Runs from the parent down. onExit comes first, while the node still counts as alive and its
// children are in place; the life pointer is cleared last. No memory is freed here.
void Node::releaseSubtree() {
    onExit();
    for (Node* c : children()) c->releaseSubtree();
    if (Engine::hasCurrent()) {
        Engine& e = Engine::current();
        e.scheduler().unscheduleAll(this);
        e.actions().stopAll(this);
    }
    life_->node = nullptr;
}

void Node::removeFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->owned_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy this node in the
    // middle of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    std::erase(parent_->editOrder(), life_);
    parent_ = nullptr;
    releaseSubtree();
    // The caller may be running inside this node (an action, a timer), so it lives to frame end.
    if (Engine::hasCurrent()) Engine::current().retire(std::move(self));
}

void Node::releaseAsRoot() {
    // The alive check makes a second call harmless: onExit does not run twice.
    if (!parent_ && isAlive()) releaseSubtree();
}

// Reads the list afresh each round, since a child's onExit may change it.
void Node::removeAllChildren() {
    while (Node* last = children().back()) last->removeFromParent();
}

Affine Node::nodeToParentTransform() const {
    // Most nodes are not turned; they skip the trigonometry (cos 0 and sin 0 are exact).
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        // Negated because rotation is clockwise while the maths turns counter-clockwise with y up:
        // at 90 degrees the x axis ends up pointing down.
        float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
        cs = std::cos(rad), sn = std::sin(rad);
    }
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // translate(position) * rotate * scale * translate(-anchor in points)
    Affine t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Places the anchor, not the corner, at the position: a 40 by 20 node anchored at its middle,
    // scaled by 2 and set at (100, 50), gets its corner at (60, 30).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent multiplies from the left, so the node's own transform applies first and the
    // root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({{0, 0}, contentSize_});
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Engine::current().actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    Engine::current().actions().stopAll(this);
}
void Node::stopActionByTag(int tag) {
    Engine::current().actions().stopByTag(this, tag);
}
std::size_t Node::runningActionCount() const {
    return Engine::current().actions().count(this);
}

void Node::scheduleOnce(std::string key, Ticks delay, std::function<void()> fn) {
    Engine::current().scheduler().scheduleOnce(this, std::move(key), delay, std::move(fn));
}

void Node::schedule(std::string key, Ticks interval, std::function<void(float)> fn) {
    Engine::current().scheduler().schedule(this, std::move(key), interval, std::move(fn));
}

void Node::unschedule(std::string_view key) {
    Engine::current().scheduler().unschedule(this, key);
}
void Node::unscheduleAllCallbacks() {
    Engine::current().scheduler().unscheduleAll(this);
}
bool Node::isScheduled(std::string_view key) const {
    return Engine::current().scheduler().isScheduled(this, key);
}

}  // namespace engine
