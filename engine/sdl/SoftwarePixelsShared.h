// What the pixel loops and the triangles share: one pixel's sums (the reference the wide loops
// keep to), a target's rows and boxes, and whether the processor has AVX2. For the
// engine/sdl/Software*.cpp files alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/sdl/SoftwarePixels.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GELARION_AVX2 1
#endif

namespace engine::sdl::pixels::detail {

// x / 255 rounded down, exact for every product of two bytes.
constexpr std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline std::uint32_t channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xffu;
}

// One pixel, the reference for the wide loops.
[[gnu::always_inline]] inline std::uint32_t combine(std::uint32_t d, std::uint32_t s, Tint t,
                                                    Mode mode) {
    if (mode == Mode::Blend && t.none()) {
        if (s < 0x01000000u) return d;                                     // clear
        if (s >= 0xff000000u) return (d & 0xff000000u) | (s & 0xffffffu);  // opaque
    }
    std::uint32_t r = channel(s, 16), g = channel(s, 8), b = channel(s, 0), a = channel(s, 24);
    if (!t.none()) {
        r = div255(r * t.r), g = div255(g * t.g), b = div255(b * t.b), a = div255(a * t.a);
    }
    if (mode == Mode::Replace) return (d & 0xff000000u) | (r << 16) | (g << 8) | b;
    const std::uint32_t inverse = mode == Mode::Blend ? 255 - a : 255;
    auto mix = [&](std::uint32_t c, int shift) {
        return std::min<std::uint32_t>(255, div255(c * a) + div255(channel(d, shift) * inverse));
    };
    return (d & 0xff000000u) | (mix(r, 16) << 16) | (mix(g, 8) << 8) | mix(b, 0);
}

inline std::uint32_t* rowOf(const Target& t, int y) {
    return t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
}

inline Box clipped(const Target& t, Box b) {
    return {std::max(b.x0, t.x0), std::max(b.y0, t.y0), std::min(b.x1, t.x1), std::min(b.y1, t.y1)};
}

// Looked up once, the first time it is asked (from any file's static objects too).
bool hasAvx2();

}  // namespace engine::sdl::pixels::detail
