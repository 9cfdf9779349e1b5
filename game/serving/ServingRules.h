// What a serving scene does differently from the others, as data: the intro's timings and
// opacities, which creams count, the target display, the pictures that differ per machine.
// Behaviour that cannot be data is a virtual hook on ServingScene instead.
#pragma once

#include <cstdint>

struct ServingRules {
    // Orders and cones carry an upper cream; false: only lower creams take part in any rule.
    bool upperCreams = true;

    // The intro veil and day sign, and the info sign shown during discard drags; the demo has
    // none of them.
    bool introAndInfoSign = true;

    // Intro: both animations wait this long first; the veil and sign start at these opacities.
    double introLeadSeconds = 1.5;
    std::uint8_t veilStartOpacity = 0;
    std::uint8_t signStartOpacity = 0;
    // The opening step (containers, hotspots, first customer) runs this long after set-up.
    double addInitialSeconds = 6.5;

    // Patience units of a new order, and whether each slot's first order brings the next
    // slot's first customer.
    int orderPatienceUnits = 25;
    bool firstArrivalChain = true;

    // The served/target display jumps at the opening.
    bool targetJumps = true;

    const char* machinePicture = "Menice_1_1-ipad.png";
    const char* infoSignPicture = "Information_1_1-ipad.png";
};

inline constexpr ServingRules kFirstMachineRules{};
