// Animation-frame stamps to whole frames.
#include "engine/web/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine::web {

FramePacer::Due FrameClock::due(double nowMs) {
    if (fixed_ > 0) return {fixed_, 0};
    if (!std::isfinite(nowMs)) return {1, 0};
    return pacer_.due(Ticks{std::llround(nowMs * 1000.0)});
}

void FrameClock::setFixedFrames(int frames) {
    fixed_ = frames <= 0 ? 0 : std::min(frames, kMaxFixedFrames);
    // Back on real time, the time spent in fixed frames is no frame's.
    pacer_.restart();
}

double FrameClock::dueAtMs(std::int64_t ahead) const {
    return static_cast<double>(pacer_.dueAt(ahead).us) / 1000.0;
}

std::int64_t FrameClock::skipStill(double nowMs, std::int64_t most) {
    if (!std::isfinite(nowMs)) return 0;
    return pacer_.skipStill(Ticks{std::llround(nowMs * 1000.0)}, most);
}

}  // namespace engine::web
