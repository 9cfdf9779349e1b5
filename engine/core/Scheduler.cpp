/*
 * Keeps timers in one deque in the order they were added and steps them once per update. Removal
 * only marks a timer dead; the entry is erased at the end of update, so a callback can cancel
 * timers, its own included, while the loop still holds a reference into the deque. Each timer
 * shares its target's life record, and a null node there means the target is gone.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) {
    // Dead entries are passed over, so a key can be scheduled again before the old entry is
    // erased.
    for (Timer& t : timers_)
        if (!t.dead && t.target->node == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::add(Node* target, std::string key, Ticks interval, bool repeat,
                    std::function<void(float)> fn) {
    if (!target || find(target, key)) return;
    Timer t;
    t.target = target->life();
    t.key = std::move(key);
    t.interval = interval;
    t.repeat = repeat;
    // Lets update tell a timer added during the current frame, which must not be charged with that
    // frame's time.
    t.addedFrame = frame_;
    t.fn = std::move(fn);
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(Node* target, std::string key, Ticks delay, std::function<void()> fn) {
    add(target, std::move(key), delay, false, [f = std::move(fn)](float) { f(); });
}

void Scheduler::schedule(Node* target, std::string key, Ticks interval,
                         std::function<void(float)> fn) {
    add(target, std::move(key), interval, true, std::move(fn));
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    if (Timer* t = find(target, key)) {
        // Erasing here would destroy a callback that may be the one running now.
        t->dead = true;
        needsCompaction_ = true;
    }
}

void Scheduler::unscheduleAll(const Node* target) {
    for (Timer& t : timers_) {
        if (!t.dead && t.target->node == target) {
            t.dead = true;
            needsCompaction_ = true;
        }
    }
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return find(target, key) != nullptr;
}

std::size_t Scheduler::size() const {
    return std::count_if(timers_.begin(), timers_.end(),
                         [](const Timer& t) { return !t.dead && t.target->node; });
}

std::optional<Ticks> Scheduler::untilDue() const {
    std::optional<Ticks> first;
    for (const Timer& t : timers_) {
        // Timers of vanished targets linger until the next update, so they are left out here as in
        // size().
        if (t.dead || !t.target->node) continue;
        const Ticks left = t.interval - t.elapsed;
        if (!first || left < *first) first = left;
    }
    return first;
}

void Scheduler::update(Ticks dt, std::int64_t frame) {
    frame_ = frame;
    // The count is fixed before the loop, so timers appended by callbacks wait for a later update.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& t = timers_[i];
        if (t.dead) continue;
        // Checked right before the timer's turn, because an earlier callback in this same pass may
        // have removed the target.
        if (!t.target->node) {
            t.dead = true;
            needsCompaction_ = true;
            continue;
        }
        if (t.addedFrame == frame) continue;  // counts from the moment it was scheduled
        t.elapsed += dt;
        t.sinceLastCall += dt;
        if (t.elapsed < t.interval) continue;
        // The real time since the last call, not the interval. With a 100 ms interval and 40 ms
        // frames, the first call comes at 120 ms and gets 0.12; the 20 ms left over bring the next
        // at 200 ms, which gets 0.08.
        float sinceLast = static_cast<float>(t.sinceLastCall.seconds());
        t.sinceLastCall = Ticks{0};
        if (t.repeat) {
            t.elapsed -= t.interval;
            // An interval shorter than a frame fires once per frame, never catching up.
            if (t.interval.us <= 0 || t.elapsed >= t.interval) t.elapsed = Ticks{0};
        } else {
            // Marked before the call, so the callback can schedule the same key again and
            // isScheduled already says no.
            t.dead = true;
            needsCompaction_ = true;
        }
        t.fn(sinceLast);
    }
    if (needsCompaction_) {
        // Runs only after the loop, when no reference or index into the deque is in use.
        std::erase_if(timers_, [](const Timer& t) { return t.dead; });
        needsCompaction_ = false;
    }
}

}  // namespace engine
