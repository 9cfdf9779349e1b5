// The loops: SSE2 (every x86-64) four pixels at a time, 16 bits a channel, with the same sums
// as the one-pixel tail, so where a pixel falls in a row never changes its value.
#include "engine/sdl/SoftwarePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl::pixels {

namespace {

// x / 255 rounded down, exact for every product of two bytes.
constexpr std::uint32_t div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

std::uint32_t channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xffu;
}

// One pixel, the reference for the wide loops.
std::uint32_t combine(std::uint32_t d, std::uint32_t s, Tint t, Mode mode) {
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

#if defined(__SSE2__)

__m128i div255x8(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
__m128i alphas(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xff), 0xff);
}

// Two pixels of 16-bit lanes: the source (tinted) laid on the target.
__m128i combine2(__m128i d, __m128i s, __m128i tint, bool tinted, Mode mode) {
    if (tinted) s = div255x8(_mm_mullo_epi16(s, tint));
    const __m128i a = alphas(s);
    const __m128i colour = div255x8(_mm_mullo_epi16(s, a));
    if (mode == Mode::Add) return _mm_add_epi16(colour, d);  // saturated when packed
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(d, inverse)));
}

template <bool Tinted, Mode M>
void blendWide(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, Tint t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i colourMask = _mm_set1_epi32(0x00ffffff);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sa = _mm_and_si128(s, alphaMask);
        // Clear texels change nothing; opaque ones unfaded just replace.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;
        auto* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        if (!Tinted && M == Mode::Blend &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaMask)) == 0xffff) {
            _mm_storeu_si128(
                at, _mm_or_si128(_mm_and_si128(s, colourMask), _mm_andnot_si128(colourMask, d)));
            continue;
        }
        const __m128i lo =
            combine2(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), tint, Tinted, M);
        const __m128i hi =
            combine2(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), tint, Tinted, M);
        const __m128i out = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_and_si128(out, colourMask), _mm_andnot_si128(colourMask, d)));
    }
    for (; i < n; ++i) dst[i] = combine(dst[i], src[i], t, M);
}

template <bool Tinted>
void blendWide(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, Tint t, Mode mode) {
    if (mode == Mode::Add)
        blendWide<Tinted, Mode::Add>(dst, src, n, t);
    else
        blendWide<Tinted, Mode::Blend>(dst, src, n, t);
}

#endif

}  // namespace

void blendRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, Tint tint, Mode mode) {
    if (n == 0) return;
    if (mode == Mode::Replace && tint.none()) {
        std::memcpy(dst, src, n * sizeof *dst);
        return;
    }
#if defined(__SSE2__)
    if (mode != Mode::Replace) {
        if (tint.none())
            blendWide<false>(dst, src, n, tint, mode);
        else
            blendWide<true>(dst, src, n, tint, mode);
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) dst[i] = combine(dst[i], src[i], tint, mode);
}

void fillRow(std::uint32_t* dst, std::size_t n, Tint c, Mode mode) {
    const std::uint32_t rgb = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    if (mode == Mode::Replace || (mode == Mode::Blend && c.a == 255)) {
        for (std::size_t i = 0; i < n; ++i) dst[i] = (dst[i] & 0xff000000u) | rgb;
        return;
    }
    if (c.a == 0) return;
    const std::uint32_t source = rgb | (std::uint32_t{c.a} << 24);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto premultiplied = [&](std::uint8_t v) {
        return static_cast<short>(div255(std::uint32_t{v} * c.a));
    };
    const __m128i colour =
        _mm_setr_epi16(premultiplied(c.b), premultiplied(c.g), premultiplied(c.r), 0,
                       premultiplied(c.b), premultiplied(c.g), premultiplied(c.r), 0);
    const __m128i inverse =
        _mm_set1_epi16(static_cast<short>(mode == Mode::Blend ? 255 - c.a : 255));
    const __m128i colourMask = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo =
            _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse)));
        const __m128i hi =
            _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse)));
        const __m128i out = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_and_si128(out, colourMask), _mm_andnot_si128(colourMask, d)));
    }
#endif
    for (; i < n; ++i) dst[i] = combine(dst[i], source, Tint{}, mode);
}

namespace {

std::uint32_t* rowOf(const Target& t, int y) {
    return t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
}

Box clipped(const Target& t, Box b) {
    return {std::max(b.x0, t.x0), std::max(b.y0, t.y0), std::min(b.x1, t.x1), std::min(b.y1, t.y1)};
}

}  // namespace

void copyRect(const Target& target, Box to, const Source& source, int sx, int sy, bool mirrored,
              Tint tint, Mode mode, std::vector<std::uint32_t>& scratch) {
    // The source's own edges bound the copy too.
    const int w = std::min(to.x1 - to.x0, source.width - sx);
    const int h = std::min(to.y1 - to.y0, source.height - sy);
    if (sx < 0 || sy < 0 || w <= 0 || h <= 0) return;
    const Box full{to.x0, to.y0, to.x0 + w, to.y0 + h};
    const Box b = clipped(target, full);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    const auto n = static_cast<std::size_t>(b.x1 - b.x0);
    if (mirrored) scratch.resize(n);
    for (int y = b.y0; y < b.y1; ++y) {
        const std::uint32_t* row =
            source.pixels + static_cast<std::ptrdiff_t>(sy + y - to.y0) * source.pitch;
        const std::uint32_t* from = row + sx + (b.x0 - to.x0);
        if (mirrored) {
            // Target column x shows source column sx + w - 1 - (x - x0).
            const std::uint32_t* last = row + sx + (w - 1) - (b.x0 - to.x0);
            for (std::size_t i = 0; i < n; ++i) scratch[i] = *(last - i);
            from = scratch.data();
        }
        blendRow(rowOf(target, y) + b.x0, from, n, tint, mode);
    }
}

void fillRect(const Target& target, Box to, Tint colour, Mode mode) {
    const Box b = clipped(target, to);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    for (int y = b.y0; y < b.y1; ++y)
        fillRow(rowOf(target, y) + b.x0, static_cast<std::size_t>(b.x1 - b.x0), colour, mode);
}

namespace {

// Where the edge from p to q (p above q) crosses the row whose centre is at `y`. Both triangles
// beside an edge call this with the same points in the same order.
float edgeX(const Corner& p, const Corner& q, float y) {
    if (q.y == p.y) return p.x;
    return p.x + (q.x - p.x) * ((y - p.y) / (q.y - p.y));
}

// The first pixel whose centre lies at or past `edge`, kept within [lo, hi].
int firstCentre(float edge, int lo, int hi) {
    const float at = std::ceil(edge - 0.5f);
    if (!(at > static_cast<float>(lo))) return lo;
    if (!(at < static_cast<float>(hi))) return hi;
    return static_cast<int>(at);
}

bool above(const Corner& a, const Corner& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

void fillTriangle(const Target& target, const Corner* corners, const Source& source, Tint tint,
                  Mode mode, std::vector<std::uint32_t>& scratch) {
    if (source.width <= 0 || source.height <= 0) return;
    Corner p[3] = {corners[0], corners[1], corners[2]};
    for (const Corner& c : p)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.u) ||
            !std::isfinite(c.v))
            return;
    std::sort(std::begin(p), std::end(p), above);
    // The texture coordinates as planes over the target: u = u0 + du/dx (x - x0) + du/dy (y - y0).
    const double ax = p[1].x - p[0].x, ay = p[1].y - p[0].y;
    const double bx = p[2].x - p[0].x, by = p[2].y - p[0].y;
    const double det = ax * by - ay * bx;
    if (det == 0) return;
    const double dudx = ((p[1].u - p[0].u) * by - (p[2].u - p[0].u) * ay) / det;
    const double dudy = ((p[2].u - p[0].u) * ax - (p[1].u - p[0].u) * bx) / det;
    const double dvdx = ((p[1].v - p[0].v) * by - (p[2].v - p[0].v) * ay) / det;
    const double dvdy = ((p[2].v - p[0].v) * ax - (p[1].v - p[0].v) * bx) / det;

    const int top = firstCentre(p[0].y, target.y0, target.y1);
    const int bottom = firstCentre(p[2].y, target.y0, target.y1);
    for (int y = top; y < bottom; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        const float longX = edgeX(p[0], p[2], centre);
        const float shortX =
            centre < p[1].y ? edgeX(p[0], p[1], centre) : edgeX(p[1], p[2], centre);
        const float left = std::min(longX, shortX), right = std::max(longX, shortX);
        const int x0 = firstCentre(left, target.x0, target.x1);
        const int x1 = firstCentre(right, target.x0, target.x1);
        if (x1 <= x0) continue;
        const auto n = static_cast<std::size_t>(x1 - x0);
        scratch.resize(n);
        const double fx = x0 + 0.5 - p[0].x, fy = centre - p[0].y;
        double u = p[0].u + dudx * fx + dudy * fy, v = p[0].v + dvdx * fx + dvdy * fy;
        for (std::size_t i = 0; i < n; ++i, u += dudx, v += dvdx) {
            const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, source.width - 1);
            const int ty = std::clamp(static_cast<int>(std::floor(v)), 0, source.height - 1);
            scratch[i] = source.pixels[static_cast<std::ptrdiff_t>(ty) * source.pitch + tx];
        }
        blendRow(rowOf(target, y) + x0, scratch.data(), n, tint, mode);
    }
}

}  // namespace engine::sdl::pixels
