/*
 * Draws one random offset at each down or tap and keeps it for the moves and up that follow.
 */
#include "OffTarget.h"

#include <cmath>
#include <numbers>

namespace player {

void OffTargetTable::aim() {
    // Uniform over the disc of that radius.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The root evens out the area: a draw of 0.25 gives half the radius, which encloses a quarter
    // of the disc.
    const float r = maxPoints_ * std::sqrt(unit(random_));
    const float a = 2 * std::numbers::pi_v<float> * unit(random_);
    dx_ = r * std::cos(a);
    dy_ = r * std::sin(a);
    largest_ = std::max(largest_, r);
    ++gestures_;
}

void OffTargetTable::down(Point at) {
    aim();
    inner_.down(off(at));
}

void OffTargetTable::tap(Point at) {
    aim();
    inner_.tap(off(at));
}

}  // namespace player
