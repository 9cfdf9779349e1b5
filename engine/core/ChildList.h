// A node's children in drawing order, as they stood when the list was taken. Walking it is safe
// while the walk adds, removes or re-orders children: those changes go to the node's own list
// (copied first when a walk still holds this one), and a child released meanwhile is skipped.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/NodeRef.h"

namespace engine {

class ChildList {
  public:
    using Entries = std::vector<std::shared_ptr<NodeLife>>;

    // Visits the children still in the scene graph; dereferences to a non-null Node*.
    template <class Base>
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;
        using pointer = Node* const*;
        using reference = Node*;

        Iterator() = default;
        Iterator(Base at, Base end) : at_(at), end_(end) { skipReleased(); }
        Node* operator*() const { return (*at_)->node; }
        Iterator& operator++() {
            ++at_;
            skipReleased();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

      private:
        void skipReleased() {
            while (at_ != end_ && !(*at_)->node) ++at_;
        }
        Base at_{}, end_{};
    };
    using iterator = Iterator<Entries::const_iterator>;
    using reverse_iterator = Iterator<Entries::const_reverse_iterator>;

    ChildList() = default;
    explicit ChildList(std::shared_ptr<const Entries> entries) : entries_(std::move(entries)) {}

    iterator begin() const { return {entries().begin(), entries().end()}; }
    iterator end() const { return {entries().end(), entries().end()}; }
    // Topmost first, as hit tests look.
    reverse_iterator rbegin() const { return {entries().rbegin(), entries().rend()}; }
    reverse_iterator rend() const { return {entries().rend(), entries().rend()}; }

    bool empty() const { return begin() == end(); }
    std::size_t size() const { return static_cast<std::size_t>(std::distance(begin(), end())); }
    // The first and last child in drawing order, or null without one.
    Node* front() const { return empty() ? nullptr : *begin(); }
    Node* back() const { return rbegin() == rend() ? nullptr : *rbegin(); }

  private:
    const Entries& entries() const {
        static const Entries none;
        return entries_ ? *entries_ : none;
    }
    std::shared_ptr<const Entries> entries_;
};

}  // namespace engine
