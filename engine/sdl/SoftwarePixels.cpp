// The loops: SSE2 (every x86-64) four pixels at a time and, where the processor has AVX2, eight,
// 16 bits a channel, with the same sums as the one-pixel tail, so where a pixel falls in a row
// never changes its value.
#include "engine/sdl/SoftwarePixels.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/sdl/SoftwarePixelsShared.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(GELARION_AVX2)
#include <immintrin.h>
#endif

namespace engine::sdl::pixels {

bool detail::hasAvx2() {
#if defined(GELARION_AVX2)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

namespace {

using detail::channel;
using detail::clipped;
using detail::combine;
using detail::div255;
using detail::rowOf;

#if defined(GELARION_AVX2)

#define AVX2 __attribute__((target("avx2")))

// x / 255 rounded down as (x * 0x8081) >> 23, exact for every 16-bit x: two steps, not four.
AVX2 __m256i div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))),
                             7);
}

AVX2 __m256i combine4(__m256i d, __m256i s, __m256i tint, bool tinted, Mode mode) {
    if (tinted) s = div255x16(_mm256_mullo_epi16(s, tint));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    const __m256i colour = div255x16(_mm256_mullo_epi16(s, a));
    if (mode == Mode::Add) return _mm256_add_epi16(colour, d);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(colour, div255x16(_mm256_mullo_epi16(d, inverse)));
}

// Eight pixels a step; returns how many it did, the rest left for the narrower loop.
template <bool Tinted, Mode M>
AVX2 std::size_t blendAvx2(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, Tint t) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint = _mm256_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a, t.b, t.g, t.r,
                                           t.a, t.b, t.g, t.r, t.a);
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const __m256i colourMask = _mm256_set1_epi32(0x00ffffff);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i sa = _mm256_and_si256(s, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
        auto* at = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(at);
        if (!Tinted && M == Mode::Blend &&
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask)) == -1) {
            _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(s, colourMask),
                                                    _mm256_andnot_si256(colourMask, d)));
            continue;
        }
        const __m256i lo =
            combine4(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi8(s, zero), tint, Tinted, M);
        const __m256i hi =
            combine4(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi8(s, zero), tint, Tinted, M);
        const __m256i out = _mm256_packus_epi16(lo, hi);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(out, colourMask),
                                                _mm256_andnot_si256(colourMask, d)));
    }
    return i;
}

AVX2 std::size_t fillAvx2(std::uint32_t* dst, std::size_t n, __m128i colour128,
                          __m128i inverse128) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_broadcastsi128_si256(colour128);
    const __m256i inverse = _mm256_broadcastsi128_si256(inverse128);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(dst + i);
        const __m256i d = _mm256_loadu_si256(at);
        const __m256i lo = _mm256_add_epi16(
            colour, div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), inverse)));
        const __m256i hi = _mm256_add_epi16(
            colour, div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), inverse)));
        _mm256_storeu_si256(at, _mm256_packus_epi16(lo, hi));
    }
    return i;
}

// A stretched row in two steps, with the sums of mix() below. First down, for each texel the row
// reads: each channel of the upper row weighted by `one - down` and of the lower by `down`,
// 16 bits each. `n` texels.
AVX2 void mixDownAvx2(std::uint16_t* out, const std::uint32_t* row0, const std::uint32_t* row1,
                      std::size_t n, int down, int one) {
    const __m256i upper = _mm256_set1_epi16(static_cast<short>(one - down));
    const __m256i lower = _mm256_set1_epi16(static_cast<short>(down));
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256i top =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + j)));
        const __m256i bottom =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + j)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + 4 * j),
            _mm256_add_epi16(_mm256_mullo_epi16(top, upper), _mm256_mullo_epi16(bottom, lower)));
    }
    for (; j < n; ++j)
        for (int k = 0; k < 4; ++k)
            out[4 * j + static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(
                channel(row0[j], 8 * k) * static_cast<std::uint32_t>(one - down) +
                channel(row1[j], 8 * k) * static_cast<std::uint32_t>(down));
}

// Then across, four pixels a step: each pixel's texel and the next from `mixed` (which starts at
// texel `first`), weighted by its pair (the next one's weight in the upper half) and summed.
// Returns how many it did.
AVX2 std::size_t acrossAvx2(std::uint32_t* out, const std::uint16_t* mixed,
                            const std::int32_t* column, const std::uint32_t* pairs, std::size_t n,
                            int first, int bits) {
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256i sums[2];
        for (std::size_t h = 0; h < 2; ++h) {
            const std::size_t k = i + 2 * h;
            const auto at = [&](std::size_t p) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                    mixed + 4 * static_cast<std::ptrdiff_t>(column[p] - first)));
            };
            // Each 128-bit half: one pixel's texel and the next, then their channels side by side.
            const __m256i both = _mm256_set_m128i(at(k + 1), at(k));
            const __m256i sides = _mm256_unpacklo_epi16(both, _mm256_srli_si256(both, 8));
            const __m256i weights = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pairs + k))),
                spread);
            sums[h] = _mm256_srli_epi32(_mm256_madd_epi16(sides, weights), 2 * bits);
        }
        // Pixels 0 and 2 in the lower half, 1 and 3 in the upper, then put in order.
        const __m256i words = _mm256_packs_epi32(sums[0], sums[1]);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(bytes, order)));
    }
    return i;
}

#undef AVX2

const bool kHasAvx2 = detail::hasAvx2();

#define AVX512 __attribute__((target("avx512f,avx512bw")))

// Where the processor has AVX-512 (with its 16-bit lanes), eight stretched pixels a step: each
// block's texels (at most sixteen from its first) are picked into channel pairs by one
// permutation per four pixels, laid out once per stretch (StretchScratch::blocks).
const bool kHasAvx512 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
}();

// Returns how many pixels it did: whole blocks of eight.
AVX512 std::size_t acrossAvx512(std::uint32_t* out, const std::uint16_t* mixed,
                                const StretchScratch::Block* blocks, std::size_t n, int bits) {
    std::size_t i = 0;
    for (const StretchScratch::Block* b = blocks; i + 8 <= n; i += 8, ++b) {
        const std::uint16_t* at = mixed + 4 * static_cast<std::ptrdiff_t>(b->first);
        const __m512i low = _mm512_loadu_si512(at), high = _mm512_loadu_si512(at + 32);
        for (std::size_t h = 0; h < 2; ++h) {
            const __m512i sides =
                _mm512_permutex2var_epi16(low, _mm512_loadu_si512(b->pick + 32 * h), high);
            const __m512i sums = _mm512_maskz_srli_epi32(
                0xffff, _mm512_madd_epi16(sides, _mm512_loadu_si512(b->weights + 32 * h)),
                static_cast<unsigned>(2 * bits));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * h),
                             _mm512_maskz_cvtepi32_epi8(0xffff, sums));
        }
    }
    return i;
}

#undef AVX512

#endif

#if defined(__SSE2__)

__m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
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
    std::size_t i = 0;
#if defined(GELARION_AVX2)
    if (kHasAvx2) i = blendAvx2<Tinted, M>(dst, src, n, t);
#endif
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = _mm_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i colourMask = _mm_set1_epi32(0x00ffffff);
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
    // The target's alpha byte comes through as itself (x 255 / 255), so needs no masking.
    const auto keep = static_cast<short>(mode == Mode::Blend ? 255 - c.a : 255);
    const __m128i inverse = _mm_setr_epi16(keep, keep, keep, 255, keep, keep, keep, 255);
#if defined(GELARION_AVX2)
    if (kHasAvx2) i = fillAvx2(dst, n, colour, inverse);
#endif
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i lo =
            _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse)));
        const __m128i hi =
            _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse)));
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = combine(dst[i], source, Tint{}, mode);
}

namespace {

// Where a copy from (sx, sy) of a width x height source lands: `to` cut to the source's own
// edges (the copy's width, which a mirrored row is read back from) and then to the target's.
struct CopyArea {
    int width;
    Box box;
};
std::optional<CopyArea> copyArea(const Target& target, Box to, int width, int height, int sx,
                                 int sy) {
    const int w = std::min(to.x1 - to.x0, width - sx);
    const int h = std::min(to.y1 - to.y0, height - sy);
    if (sx < 0 || sy < 0 || w <= 0 || h <= 0) return std::nullopt;
    const Box b = clipped(target, Box{to.x0, to.y0, to.x0 + w, to.y0 + h});
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return std::nullopt;
    return CopyArea{w, b};
}

}  // namespace

void copyRect(const Target& target, Box to, const Source& source, int sx, int sy, bool mirrored,
              Tint tint, Mode mode, std::vector<std::uint32_t>& scratch) {
    const auto area = copyArea(target, to, source.width, source.height, sx, sy);
    if (!area) return;
    const int w = area->width;
    const Box b = area->box;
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

constexpr int kWeightBits = 7, kWeightOne = 1 << kWeightBits;

// A stretch along one side: for each target pixel, the first of the two texels it mixes and
// the second's weight. Past the first texel's centre the first texel is held, past the last
// one's the last.
struct Sample {
    int index;
    int weight;
};
struct Axis {
    std::int64_t start;
    std::int64_t step;
    int texels;
    Sample at(int i) const {
        const std::int64_t fp = start + step * i;
        if (fp < 0) return {0, 0};
        const auto index = static_cast<int>(fp >> 16);
        if (index > texels - 2) return {texels - 2, kWeightOne};
        return {index, static_cast<int>((fp >> (16 - kWeightBits)) & (kWeightOne - 1))};
    }
};
Axis axisOf(int texels, int pixels) {
    const std::int64_t step = (std::int64_t{texels} << 16) / pixels;
    // The first pixel's centre, rounded to the nearest step's half, then back to texel origins.
    const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    return {start, step, texels};
}

// One pixel from its four texels: down the two columns first, then across.
std::uint32_t mix(const std::uint32_t* row0, const std::uint32_t* row1, int across, int down) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const auto left = static_cast<int>(channel(row0[0], shift) * (kWeightOne - down) +
                                           channel(row1[0], shift) * down);
        const auto right = static_cast<int>(channel(row0[1], shift) * (kWeightOne - down) +
                                            channel(row1[1], shift) * down);
        const int v = (left * (kWeightOne - across) + right * across) >> (2 * kWeightBits);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace

void stretchRect(const Target& target, Box to, const Source& source, Box part, bool mirrored,
                 Tint tint, Mode mode, StretchScratch& scratch) {
    const int w = to.x1 - to.x0, h = to.y1 - to.y0;
    const int sw = part.x1 - part.x0, sh = part.y1 - part.y0;
    if (w <= 0 || h <= 0 || sw < 2 || sh < 2 || part.x0 < 0 || part.y0 < 0 ||
        part.x1 > source.width || part.y1 > source.height)
        return;
    const Box b = clipped(target, to);
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return;
    const auto n = static_cast<std::size_t>(b.x1 - b.x0);
    const Axis across = axisOf(sw, w), down = axisOf(sh, h);
    scratch.column.resize(n);
    scratch.weight.resize(n);
    scratch.row.resize(n);
    scratch.pairs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int j = b.x0 - to.x0 + static_cast<int>(i);
        const Sample s = across.at(mirrored ? w - 1 - j : j);
        scratch.column[i] = part.x0 + s.index;
        scratch.weight[i] = static_cast<std::uint8_t>(s.weight);
        scratch.pairs[i] = (static_cast<std::uint32_t>(s.weight) << 16) |
                           static_cast<std::uint32_t>(kWeightOne - s.weight);
    }
    // The texels the row reads, each with the one after it: the columns run one way.
    const int first = std::min(scratch.column.front(), scratch.column.back());
    const auto texels =
        static_cast<std::size_t>(std::max(scratch.column.front(), scratch.column.back()) - first) +
        2;
    // Sixteen texels past the last, for the eight-pixel blocks' wide reads.
    scratch.mixed.resize(4 * (texels + 16));
#if defined(GELARION_AVX2)
    // The blocks, where each one's texels fit one permutation's reach.
    bool blocks = kHasAvx512;
    scratch.blocks.clear();
    for (std::size_t k = 0; blocks && k + 8 <= n; k += 8) {
        StretchScratch::Block block{};
        const int lo = std::min(scratch.column[k], scratch.column[k + 7]);
        const int hi = std::max(scratch.column[k], scratch.column[k + 7]);
        blocks = hi - lo <= 14;
        block.first = lo - first;
        for (std::size_t p = 0; p < 8; ++p) {
            const int right = scratch.weight[k + p];
            for (int c = 0; c < 4; ++c) {
                const std::size_t lane = 8 * p + 2 * static_cast<std::size_t>(c);
                const auto left = static_cast<std::uint16_t>(4 * (scratch.column[k + p] - lo) + c);
                block.pick[lane] = left;
                block.pick[lane + 1] = static_cast<std::uint16_t>(left + 4);
                block.weights[lane] = static_cast<std::uint16_t>(kWeightOne - right);
                block.weights[lane + 1] = static_cast<std::uint16_t>(right);
            }
        }
        scratch.blocks.push_back(block);
    }
#endif
    for (int y = b.y0; y < b.y1; ++y) {
        const int j = y - to.y0;
        const std::int64_t fp = down.start + down.step * j;
        // Above the first texel's centre or below the last, one row alone.
        int row = 0, weight = 0, next = 0;
        if (fp >= 0) {
            row = static_cast<int>(fp >> 16);
            if (row > sh - 2) {
                row = sh - 1;
            } else {
                weight = static_cast<int>((fp >> (16 - kWeightBits)) & (kWeightOne - 1));
                next = 1;
            }
        }
        const std::uint32_t* row0 =
            source.pixels + static_cast<std::ptrdiff_t>(part.y0 + row) * source.pitch;
        const std::uint32_t* row1 = row0 + static_cast<std::ptrdiff_t>(next) * source.pitch;
        std::size_t i = 0;
#if defined(GELARION_AVX2)
        if (kHasAvx2 && n >= 4) {
            mixDownAvx2(scratch.mixed.data(), row0 + first, row1 + first, texels, weight,
                        kWeightOne);
            if (blocks)
                i = acrossAvx512(scratch.row.data(), scratch.mixed.data(), scratch.blocks.data(), n,
                                 kWeightBits);
            i += acrossAvx2(scratch.row.data() + i, scratch.mixed.data(), scratch.column.data() + i,
                            scratch.pairs.data() + i, n - i, first, kWeightBits);
        }
#endif
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper = _mm_set1_epi16(static_cast<short>(kWeightOne - weight));
        const __m128i lower = _mm_set1_epi16(static_cast<short>(weight));
        for (; i < n; ++i) {
            const int c = scratch.column[i];
            const __m128i top = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + c)), zero);
            const __m128i bottom = _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + c)), zero);
            // Down: the left texel's channels in the low half, the right one's in the high.
            const __m128i column =
                _mm_add_epi16(_mm_mullo_epi16(top, upper), _mm_mullo_epi16(bottom, lower));
            // Across: each channel's left and right side by side, weighted and summed.
            const __m128i pairs = _mm_unpacklo_epi16(column, _mm_srli_si128(column, 8));
            const int a = scratch.weight[i];
            const __m128i weights = _mm_set1_epi32((a << 16) | (kWeightOne - a));
            const __m128i sums = _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 2 * kWeightBits);
            const __m128i packed = _mm_packs_epi32(sums, sums);
            scratch.row[i] =
                static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
        }
#endif
        for (; i < n; ++i) {
            const int c = scratch.column[i];
            scratch.row[i] = mix(row0 + c, row1 + c, scratch.weight[i], weight);
        }
        blendRow(rowOf(target, y) + b.x0, scratch.row.data(), n, tint, mode);
    }
}

// --- Pictures held at 3 bytes a pixel ---------------------------------------------------

namespace {

#if defined(GELARION_AVX2)
// Each 16 bytes: four 3-byte pixels spread to four words, the alpha byte then set.
#define SSSE3 __attribute__((target("ssse3")))

bool hasSsse3() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

// Eight pixels a step, reading 28 bytes: returns how many it did. Over what is there, each
// target pixel keeps its own alpha byte, as an opaque texel blended untinted leaves it.
template <bool Over>
__attribute__((target("avx2"))) std::size_t unpackRowAvx2(std::uint32_t* dst,
                                                          const std::uint8_t* src, std::size_t n) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    std::size_t i = 0;
    for (; i + 10 <= n; i += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3 + 12));
        const __m256i px = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        auto* const out = reinterpret_cast<__m256i*>(dst + i);
        __m256i keep = alpha;
        if constexpr (Over) keep = _mm256_and_si256(_mm256_loadu_si256(out), alpha);
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_shuffle_epi8(px, spread), keep));
    }
    return i;
}

// Four pixels a step, reading 16 bytes.
SSSE3 std::size_t unpackRowSsse3(std::uint32_t* dst, const std::uint8_t* src, std::size_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    std::size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_shuffle_epi8(px, spread), alpha));
    }
    return i;
}

const bool kUnpackAvx2 = detail::hasAvx2();
const bool kHasSsse3 = hasSsse3();
#endif

}  // namespace

void unpackRow(std::uint32_t* dst, const std::uint8_t* src, std::size_t n) {
    std::size_t i = 0;
#if defined(GELARION_AVX2)
    if (kUnpackAvx2)
        i = unpackRowAvx2<false>(dst, src, n);
    else if (kHasSsse3)
        i = unpackRowSsse3(dst, src, n);
#endif
    for (; i < n; ++i) {
        const std::uint8_t* p = src + i * 3;
        dst[i] = 0xff000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
}

void unpackRowOver(std::uint32_t* dst, const std::uint8_t* src, std::size_t n) {
    std::size_t i = 0;
#if defined(GELARION_AVX2)
    if (kUnpackAvx2) i = unpackRowAvx2<true>(dst, src, n);
#endif
    for (; i < n; ++i) {
        const std::uint8_t* p = src + i * 3;
        dst[i] =
            (dst[i] & 0xff000000u) | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
}

void copyPackedRect(const Target& target, Box to, const PackedSource& source, int sx, int sy,
                    bool mirrored, Tint tint, Mode mode, std::vector<std::uint32_t>& scratch) {
    // As copyRect, a row at a time through 4-byte pixels.
    const auto area = copyArea(target, to, source.width, source.height, sx, sy);
    if (!area) return;
    const int w = area->width;
    const Box b = area->box;
    const auto n = static_cast<std::size_t>(b.x1 - b.x0);
    scratch.resize(n);
    for (int y = b.y0; y < b.y1; ++y) {
        const std::uint8_t* row =
            source.bytes + static_cast<std::size_t>(sy + y - to.y0) * source.pitch;
        if (mirrored) {
            // Target column x shows source column sx + w - 1 - (x - x0): the row's n columns
            // ending there, read backwards.
            const int last = sx + (w - 1) - (b.x0 - to.x0);
            const int first = last - static_cast<int>(n) + 1;
            unpackRow(scratch.data(), row + static_cast<std::size_t>(first) * 3, n);
            std::reverse(scratch.begin(), scratch.end());
        } else {
            const std::uint8_t* from = row + static_cast<std::size_t>(sx + (b.x0 - to.x0)) * 3;
            // Every texel is opaque: untinted, blending or replacing is writing it, so it goes
            // straight into the target instead of through the scratch row.
            if (tint.none() && mode == Mode::Blend) {
                unpackRowOver(rowOf(target, y) + b.x0, from, n);
                continue;
            }
            if (tint.none() && mode == Mode::Replace) {
                unpackRow(rowOf(target, y) + b.x0, from, n);
                continue;
            }
            unpackRow(scratch.data(), from, n);
        }
        blendRow(rowOf(target, y) + b.x0, scratch.data(), n, tint, mode);
    }
}

}  // namespace engine::sdl::pixels
