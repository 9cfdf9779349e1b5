/*
 * Steps each live entry at most once per update and drops the finished and stopped ones. Stopping
 * only marks an entry dead and the erase waits for the end of update, so an action may stop
 * others, or itself, from inside its own step. An entry whose target's node has become null is
 * marked the same way.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Action* ActionManager::add(Node* target, std::unique_ptr<Action> action) {
    if (!target || !action) return nullptr;
    Action* raw = action.get();
    action->start(target);
    entries_.push_back({target->life(), std::move(action), frame_, false});
    return raw;
}

void ActionManager::stopAll(const Node* target) {
    for (Entry& e : entries_) {
        if (!e.dead && e.target->node == target) {
            e.dead = true;
            needsCompaction_ = true;
        }
    }
}

void ActionManager::stopByTag(const Node* target, int tag) {
    for (Entry& e : entries_) {
        if (!e.dead && e.target->node == target && e.action->tag() == tag) {
            e.dead = true;
            needsCompaction_ = true;
        }
    }
}

std::size_t ActionManager::count(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [target](const Entry& e) { return !e.dead && e.target->node == target; });
}

std::size_t ActionManager::size() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return !e.dead && e.target->node; });
}

void ActionManager::update(Ticks dt, std::int64_t frame) {
    frame_ = frame;
    // Taken before the loop, so entries pushed by a running step wait for the next update. Pushing
    // at the end of a deque leaves the reference e valid.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (!e.target->node) {
            e.dead = true;
            needsCompaction_ = true;
            continue;
        }
        // Skips an action added under this same frame number before update ran.
        if (e.addedFrame == frame) continue;
        if (e.action->step(dt) >= Ticks{0}) {
            e.dead = true;
            needsCompaction_ = true;
        }
    }
    if (needsCompaction_) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead; });
        needsCompaction_ = false;
    }
}

}  // namespace engine
