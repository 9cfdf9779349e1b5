// Frame steps of the browser loop: measured, clamped both ways, and one interval after a start
// or a restart.
#include <gtest/gtest.h>

#include <limits>

#include "engine/web/FrameClock.h"

using namespace engine;
using namespace engine::web;

TEST(FrameClock, StepsAreTheMeasuredTimeBetweenFrames) {
    FrameClock clock;
    const Ticks interval = seconds(1.0 / 60);
    EXPECT_EQ(clock.step(1000.0, interval), interval);  // the first frame has nothing to measure
    EXPECT_EQ(clock.step(1016.5, interval), Ticks{16'500});
    EXPECT_EQ(clock.step(1024.75, interval), Ticks{8'250});  // a 120 Hz display
}

TEST(FrameClock, AStallNeverBecomesMoreThanTheLimitAndTimeNeverRunsBack) {
    FrameClock clock;
    const Ticks interval = seconds(1.0 / 60);
    clock.step(0.0, interval);
    EXPECT_EQ(clock.step(5000.0, interval), FrameClock::kMaxStep);
    EXPECT_EQ(clock.step(4990.0, interval), Ticks{0});
    EXPECT_EQ(clock.step(std::numeric_limits<double>::quiet_NaN(), interval), interval);
}

TEST(FrameClock, ARestartCountsOneIntervalWhateverTimePassed) {
    FrameClock clock;
    const Ticks interval = seconds(1.0 / 30);
    clock.step(0.0, interval);
    clock.step(16.0, interval);
    clock.restart();
    EXPECT_EQ(clock.step(60'000.0, interval), interval);
    EXPECT_EQ(clock.step(60'010.0, interval), Ticks{10'000});
}
