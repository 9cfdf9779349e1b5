// What the candy machine does differently as data: its day (sticks, the second half of the
// table, its own meters), its stored day, a shorter intro that starts at once from a half-lit
// veil, a still target display, and its own machine and info sign pictures.
#pragma once

#include "game/serving/ServingRules.h"

inline constexpr ServingRules kCandyMachineRules = [] {
    ServingRules r = kFirstMachineRules;
    r.day = &kCandyMachineDay;
    r.machine = Machine::Candy;
    r.introLeadSeconds = 0;
    r.veilStartOpacity = 100;
    r.signStartOpacity = 25;
    r.addInitialSeconds = 6.0;
    r.targetJumps = false;
    r.machinePicture = "Menice_1_2-ipad.png";
    r.infoSignPicture = "Information_1_2-ipad.png";
    return r;
}();
