// What a collected served coin pays, by the whole seconds since the previous collection (or
// since the day's set-up for the first one). A negative gap, across midnight, pays the top row.
#pragma once

#include <array>
#include <climits>

struct CoinReward {
    int maxGapSeconds;  // this row applies up to and including this gap
    int dayScore, dayCoins;
    int storedScore, storedCoins;
};

inline constexpr std::array<CoinReward, 3> kCoinRewards{
    {{10, 50, 45, 50, 45}, {20, 25, 20, 25, 20}, {INT_MAX, 10, 5, 10, 5}}};

constexpr const CoinReward& coinRewardFor(int gapSeconds) {
    for (const CoinReward& r : kCoinRewards)
        if (gapSeconds <= r.maxGapSeconds) return r;
    return kCoinRewards.back();
}
