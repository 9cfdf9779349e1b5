// Timers per target node and key: once after a delay, or repeating at an interval. A repeating
// timer first fires one interval after it is scheduled, keeps its remainder (no drift) and fires
// at most once per frame. Callbacks may schedule, unschedule or remove anything, themselves too.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Ticks.h"
#include "engine/core/NodeRef.h"

namespace engine {

class Node;

class Scheduler {
  public:
    // Scheduling a key that is still pending keeps that pending timer unchanged.
    void scheduleOnce(Node* target, std::string key, Ticks delay, std::function<void()> fn);
    // The callback gets the seconds elapsed since its previous call (or since scheduling).
    void schedule(Node* target, std::string key, Ticks interval, std::function<void(float)> fn);
    void unschedule(const Node* target, std::string_view key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, std::string_view key) const;

    // Advances every timer scheduled before this frame, in the order they were scheduled.
    void update(Ticks dt, std::int64_t frame);
    void setFrame(std::int64_t frame) { frame_ = frame; }
    std::size_t size() const;
    // How long until the first timer is due (frames may pass that long without one firing);
    // none while nothing is scheduled.
    std::optional<Ticks> untilDue() const;

  private:
    struct Timer {
        std::shared_ptr<NodeLife> target;
        std::string key;
        Ticks interval;
        Ticks elapsed;        // towards the next firing
        Ticks sinceLastCall;  // reported to repeating callbacks
        bool repeat = false;
        bool dead = false;
        std::int64_t addedFrame = 0;
        std::function<void(float)> fn;
    };
    Timer* find(const Node* target, std::string_view key);
    const Timer* find(const Node* target, std::string_view key) const;
    void add(Node* target, std::string key, Ticks interval, bool repeat,
             std::function<void(float)> fn);

    // A deque keeps references valid while callbacks append new timers mid-update.
    std::deque<Timer> timers_;
    std::int64_t frame_ = 0;
    bool needsCompaction_ = false;
};

}  // namespace engine
