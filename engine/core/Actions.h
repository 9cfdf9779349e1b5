// The concrete actions: move, jump, scale, rotate, fade, delay, call, remove self, show, hide,
// sequence, together (spawn), repeat forever and frame animation. Build them with the factory
// functions at the bottom: node->runAction(sequence(delay(1.0), moveTo(0.5, p), callFunc(f))).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"
#include "engine/core/Animation.h"

namespace engine {

// Moves in a straight line from where the target stands at the start. Each update sets an absolute
// position, so two of these on one node overwrite each other instead of adding up.
class MoveTo : public IntervalAction {
  public:
    MoveTo(Ticks d, Vec2 to) : IntervalAction(d), to_(to) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    Vec2 from_, to_;
};

// Jumps from where the target stands to `to`, `jumps` arcs of the given height; ends on `to`.
class JumpTo : public IntervalAction {
  public:
    JumpTo(Ticks d, Vec2 to, float height, int jumps)
        : IntervalAction(d), to_(to), height_(height), jumps_(jumps) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    Vec2 from_, to_;
    float height_;
    // With 0 the lift stays 0 and the path is a straight line.
    int jumps_;
};

// Scales the two axes independently, each from the value it has at the start.
class ScaleTo : public IntervalAction {
  public:
    ScaleTo(Ticks d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// The angle is relative to the rotation found at the start, so under RepeatForever each round
// turns further, while an action with a fixed end value would stay there from the second round on.
class RotateBy : public IntervalAction {
  public:
    RotateBy(Ticks d, float degrees) : IntervalAction(d), by_(degrees) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    float from_ = 0, by_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(Ticks d, std::uint8_t to) : IntervalAction(d), to_(to) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    std::uint8_t from_ = 0, to_;
};

// Uses just the time counting of IntervalAction, so it too hands its surplus to the next step of a
// sequence.
class DelayTime : public IntervalAction {
  public:
    explicit DelayTime(Ticks d) : IntervalAction(d) {}

  protected:
    void update(float) override {}
};

// Shows the frames of an animation, each for the animation's delay per frame.
class Animate : public IntervalAction {
  public:
    // The animation must not be null: its duration is read during construction.
    explicit Animate(std::shared_ptr<const Animation> animation);

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    std::shared_ptr<const Animation> animation_;
    // Index of the frame last set, -1 for none; while it stays the same, update leaves the sprite
    // alone.
    int shown_ = -1;
};

class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

  protected:
    void execute() override {
        if (fn_) fn_();
    }

  private:
    // Kept until the action is destroyed and called on every run, so whatever it captures by
    // reference must still exist then.
    std::function<void()> fn_;
};

// Steps placed after this one in a Sequence do not run if the removal ended the target's life,
// since the sequence checks that before each step.
class RemoveSelf : public InstantAction {
  protected:
    void execute() override;
};

class SetVisible : public InstantAction {
  public:
    explicit SetVisible(bool v) : visible_(v) {}

  protected:
    void execute() override;

  private:
    bool visible_;
};

// Runs its actions one after the other and owns them; none may be null.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<std::unique_ptr<Action>> steps);
    Ticks step(Ticks dt) override;
    Ticks duration() const override;

  protected:
    void onStart() override;

  private:
    std::vector<std::unique_ptr<Action>> steps_;
    // The step being run; equal to steps_.size() once all have finished.
    std::size_t current_ = 0;
    // False between two steps, which tells step() to start the current action before advancing it.
    bool currentStarted_ = false;
};

// Runs its actions together; finishes with the longest.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<std::unique_ptr<Action>> parts);
    Ticks step(Ticks dt) override;
    Ticks duration() const override;

  protected:
    void onStart() override;

  private:
    std::vector<std::unique_ptr<Action>> parts_;
    // Marks parts that must not be stepped again until a restart. Keep it declared after parts_:
    // the constructor takes its size from parts_, and members are initialised in declaration
    // order.
    std::vector<bool> done_;
};

// Reports running from every step, so it ends only from outside, and nothing placed after it in a
// Sequence is reached. It keeps the base class's duration of 0, which is what a surrounding
// Sequence or Spawn counts for it.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(std::unique_ptr<Action> inner) : inner_(std::move(inner)) {}
    Ticks step(Ticks dt) override;

  protected:
    void onStart() override { inner_->start(target_); }

  private:
    std::unique_ptr<Action> inner_;
};

// --- factories, durations in seconds ---
std::unique_ptr<Action> moveTo(double s, Vec2 to);
std::unique_ptr<Action> jumpTo(double s, Vec2 to, float height, int jumps);
std::unique_ptr<Action> scaleTo(double s, float scale);
std::unique_ptr<Action> scaleTo(double s, float sx, float sy);
std::unique_ptr<Action> rotateBy(double s, float degrees);
std::unique_ptr<Action> fadeTo(double s, std::uint8_t opacity);
std::unique_ptr<Action> delay(double s);
std::unique_ptr<Action> animate(std::shared_ptr<const Animation> animation);
std::unique_ptr<Action> callFunc(std::function<void()> fn);
std::unique_ptr<Action> removeSelf();
std::unique_ptr<Action> show();
std::unique_ptr<Action> hide();
std::unique_ptr<Action> repeatForever(std::unique_ptr<Action> inner);
std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> steps);
std::unique_ptr<Action> spawn(std::vector<std::unique_ptr<Action>> parts);

// Lets callers list the steps directly. They are moved into a vector one by one, in argument
// order, because an initializer list could only copy them and a unique_ptr cannot be copied.
template <class... A>
std::unique_ptr<Action> sequence(std::unique_ptr<A>... steps) {
    std::vector<std::unique_ptr<Action>> v;
    (v.push_back(std::move(steps)), ...);
    // A vector does not match the template's unique_ptr parameters, so this picks the plain
    // overload and does not call itself.
    return sequence(std::move(v));
}
template <class... A>
std::unique_ptr<Action> spawn(std::unique_ptr<A>... parts) {
    std::vector<std::unique_ptr<Action>> v;
    (v.push_back(std::move(parts)), ...);
    return spawn(std::move(v));
}

}  // namespace engine
