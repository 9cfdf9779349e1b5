// What a serving scene shows differently from the others, as data: the rules of its day, which
// machine's stored day it plays, the intro's timings and opacities, the target display, the
// pictures that differ per machine, and the alert's wording.
#pragma once

#include <cstdint>

#include "game/day/DayRules.h"

// Whose stored day a scene plays, advances when it is passed and opens again at Next.
enum class Machine { First, Candy };

struct ServingRules {
    // The day's own rules (orders, patience, sticks, the table row).
    const DayRules* day = &kFirstMachineDay;
    Machine machine = Machine::First;

    // The intro veil and day sign, and the info sign shown during discard drags; the demo has
    // none of them.
    bool introAndInfoSign = true;

    // Intro: both animations wait this long first; the veil and sign start at these opacities.
    double introLeadSeconds = 1.5;
    std::uint8_t veilStartOpacity = 0;
    std::uint8_t signStartOpacity = 0;
    // The opening step (containers, hotspots, first customer) runs this long after set-up.
    double addInitialSeconds = 6.5;

    // The served/target display jumps at the opening.
    bool targetJumps = true;

    const char* machinePicture = "Menice_1_1-ipad.png";
    const char* infoSignPicture = "Information_1_1-ipad.png";

    // The level-completed alert's coin text names the stored total before the count-up.
    bool alertShowsTotal = true;
    // Logged with the step number (1 to 5) as the alert is built, or nothing.
    const char* alertStepLog = nullptr;
    // The free-coins button rests (dimmed, disabled) until the count-up it starts has run.
    bool freeCoinButtonRests = false;
};

inline constexpr ServingRules kFirstMachineRules{};

// Days 1 to 3: only the lower cream counts, and the alert words and logs its own way.
inline constexpr ServingRules kPreDayRules = [] {
    ServingRules r;
    r.day = &kPreDay;
    r.alertShowsTotal = false;
    r.alertStepLog = "DDDDDDDDDDDDDDDDDDDDDDDDDD_%d";
    r.freeCoinButtonRests = true;
    return r;
}();
