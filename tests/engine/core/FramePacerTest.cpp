// Whole frames from real time: one frame per 1/60 s however the presented frames fall, a few at
// most per presented frame, the rest of a stall dropped, and a restart counting from anew.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/FramePacer.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;

struct Call {
    std::int64_t atUs;
    int frames;
    std::int64_t dropped;
};

struct PacerCase {
    const char* name;
    std::vector<Call> calls;
    friend void PrintTo(const PacerCase& c, std::ostream* os) { *os << c.name; }
};

class FramePacerCases : public ::testing::TestWithParam<PacerCase> {};

TEST_P(FramePacerCases, HandsOutTheFramesDue) {
    FramePacer pacer;
    for (const Call& c : GetParam().calls) {
        FramePacer::Due d = pacer.due(Ticks{c.atUs});
        EXPECT_EQ(d.frames, c.frames) << "at " << c.atUs;
        EXPECT_EQ(d.dropped, c.dropped) << "at " << c.atUs;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, FramePacerCases,
    ::testing::Values(
        // 60 Hz presents with a millisecond of jitter either way: one frame each.
        PacerCase{"Display60", {{1000, 1, 0}, {17'600, 1, 0}, {33'000, 1, 0}, {51'000, 1, 0}}},
        // 120 Hz presents: every other one runs a frame.
        PacerCase{"Display120",
                  {{0, 1, 0}, {8'333, 0, 0}, {16'667, 1, 0}, {25'000, 0, 0}, {33'333, 1, 0}}},
        // 30 Hz presents: two frames each, so game time keeps up with real time.
        PacerCase{"Display30", {{0, 1, 0}, {33'333, 2, 0}, {66'667, 2, 0}, {100'000, 2, 0}}},
        // A 1 s stall: four frames run, the other 56 are given up.
        PacerCase{"Stall", {{0, 1, 0}, {16'667, 1, 0}, {1'016'667, 4, 56}, {1'033'333, 1, 0}}},
        // A clock that goes back runs nothing until its time comes round again.
        PacerCase{"ClockBack", {{50'000, 1, 0}, {40'000, 0, 0}, {60'000, 0, 0}, {66'000, 1, 0}}}),
    [](const ::testing::TestParamInfo<PacerCase>& c) { return std::string(c.param.name); });

TEST(FramePacer, KeepsGameTimeWithRealTimeWhateverThePresentRate) {
    // Presents at an irregular 7..23 ms for 10 s: the frames run stay within a frame or two of
    // the real time passed, never more than a frame's early allowance ahead.
    FramePacer pacer;
    std::int64_t run = 0, last = 0;
    for (std::int64_t i = 0, t = 0; t <= 10'000'000; ++i, t += 7'000 + (i * 7919) % 16'000) {
        run += pacer.due(Ticks{t}).frames;
        last = t;
    }
    const std::int64_t realFrames = last * 60 / kTicksPerSecond;
    EXPECT_GE(run, realFrames);
    EXPECT_LE(run, realFrames + 2);
}

TEST(FramePacer, ARestartCountsFromTheNextCallAndNextDueSaysWhenToWake) {
    FramePacer pacer;
    EXPECT_EQ(pacer.due(Ticks{0}).frames, 1);
    EXPECT_EQ(pacer.nextDue(), Ticks{frameTime(1).us - FramePacer::kEarly.us});
    pacer.restart();
    // Ten minutes hidden: one frame, nothing dropped.
    FramePacer::Due d = pacer.due(Ticks{600'000'000});
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.dropped, 0);
    EXPECT_EQ(pacer.due(Ticks{600'016'667}).frames, 1);
}

TEST(FramePacer, WholeFrameStepsAddUpToExactSeconds) {
    Ticks sum;
    for (std::int64_t f = 0; f < 120; ++f) sum += wholeFrameStep(f);
    EXPECT_EQ(sum, Ticks{2'000'000});
    EXPECT_EQ(wholeFrameStep(0), Ticks{16'666});
    EXPECT_EQ(wholeFrameStep(2), Ticks{16'667});
}

// Frames slept through while still count as run, not as a stall: all but the latest slot, at
// most as many as were still; the latest is due at once for the input that woke the loop.
TEST(FramePacer, StillFramesSleptThroughCountAsRunAndTheLatestStaysDue) {
    struct Case {
        const char* what;
        std::int64_t wokeAtUs, most;
        std::int64_t skipped;
        int due;
        std::int64_t dropped;
    } cases[] = {
        {"woken by input after 10 s", 10'000'000, Engine::kStillForever, 599, 1, 0},
        {"woken at the timer's frame", 1'000'000, 59, 59, 1, 0},
        {"overslept past the still frames", 2'000'000, 59, 59, 4, 57},
        {"woken before the next frame", 10'000, 100, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer;
        ASSERT_EQ(pacer.due(Ticks{0}).frames, 1);
        EXPECT_EQ(pacer.dueAt(59), Ticks{1'000'000 - FramePacer::kEarly.us});
        EXPECT_EQ(pacer.skipStill(Ticks{c.wokeAtUs}, c.most), c.skipped);
        FramePacer::Due d = pacer.due(Ticks{c.wokeAtUs});
        EXPECT_EQ(d.frames, c.due);
        EXPECT_EQ(d.dropped, c.dropped);
    }
}

}  // namespace
