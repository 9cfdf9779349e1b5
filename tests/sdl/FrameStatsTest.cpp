// The --frame-stats line: its figures by nearest rank, and the line a short desktop run prints.
#include "engine/sdl/FrameStats.h"

#include <gtest/gtest.h>

#include <numeric>

using engine::sdl::FrameStats;

namespace {

TEST(FrameStatsTest, PercentilesAreByNearestRank) {
    std::vector<float> hundred(100);
    std::iota(hundred.rbegin(), hundred.rend(), 1.0f);  // 100 down to 1: order does not matter
    struct Case {
        std::vector<float> work;
        std::optional<double> first;
        const char* line;
    };
    // Nearest rank sorts the n values and takes the one at position p * n rounded up, so no figure
    // is interpolated: two frames of 1 and 2 ms give p50 at rank 1 (1.00) and p95 at rank 2
    // (2.00). With no frames there is no rank to take, so the work figures read none.
    const Case cases[] = {
        {hundred, 12.5,
         "frames 100, first frame 12.50 ms, work p50 50.00 ms, p95 95.00 ms, max 100.00 ms"},
        {{3.0f}, 7.0, "frames 1, first frame 7.00 ms, work p50 3.00 ms, p95 3.00 ms, max 3.00 ms"},
        {{1.0f, 2.0f},
         std::nullopt,
         "frames 2, first frame none, work p50 1.00 ms, p95 2.00 ms, max 2.00 ms"},
        {{}, std::nullopt, "frames 0, first frame none, work p50 none, p95 none, max none"},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameStats::format(c.work, c.first), c.line);
}

TEST(FrameStatsTest, CountsEveryFrameAndTheFirstPresentOnly) {
    FrameStats stats(FrameStats::Clock::now());
    stats.beginFrame();
    stats.endFrame(false);
    stats.beginFrame();
    stats.endFrame(true);
    stats.beginFrame();
    stats.endFrame(true);
    const std::string line = stats.summary();
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The count is 3 although one frame ended with false.
    EXPECT_EQ(line.rfind("frames 3, first frame ", 0), 0u) << line;
    EXPECT_EQ(line.find("none"), std::string::npos) << line;
}

}  // namespace
