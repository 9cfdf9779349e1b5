// Animation-frame stamps to whole frames.
#include "engine/web/FrameClock.h"

#include <cmath>

namespace engine::web {

FramePacer::Due FrameClock::due(double nowMs) {
    if (!std::isfinite(nowMs)) return {1, 0};
    return pacer_.due(Ticks{std::llround(nowMs * 1000.0)});
}

double FrameClock::dueAtMs(std::int64_t ahead) const {
    return static_cast<double>(pacer_.dueAt(ahead).us) / 1000.0;
}

std::int64_t FrameClock::skipStill(double nowMs, std::int64_t most) {
    if (!std::isfinite(nowMs)) return 0;
    return pacer_.skipStill(Ticks{std::llround(nowMs * 1000.0)}, most);
}

}  // namespace engine::web
