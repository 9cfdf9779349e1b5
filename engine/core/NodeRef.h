// A non-owning reference to a node that reads null once the node is removed from the scene
// graph, so a scene's fields can never dangle. The scene graph alone owns nodes.
#pragma once

#include <cassert>
#include <memory>

namespace engine {

class Node;

// Shared between a node and every reference to it; the node clears it when it is removed.
struct NodeLife {
    Node* node = nullptr;
};

template <class T>
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(T* node);  // defined in Node.h, which knows Node::life()

    T* get() const { return life_ ? static_cast<T*>(life_->node) : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "use of a removed node");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { life_.reset(); }

    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    std::shared_ptr<NodeLife> life_;
};

}  // namespace engine
