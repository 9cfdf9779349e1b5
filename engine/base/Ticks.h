// Time as integer microseconds. Frame steps, timers and action durations all use this type, so
// a 1 s timer at 60 frames per second fires exactly every 60 frames and never drifts.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Ticks {
    std::int64_t us = 0;

    constexpr Ticks() = default;
    constexpr explicit Ticks(std::int64_t micros) : us(micros) {}

    constexpr double seconds() const { return static_cast<double>(us) / 1e6; }

    constexpr Ticks operator+(Ticks o) const { return Ticks{us + o.us}; }
    constexpr Ticks operator-(Ticks o) const { return Ticks{us - o.us}; }
    constexpr Ticks& operator+=(Ticks o) {
        us += o.us;
        return *this;
    }
    constexpr Ticks& operator-=(Ticks o) {
        us -= o.us;
        return *this;
    }
    constexpr auto operator<=>(const Ticks&) const = default;
};

constexpr std::int64_t kTicksPerSecond = 1'000'000;

// Rounds to the nearest microsecond, so seconds(0.5) + seconds(0.5) == seconds(1.0) exactly.
inline Ticks seconds(double s) {
    return Ticks{std::llround(s * 1e6)};
}

// Virtual time at the start of frame n of a clock running at `fps` frames per second. Each
// frame's step is the difference of two of these, so 60 steps at 60 fps add up to 1 s exactly.
constexpr Ticks frameTime(std::int64_t frame, std::int64_t fps = 60) {
    return Ticks{frame * kTicksPerSecond / fps};
}

}  // namespace engine
