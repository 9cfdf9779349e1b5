// Measured, clamped frame steps for the browser loop.
#include "engine/web/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine::web {

Ticks FrameClock::step(double nowMs, Ticks interval) {
    std::optional<double> previous = previousMs_;
    previousMs_ = nowMs;
    if (!previous || !std::isfinite(nowMs)) return interval;
    // Time stamps never run backwards in a browser, but a clamp costs nothing.
    double us = std::clamp((nowMs - *previous) * 1000.0, 0.0, static_cast<double>(kMaxStep.us));
    return Ticks{std::llround(us)};
}

}  // namespace engine::web
