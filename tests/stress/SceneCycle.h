// A long session: one game that opens every scene in turn through its entry points, again and
// again, with frames and a few random gestures in each visit so each scene reaches different
// moments (set-up, opening, orders, particles). Memory is measured at one quiet point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stress {

struct CycleFigures {
    int cycles = 0;
    std::uint64_t visits = 0, frames = 0, events = 0;
    // Heap in use and resident memory with a fresh main menu open, after the warm-up cycles
    // and after the last cycle.
    std::size_t heapAfterWarmUp = 0, heapAtEnd = 0;
    long residentAfterWarmUpKiB = 0, residentAtEndKiB = 0;
};

// Boots a game, runs `cycles` cycles through every scene (measuring after `warmUpCycles`), and
// tears the game down again.
CycleFigures cycleScenes(int cycles, int warmUpCycles, std::uint64_t seed);

}  // namespace stress
