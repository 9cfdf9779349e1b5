/*
 * Turns elapsed time into progress for update, which receives exactly 1 on the finishing step
 * before the unused time is returned.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace engine {

Ticks IntervalAction::step(Ticks dt) {
    elapsed_ += dt;
    if (duration_.us <= 0) {
        update(1.0f);
        return dt;
    }
    if (elapsed_ >= duration_) {
        update(1.0f);
        return elapsed_ - duration_;
    }
    update(
        static_cast<float>(static_cast<double>(elapsed_.us) / static_cast<double>(duration_.us)));
    return kRunning;
}

}  // namespace engine
