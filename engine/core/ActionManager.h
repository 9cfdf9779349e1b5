// Runs every node's actions once per frame, in the order they were started. Actions started
// during a frame begin counting with the next one.
#pragma once

#include <deque>
#include <memory>

#include "engine/core/Action.h"
#include "engine/core/NodeRef.h"

namespace engine {

class ActionManager {
  public:
    // Starts the action on the target at once (it captures its starting values now).
    Action* add(Node* target, std::unique_ptr<Action> action);
    void stopAll(const Node* target);
    void stopByTag(const Node* target, int tag);
    std::size_t count(const Node* target) const;
    std::size_t size() const;

    void update(Ticks dt, std::int64_t frame);
    void setFrame(std::int64_t frame) { frame_ = frame; }

  private:
    struct Entry {
        std::shared_ptr<NodeLife> target;
        std::unique_ptr<Action> action;
        std::int64_t addedFrame = 0;
        bool dead = false;
    };
    std::deque<Entry> entries_;
    std::int64_t frame_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace engine
