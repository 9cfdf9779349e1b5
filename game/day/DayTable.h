// Each day's time limit and target. Both machines play the same fifteen rows; the second
// machine's day d is the first machine's day d - 15.
#pragma once

#include <array>
#include <optional>

struct DayLimits {
    int timeLimitSeconds;
    int target;  // customers to serve
};

inline constexpr std::array<DayLimits, 15> kDayTable{{{55, 6},
                                                      {80, 10},
                                                      {120, 15},
                                                      {160, 20},
                                                      {200, 25},
                                                      {240, 30},
                                                      {280, 35},
                                                      {320, 40},
                                                      {360, 45},
                                                      {400, 50},
                                                      {440, 55},
                                                      {480, 60},
                                                      {520, 65},
                                                      {560, 70},
                                                      {600, 75}}};

// Day 1..15 of the table; none for any other number.
constexpr std::optional<DayLimits> dayLimits(int day) {
    if (day < 1 || day > static_cast<int>(kDayTable.size())) return std::nullopt;
    return kDayTable[day - 1];
}
