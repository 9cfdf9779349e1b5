/*
 * Supplies a fixed-size view and a virtual clock, and steps a host by computed frame times.
 */
#include "engine/headless/HeadlessBackend.h"

#include <cmath>

namespace engine {

std::unique_ptr<View> HeadlessBackend::createView(const std::string& title) {
    return std::make_unique<FixedView>(window_, title);
}

LocalClock HeadlessBackend::clock() {
    return virtualClock(start_);
}

void FrameDriver::frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        // Taking differences of absolute frame times keeps rounding from adding up over a long
        // run.
        Ticks dt = frameTime(frame_ + 1) - frameTime(frame_);
        ++frame_;
        host_.frame(dt);
    }
}

void FrameDriver::seconds(double s) {
    frames(std::llround(s * 60.0));
}

}  // namespace engine
