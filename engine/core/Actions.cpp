/*
 * Interval actions read the target's state in onStart and compute every later state from that and
 * the progress, so rounding does not build up from frame to frame. Sequence, Spawn and
 * RepeatForever drive other actions through start and step, and use the time a finished one hands
 * back to start the next early or to report their own surplus. A negative result from an inner
 * step means it still needs frames. The factories convert seconds to ticks.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

namespace engine {

void MoveTo::onStart() {
    // Resets the elapsed time; an override that left this out would carry on with the time of the
    // previous run.
    IntervalAction::onStart();
    from_ = target_->position();
}
void MoveTo::update(float t) {
    target_->setPosition(from_ + (to_ - from_) * t);
}

void JumpTo::onStart() {
    IntervalAction::onStart();
    from_ = target_->position();
}
void JumpTo::update(float t) {
    Vec2 delta = to_ - from_;
    // Each jump takes an equal share of t, and frac is the place within the current one. With 2
    // jumps, t = 0.25 gives 0.5, the top of the first arc; t = 1 gives 0, so no lift is left at
    // the end.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // A parabola that is 0 at frac 0 and 1 and reaches height_ at 0.5, added on top of the
    // straight line.
    float lift = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition({from_.x + delta.x * t, from_.y + delta.y * t + lift});
}

void ScaleTo::onStart() {
    IntervalAction::onStart();
    fromX_ = target_->scaleX();
    fromY_ = target_->scaleY();
}
void ScaleTo::update(float t) {
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

void RotateBy::onStart() {
    IntervalAction::onStart();
    from_ = target_->rotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void FadeTo::onStart() {
    IntervalAction::onStart();
    from_ = target_->opacity();
}
void FadeTo::update(float t) {
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // Rounds to the nearest step: from 255 to 0, t = 0.5 gives 127.5 and sets 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

Animate::Animate(std::shared_ptr<const Animation> animation)
    : IntervalAction(animation->duration()), animation_(std::move(animation)) {}

void Animate::onStart() {
    IntervalAction::onStart();
    // Matches no frame index, so the first update after a restart sets the texture again.
    shown_ = -1;
}

void Animate::update(float t) {
    const auto n = static_cast<int>(animation_->frames.size());
    if (n == 0) return;
    // Progress 1 would give n, one past the end, so it is held at the last frame. With 4 frames, t
    // = 0.5 shows index 2.
    int index = std::min(n - 1, static_cast<int>(t * static_cast<float>(n)));
    if (index == shown_) return;
    shown_ = index;
    // On a target that is no Sprite the action changes nothing but still takes its time.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
        sprite->setTexture(animation_->frames[static_cast<std::size_t>(index)]);
        // After the last frame a repeated animation starts again.
        sprite->setNextTexture(animation_->frames[static_cast<std::size_t>((index + 1) % n)]);
    }
}

void RemoveSelf::execute() {
    target_->removeFromParent();
}
void SetVisible::execute() {
    target_->setVisible(visible_);
}

Sequence::Sequence(std::vector<std::unique_ptr<Action>> steps) : steps_(std::move(steps)) {}

void Sequence::onStart() {
    current_ = 0;
    currentStarted_ = false;
}

Ticks Sequence::duration() const {
    Ticks total;
    for (const auto& s : steps_) total += s->duration();
    return total;
}

// Runs through as many steps as dt covers. With steps of 10 ms and 20 ms and a dt of 16 ms, the
// first hands back 6 ms and the second starts and advances by those 6 ms in the same call.
Ticks Sequence::step(Ticks dt) {
    Ticks remaining = dt;
    while (current_ < steps_.size()) {
        // A step may have removed the target (remove self); the rest of the sequence is moot.
        if (!target_->isAlive()) return Ticks{0};
        Action& a = *steps_[current_];
        if (!currentStarted_) {
            // Started only when its turn comes, so it captures the values the steps before it left
            // on the target.
            a.start(target_);
            currentStarted_ = true;
        }
        Ticks left = a.step(remaining);
        if (left < Ticks{0}) return kRunning;
        remaining = left;
        ++current_;
        currentStarted_ = false;
    }
    // An empty sequence comes here at once and gives back all of dt.
    return remaining;
}

Spawn::Spawn(std::vector<std::unique_ptr<Action>> parts)
    : parts_(std::move(parts)), done_(parts_.size(), false) {}

void Spawn::onStart() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        parts_[i]->start(target_);
        done_[i] = false;
    }
}

Ticks Spawn::duration() const {
    Ticks longest;
    for (const auto& p : parts_) longest = std::max(longest, p->duration());
    return longest;
}

Ticks Spawn::step(Ticks dt) {
    bool all = true;
    Ticks leftover = dt;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        if (done_[i]) continue;
        Ticks left = parts_[i]->step(dt);
        if (left < Ticks{0}) {
            all = false;
        } else {
            done_[i] = true;
            // Every unfinished part got the full dt, so the part that ran longest leaves the
            // least: with 6 ms and 2 ms left over, the spawn hands on 2 ms.
            leftover = std::min(leftover, left);
        }
    }
    if (!all) return kRunning;
    return leftover;
}

Ticks RepeatForever::step(Ticks dt) {
    Ticks remaining = dt;
    for (;;) {
        Ticks left = inner_->step(remaining);
        // Also leaves when the round removed the target, so the inner action is not started on it
        // again.
        if (left < Ticks{0} || !target_->isAlive()) return kRunning;
        inner_->start(target_);
        // An inner action without duration hands back all its time, so the loop would not end; it
        // runs once per step instead.
        if (inner_->duration().us <= 0) return kRunning;  // never loop within one frame
        remaining = left;
    }
}

std::unique_ptr<Action> moveTo(double s, Vec2 to) {
    return std::make_unique<MoveTo>(seconds(s), to);
}
std::unique_ptr<Action> jumpTo(double s, Vec2 to, float height, int jumps) {
    return std::make_unique<JumpTo>(seconds(s), to, height, jumps);
}
std::unique_ptr<Action> scaleTo(double s, float scale) {
    return std::make_unique<ScaleTo>(seconds(s), scale, scale);
}
std::unique_ptr<Action> scaleTo(double s, float sx, float sy) {
    return std::make_unique<ScaleTo>(seconds(s), sx, sy);
}
std::unique_ptr<Action> rotateBy(double s, float degrees) {
    return std::make_unique<RotateBy>(seconds(s), degrees);
}
std::unique_ptr<Action> fadeTo(double s, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(seconds(s), opacity);
}
std::unique_ptr<Action> delay(double s) {
    return std::make_unique<DelayTime>(seconds(s));
}
std::unique_ptr<Action> animate(std::shared_ptr<const Animation> animation) {
    return std::make_unique<Animate>(std::move(animation));
}
std::unique_ptr<Action> callFunc(std::function<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}
std::unique_ptr<Action> removeSelf() {
    return std::make_unique<RemoveSelf>();
}
std::unique_ptr<Action> show() {
    return std::make_unique<SetVisible>(true);
}
std::unique_ptr<Action> hide() {
    return std::make_unique<SetVisible>(false);
}
std::unique_ptr<Action> repeatForever(std::unique_ptr<Action> inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}
std::unique_ptr<Action> sequence(std::vector<std::unique_ptr<Action>> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
std::unique_ptr<Action> spawn(std::vector<std::unique_ptr<Action>> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}

}  // namespace engine
