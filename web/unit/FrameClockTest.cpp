// Whole frames in the browser loop: animation-frame stamps in milliseconds give one frame per
// 1/60 s, a stall runs a few and drops the rest, a restart after the page was hidden runs one.
#include <gtest/gtest.h>

#include <limits>

#include "engine/web/FrameClock.h"

using namespace engine;
using namespace engine::web;

TEST(FrameClock, StampsInMillisecondsGiveOneFramePerSixtiethOfASecond) {
    FrameClock clock;
    EXPECT_EQ(clock.due(1000.0).frames, 1);  // the first stamp runs one frame
    EXPECT_EQ(clock.due(1016.7).frames, 1);
    EXPECT_EQ(clock.due(1025.0).frames, 0);  // a 120 Hz display: every other stamp
    EXPECT_EQ(clock.due(1033.4).frames, 1);
    EXPECT_EQ(clock.due(1066.7).frames, 2);  // a late stamp catches up
}

TEST(FrameClock, AStallRunsAFewFramesAndDropsTheRest) {
    FrameClock clock;
    clock.due(0.0);
    FramePacer::Due d = clock.due(5000.0);
    EXPECT_EQ(d.frames, FramePacer::kMaxFramesPerPresent);
    EXPECT_EQ(d.dropped, 300 - FramePacer::kMaxFramesPerPresent);
    EXPECT_EQ(clock.due(std::numeric_limits<double>::quiet_NaN()).frames, 1);
    EXPECT_EQ(clock.due(4990.0).frames, 0);  // time never runs back into frames
}

TEST(FrameClock, ARestartRunsOneFrameWhateverTimePassed) {
    FrameClock clock;
    clock.due(0.0);
    clock.due(16.7);
    clock.restart();
    FramePacer::Due d = clock.due(60'000.0);
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.dropped, 0);
    EXPECT_EQ(clock.due(60'016.7).frames, 1);
}

TEST(FrameClock, FixedFramesRunThatManyPerStampAndDropNone) {
    FrameClock clock;
    clock.due(0.0);
    clock.setFixedFrames(16);
    // Whatever the stamps say: the same stamp again, a stall, no number at all.
    for (double stamp : {0.0, 0.0, 5000.0, std::numeric_limits<double>::quiet_NaN(), 1.0}) {
        FramePacer::Due d = clock.due(stamp);
        EXPECT_EQ(d.frames, 16) << stamp;
        EXPECT_EQ(d.dropped, 0) << stamp;
    }
}

TEST(FrameClock, FixedFramesAreClampedAndZeroGoesBackToRealTime) {
    struct Case {
        int asked;
        int frames;  // per stamp
    };
    for (Case c : {Case{1, 1}, Case{FrameClock::kMaxFixedFrames, FrameClock::kMaxFixedFrames},
                   Case{FrameClock::kMaxFixedFrames + 1, FrameClock::kMaxFixedFrames},
                   Case{1'000'000, FrameClock::kMaxFixedFrames}}) {
        FrameClock clock;
        clock.setFixedFrames(c.asked);
        EXPECT_EQ(clock.due(0.0).frames, c.frames) << c.asked;
    }
    FrameClock clock;
    clock.setFixedFrames(8);
    clock.due(0.0);
    clock.setFixedFrames(-3);  // no such speed: real time
    // Real time again starts afresh: one frame, then one per 1/60 s, the fixed time not counted.
    EXPECT_EQ(clock.due(90'000.0).frames, 1);
    EXPECT_EQ(clock.due(90'016.7).frames, 1);
    EXPECT_EQ(clock.due(90'020.0).frames, 0);
}

TEST(FrameClock, StillFramesSleptThroughCountAsRun) {
    FrameClock clock;
    clock.due(1000.0);
    EXPECT_NEAR(clock.dueAtMs(59), 1000.0 + 1000.0 - 2.0, 1e-9);
    EXPECT_EQ(clock.skipStill(2000.0, 1000), 59);  // a second asleep, woken in its last slot
    EXPECT_EQ(clock.due(2000.0).frames, 1);
    EXPECT_EQ(clock.skipStill(std::numeric_limits<double>::quiet_NaN(), 1000), 0);
}
