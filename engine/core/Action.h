// Timed actions on a node. An action is started on its target, then stepped with each frame's
// time; a finishing step hands back the time it did not use, so sequences of short steps land
// on the frame the arithmetic predicts.
#pragma once

#include <memory>

#include "engine/base/Ticks.h"

namespace engine {

class Node;

class Action {
  public:
    virtual ~Action() = default;

    // Captures the target's starting values; restarting resets the action.
    void start(Node* target) {
        target_ = target;
        onStart();
    }
    // Advances by dt. Returns the unused time (>= 0) when the action finishes in this step,
    // or a negative value while it is still running.
    virtual Ticks step(Ticks dt) = 0;
    virtual Ticks duration() const { return Ticks{0}; }

    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    Node* target() const { return target_; }

    static constexpr Ticks kRunning{-1};

  protected:
    virtual void onStart() {}
    Node* target_ = nullptr;

  private:
    int tag_ = -1;
};

// An action spread over a duration: update(t) is called with progress t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(Ticks duration) : duration_(duration) {}
    Ticks step(Ticks dt) final;
    Ticks duration() const final { return duration_; }

  protected:
    void onStart() override { elapsed_ = Ticks{0}; }
    virtual void update(float t) = 0;

  private:
    Ticks duration_;
    Ticks elapsed_;
};

// An action that happens at once and takes no time.
class InstantAction : public Action {
  public:
    Ticks step(Ticks dt) final {
        execute();
        return dt;
    }

  protected:
    virtual void execute() = 0;
};

}  // namespace engine
