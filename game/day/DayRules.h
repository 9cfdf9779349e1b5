// What a serving day's rules differ in from one scene to the next, as data: which creams count,
// whether sticks are sold, the patience of an order, the first-arrival chain, and per slot the
// patience tick, the meter's scale, the departure test and the return delays.
#pragma once

#include <array>

#include "engine/base/Ticks.h"

inline constexpr int kSlotCount = 4;
inline constexpr int kPlaceCount = 3;
inline constexpr int kCreamKinds = 3;
inline constexpr int kStickPlaceCount = 3;
inline constexpr int kChocolateKinds = 3;

// Per customer slot.
struct SlotRules {
    double tickSeconds;           // the patience tick's interval after this slot's order
    double meterFactor;           // meter percent per patience unit
    bool departAtThreshold;       // leaves at exactly 10 % too, not only below it
    double returnArrivalSeconds;  // after a time-out: next customer starts walking in
    double returnOrderSeconds;    // after a time-out: next customer orders
};

struct DayRules {
    // Orders and cones carry an upper cream; false: only lower creams take part in any rule.
    bool upperCreams = true;
    // Half the orders are candy sticks, and the stick station stands beside the cone machine.
    bool sticks = false;
    // Patience units of a new order.
    int orderPatienceUnits = 25;
    // Each slot's first order brings the next slot's first customer.
    bool firstArrivalChain = true;
    // The day table row of day d is row d - dayTableOffset.
    int dayTableOffset = 0;
    std::array<SlotRules, kSlotCount> slots{{
        {1.0, 4.0, false, 2.0, 4.7},
        {1.5, 4.0, true, 3.0, 5.7},
        {1.0, 4.0, true, 4.0, 6.7},
        {1.0, 4.0, true, 2.0, 4.7},
    }};
};

inline constexpr DayRules kFirstMachineDay{};

// Days 1 to 3: only the lower cream counts.
inline constexpr DayRules kPreDay = [] {
    DayRules r;
    r.upperCreams = false;
    return r;
}();

// Days 16 to 30 on the candy machine: sticks, slot 2 does not slow the tick, and the meters
// drain by slot.
inline constexpr DayRules kCandyMachineDay = [] {
    DayRules r;
    r.sticks = true;
    r.dayTableOffset = 15;
    r.slots[1].tickSeconds = 1.0;
    r.slots[2].meterFactor = 3.8;
    r.slots[3].meterFactor = 3.0;
    return r;
}();

// The guided demo: a shorter patience and no chain of first arrivals.
inline constexpr DayRules kDemoDay = [] {
    DayRules r;
    r.orderPatienceUnits = 20;
    r.firstArrivalChain = false;
    return r;
}();
