// Long sessions leak nothing and stay flat: every scene opened again and again in one game.
// After the game is torn down the heap is back where a first game left it (and in the
// sanitizer build LeakSanitizer finds nothing, now and at exit); while it runs, the heap in
// use at a quiet point grows by less than 2 MiB between the warm-up and the last cycle.
// The Long test (label `long`) runs the full 1,000 cycles.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "MemoryProbe.h"
#include "SceneCycle.h"

namespace stress {
namespace {

constexpr long long kMostGrowthBytes = 2LL * 1024 * 1024;
// Torn down, a game leaves the heap within this of where a first game left it.
constexpr long long kMostLeftBehindBytes = 64LL * 1024;
constexpr int kWarmUpCycles = 10;
#if defined(GELARION_SANITIZED_BUILD)
constexpr int kShortCycles = 30;
#else
constexpr int kShortCycles = 150;
#endif
constexpr int kLongCycles = 1000;

long long difference(std::size_t later, std::size_t earlier) {
    return static_cast<long long>(later) - static_cast<long long>(earlier);
}

void cycleAndCheck(int cycles) {
    // A first game allocates what lives for the whole process (caches, the log's buffers).
    cycleScenes(1, 0, 1);
    std::size_t baseline = heapInUse();
    CycleFigures f = cycleScenes(cycles, kWarmUpCycles, 20261223);
    std::size_t afterTeardown = heapInUse();

    long long growth = difference(f.heapAtEnd, f.heapAfterWarmUp);
    long long leftBehind = difference(afterTeardown, baseline);
    char line[512];
    std::snprintf(line, sizeof line,
                  "scene cycle: %d cycles, %llu visits, %llu frames, %llu touch events\n"
                  "  heap in use after %d cycles %zu bytes, at the end %zu bytes: growth %lld "
                  "bytes\n  resident after warm-up %ld KiB, at the end %ld KiB\n"
                  "  heap after teardown vs after a first game: %lld bytes\n",
                  f.cycles, static_cast<unsigned long long>(f.visits),
                  static_cast<unsigned long long>(f.frames),
                  static_cast<unsigned long long>(f.events), kWarmUpCycles, f.heapAfterWarmUp,
                  f.heapAtEnd, growth, f.residentAfterWarmUpKiB, f.residentAtEndKiB, leftBehind);
    std::cout << line;
    EXPECT_EQ(f.visits, static_cast<std::uint64_t>(cycles) * 7);
    EXPECT_LT(growth, kMostGrowthBytes);
    EXPECT_LT(leftBehind, kMostLeftBehindBytes);
    if (haveLeakSanitizer()) {
        EXPECT_FALSE(leaksFound()) << "LeakSanitizer's report is above";
    }
}

TEST(SceneCycle, EverySceneManyTimesLeaksNothingAndStaysFlat) {
    cycleAndCheck(kShortCycles);
}

TEST(LongSceneCycle, EveryScene1000TimesLeaksNothingAndStaysFlat) {
    cycleAndCheck(kLongCycles);
}

}  // namespace
}  // namespace stress
