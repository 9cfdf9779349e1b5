// Counting the 1/60 s slots that have begun since the origin, and handing out the ones not run.
#include "engine/base/FramePacer.h"

namespace engine {

FramePacer::Due FramePacer::due(Ticks now) {
    if (!origin_) {
        origin_ = now;
        slots_ = 0;
    }
    const Ticks elapsed = now - *origin_ + kEarly;
    // A clock that went back waits for its time to come round again.
    if (elapsed.us < 0) return {};
    // Slot k begins at frameTime(k) (rounded down); slots 0..k have begun for the largest k
    // with frameTime(k) <= elapsed.
    const std::int64_t begun = ((elapsed.us + 1) * 60 - 1) / kTicksPerSecond + 1;
    const std::int64_t due = begun - slots_;
    if (due <= 0) return {};
    slots_ = begun;
    if (due > kMaxFramesPerPresent) return {kMaxFramesPerPresent, due - kMaxFramesPerPresent};
    return {static_cast<int>(due), 0};
}

Ticks FramePacer::nextDue() const {
    if (!origin_) return Ticks{0};
    return *origin_ + frameTime(slots_) - kEarly;
}

}  // namespace engine
