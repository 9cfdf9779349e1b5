// Counting the 1/60 s slots that have begun since the origin, and handing out the ones not run.
#include "engine/base/FramePacer.h"

#include <algorithm>

namespace engine {

std::int64_t FramePacer::begunBy(Ticks now) const {
    const Ticks elapsed = now - *origin_ + kEarly;
    // A clock that went back waits for its time to come round again.
    if (elapsed.us < 0) return 0;
    // Slot k begins at frameTime(k) (rounded down); slots 0..k have begun for the largest k
    // with frameTime(k) <= elapsed.
    return ((elapsed.us + 1) * 60 - 1) / kTicksPerSecond + 1;
}

FramePacer::Due FramePacer::due(Ticks now) {
    if (!origin_) {
        origin_ = now;
        slots_ = 0;
    }
    const std::int64_t begun = begunBy(now);
    const std::int64_t due = begun - slots_;
    if (due <= 0) return {};
    slots_ = begun;
    if (due > kMaxFramesPerPresent) return {kMaxFramesPerPresent, due - kMaxFramesPerPresent};
    return {static_cast<int>(due), 0};
}

Ticks FramePacer::dueAt(std::int64_t ahead) const {
    if (!origin_) return Ticks{0};
    return *origin_ + frameTime(slots_ + ahead) - kEarly;
}

std::int64_t FramePacer::skipStill(Ticks now, std::int64_t most) {
    if (!origin_ || most <= 0) return 0;
    const std::int64_t n = std::min(begunBy(now) - slots_ - 1, most);
    if (n <= 0) return 0;
    slots_ += n;
    return n;
}

}  // namespace engine
