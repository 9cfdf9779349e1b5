// Animation-frame stamps to whole frames.
#include "engine/web/FrameClock.h"

#include <cmath>

namespace engine::web {

FramePacer::Due FrameClock::due(double nowMs) {
    if (!std::isfinite(nowMs)) return {1, 0};
    return pacer_.due(Ticks{std::llround(nowMs * 1000.0)});
}

}  // namespace engine::web
