// Which machine a day is played on and everything that follows from it: how the runner is
// started, the card and scene that open the day, how long it lasts, the strategy that plays
// it and what the store must say once it is passed.
#pragma once

#include <string>
#include <vector>

#include "Strategy.h"

namespace player {

// A KEY=VALUE a passed day must leave in the store, and what it stands for.
struct StoredValue {
    std::string setting, why;
};

struct DayPlan {
    int day = 0;
    std::string cardPicture;            // the machine's card on the choose screen
    std::string sceneName;              // the day scene, as its "scene" line names it
    std::string dayKey;                 // the machine's stored day number
    std::vector<std::string> settings;  // KEY=VALUE put in the store before launch
    double lengthSeconds = 0;           // from the scene's set-up to 00:00
    int nextDay = 0;                    // the day stored once this one is passed
    const Strategy* strategy = nullptr;
    bool servesSticks = false;      // a passed day must have served both cones and sticks
    std::vector<StoredValue> kept;  // besides the day number, coins and score
};

// Throws for a day no machine has.
DayPlan planFor(int day);

// Arguments for the runner: the seed, a noon clock and the plan's settings.
std::vector<std::string> runnerArgs(const DayPlan& plan, const std::string& seed);

}  // namespace player
