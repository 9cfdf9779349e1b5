#include "engine/sdl/SoftwareTurned.h"

#include <cmath>

#include "engine/sdl/SoftwarePixelsShared.h"

namespace engine::sdl::pixels {

namespace {

// Texel positions in 32.32 fixed point: every pixel's position is worked out from the first
// pixel in whole numbers, so it comes out the same wherever a row's drawing starts.
constexpr int kFraction = 32;
constexpr std::int64_t kOne = std::int64_t{1} << kFraction;

std::int64_t fixed(double t) {
    return static_cast<std::int64_t>(std::llround(t * static_cast<double>(kOne)));
}

// A pixel's four channels spread one to each 16-bit lane, so they mix all at once.
constexpr std::uint64_t kLanes = 0x00ff00ff00ff00ffu;
std::uint64_t spread(std::uint32_t p) {
    return (p & 0x00ff00ffu) | (static_cast<std::uint64_t>(p & 0xff00ff00u) << 24);
}
std::uint32_t gather(std::uint64_t x) {
    return static_cast<std::uint32_t>((x & 0x00ff00ffu) | ((x >> 24) & 0xff00ff00u));
}
std::uint64_t between(std::uint64_t a, std::uint64_t b, std::uint32_t w) {
    return ((a * (256 - w) + b * w) >> 8) & kLanes;
}

// The four texels around (u, v) mixed by 8-bit weights, channel by channel (straight alpha, as
// SDL's own smooth turn mixes them).
std::uint32_t sample(const Source& s, const Box& part, std::int64_t u, std::int64_t v) {
    const std::int64_t su = u - kOne / 2, sv = v - kOne / 2;  // from texel centres
    int x = static_cast<int>(su >> kFraction), y = static_cast<int>(sv >> kFraction);
    std::uint32_t wx = static_cast<std::uint32_t>(su >> (kFraction - 8)) & 0xffu;
    std::uint32_t wy = static_cast<std::uint32_t>(sv >> (kFraction - 8)) & 0xffu;
    if (x < part.x0) x = part.x0, wx = 0;
    if (x >= part.x1 - 1) x = part.x1 - 1, wx = 0;
    if (y < part.y0) y = part.y0, wy = 0;
    if (y >= part.y1 - 1) y = part.y1 - 1, wy = 0;
    const std::uint32_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.pitch + x;
    if ((wx | wy) == 0) return row[0];
    const std::uint32_t* below = wy ? row + s.pitch : row;
    const int right = wx ? 1 : 0;
    const std::uint64_t top = between(spread(row[0]), spread(row[right]), wx);
    const std::uint64_t bottom = between(spread(below[0]), spread(below[right]), wx);
    return gather(between(top, bottom, wy));
}

bool within(double t, double limit) {
    return std::abs(t) <= limit;  // false for NaN
}

}  // namespace

void turnRect(const Target& target, const Turn& turn, const Source& source, Tint tint, Mode mode,
              std::vector<std::uint32_t>& scratch) {
    const Box part{std::max(turn.part.x0, 0), std::max(turn.part.y0, 0),
                   std::min(turn.part.x1, source.width), std::min(turn.part.y1, source.height)};
    if (part.x1 <= part.x0 || part.y1 <= part.y0 || !source.pixels) return;
    if (!within(turn.u0, kTurnMaxTexel) || !within(turn.v0, kTurnMaxTexel)) return;
    for (double step : {turn.dux, turn.dvx, turn.duy, turn.dvy})
        if (!within(step, kTurnMaxStep)) return;
    const Box reach = turn.reach;
    const auto far = [](int a, int b) {
        return std::abs(static_cast<std::int64_t>(a) - b) > kTurnMaxPixels;
    };
    if (far(reach.x0, turn.x0) || far(reach.x1, turn.x0) || far(reach.y0, turn.y0) ||
        far(reach.y1, turn.y0))
        return;
    const Box b = detail::clipped(target, reach);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    const std::int64_t u0 = fixed(turn.u0), v0 = fixed(turn.v0);
    const std::int64_t dux = fixed(turn.dux), dvx = fixed(turn.dvx);
    const std::int64_t duy = fixed(turn.duy), dvy = fixed(turn.dvy);
    const std::int64_t uLo = part.x0 * kOne, uHi = part.x1 * kOne;
    const std::int64_t vLo = part.y0 * kOne, vHi = part.y1 * kOne;
    scratch.resize(static_cast<std::size_t>(b.x1 - b.x0));
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint32_t* dst = detail::rowOf(target, y);
        const std::int64_t dy = y - turn.y0, dx = b.x0 - turn.x0;
        std::int64_t u = u0 + dx * dux + dy * duy, v = v0 + dx * dvx + dy * dvy;
        int first = -1;
        std::size_t n = 0;
        for (int x = b.x0; x < b.x1; ++x, u += dux, v += dvx) {
            if (u >= uLo && u < uHi && v >= vLo && v < vHi) {
                if (first < 0) first = x;
                scratch[n++] = sample(source, part, u, v);
            } else if (first >= 0) {
                break;  // the part is convex: a row covers one run
            }
        }
        if (n) blendRow(dst + first, scratch.data(), n, tint, mode);
    }
}

}  // namespace engine::sdl::pixels
