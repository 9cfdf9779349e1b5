// The direct pixel loops against the sums they promise (each product of two bytes divided by
// 255, rounded down), at every row length around the four-pixel steps; copies that clip and
// mirror; triangles of a mesh that cover each pixel once and sample the texel at its centre.
#include "engine/sdl/SoftwarePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace engine::sdl::pixels;

namespace {

// Turns a column and row into an index into a row-major pixel array. The pitch is counted in
// pixels, not bytes: cell(3, 20, 24) is 20 * 24 + 3 = 483. Both factors are widened before they
// are multiplied, so a large target cannot overflow an int. A negative x or y would wrap to a huge
// index, so callers pass coordinates inside the array.
std::size_t cell(int x, int y, int pitch) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
           static_cast<std::size_t>(x);
}

// Takes one byte out of a packed pixel: shift 24 gives alpha, 16 red, 8 green and 0 blue. The
// result is a 32-bit value, so the products of two bytes formed from it (at most 255 * 255 =
// 65025) cannot overflow.
std::uint32_t ch(std::uint32_t p, int shift) {
    return (p >> shift) & 0xffu;
}

// The promised result for one pixel, written the plain way.
std::uint32_t expected(std::uint32_t d, std::uint32_t s, Tint t, Mode mode) {
    // The tint is applied to the colours first and rounded down here, before any mixing with the
    // target. A red of 100 under a tint of 200 becomes 20000 / 255 = 78. Folding this product into
    // the later one would round once instead of twice and give other sums.
    std::uint32_t c[3] = {ch(s, 16) * t.r / 255, ch(s, 8) * t.g / 255, ch(s, 0) * t.b / 255};
    // The tint scales the texel's alpha too. With a tint alpha of 1, a texel of alpha 255 keeps 1,
    // while one of alpha 254 drops to 0 and adds nothing.
    const std::uint32_t a = ch(s, 24) * t.a / 255;
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        // Red, green and blue sit at shifts 16, 8 and 0, the order in which c was filled.
        const int shift = 16 - 8 * i;
        std::uint32_t v = c[i];
        // Source and target shares are rounded down separately, so the sum may come out one lower
        // than either input. Mixing 100 over 100 at alpha 128 gives 12800 / 255 = 50 plus 12700 /
        // 255 = 49, which is 99. The two shares together cannot pass 255, so no clamp is needed.
        if (mode == Mode::Blend) v = c[i] * a / 255 + ch(d, shift) * (255 - a) / 255;
        // Adding may pass 255, as 200 + 100 does, and without the clamp the ninth bit would spill
        // into the neighbouring channel when v is shifted into place.
        if (mode == Mode::Add) v = std::min<std::uint32_t>(255, c[i] * a / 255 + ch(d, shift));
        out |= v << shift;
    }
    // The top byte is left at zero whatever the mode, so callers mask the pixels they compare with
    // 0xffffff and check alpha bytes separately.
    return out;
}

// Random pixels with many fully clear and fully opaque ones, as pictures have.
std::vector<std::uint32_t> randomPixels(std::mt19937& rng, std::size_t n) {
    std::vector<std::uint32_t> v(n);
    for (std::uint32_t& p : v) {
        p = rng();
        // A second draw picks the kind of alpha, so it does not depend on the colour bits: a
        // quarter of the pixels are clear, a quarter opaque, and the rest keep a random alpha.
        // Clear pixels keep their random colours, so a loop that lets colour through at alpha 0
        // shows up as a difference.
        const std::uint32_t pick = rng() % 4;
        if (pick == 0) p &= 0x00ffffffu;
        if (pick == 1) p |= 0xff000000u;
    }
    return v;
}

// How a mesh is laid down, for the tables of the mesh tests.
struct Look {
    Mode mode;
    Tint tint;
};

// A mesh's triangles drawn one at a time over `pixels`: what a faster walk must land as.
std::vector<std::uint32_t> trianglesOneByOne(std::vector<std::uint32_t> pixels, int width, Box clip,
                                             const std::vector<Corner>& corners,
                                             const Source& picture, const Look& look) {
    // The pixels come in by value, so the caller's background stays as it was and can start the
    // next drawing too. The result is that copy with the triangles on it, in the order of the
    // corner list, which matters wherever blended triangles overlap.
    std::vector<std::uint32_t> scratch;
    const Target target{pixels.data(), width, clip.x0, clip.y0, clip.x1, clip.y1};
    // Each step hands three corners to fillTriangle. The list's length must be a multiple of
    // three: a leftover corner would start one more round and read past the end.
    for (std::size_t k = 0; k * 3 < corners.size(); ++k)
        fillTriangle(target, corners.data() + 3 * k, picture, look.tint, look.mode, scratch);
    return pixels;
}

TEST(SoftwarePixelsTest, RowsGiveThePromisedSumsAtEveryLength) {
    std::mt19937 rng(7);
    // The empty tint leaves texels as they are, the second scales alpha alone, and the last has a
    // zero red factor and an alpha of 1, where rounding down takes almost everything away.
    const Tint tints[] = {{}, {255, 255, 255, 128}, {200, 10, 255, 255}, {0, 128, 77, 1}};
    for (Mode mode : {Mode::Replace, Mode::Blend, Mode::Add})
        for (Tint tint : tints)
            for (std::size_t n = 0; n <= 13; ++n) {
                // Lengths 0 to 13 run from an empty row, through rows shorter than one step of
                // four, to three whole steps and one pixel left over. The target and the source
                // are drawn afresh for each length.
                std::vector<std::uint32_t> dst = randomPixels(rng, n);
                const std::vector<std::uint32_t> src = randomPixels(rng, n);
                // blendRow writes over its target, so the old pixels must be kept first: both the
                // blended and the added sums are worked out from them.
                const std::vector<std::uint32_t> before = dst;
                blendRow(dst.data(), src.data(), n, tint, mode);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_EQ(dst[i] & 0xffffffu, expected(before[i], src[i], tint, mode))
                        << "mode " << int(mode) << " length " << n << " pixel " << i;
            }
}

TEST(SoftwarePixelsTest, WholeRowsOfClearOrOpaqueTexelsTakeTheShortCutsExactly) {
    std::mt19937 rng(11);
    for (std::uint32_t alpha : {0x00000000u, 0xff000000u}) {
        std::vector<std::uint32_t> src = randomPixels(rng, 16), dst = randomPixels(rng, 16);
        // Only the alpha is forced to one value across the row, and the colours stay random.
        // Sixteen pixels make four whole steps of four, so no step mixes clear and opaque texels.
        for (std::uint32_t& p : src) p = (p & 0xffffffu) | alpha;
        const std::vector<std::uint32_t> before = dst;
        blendRow(dst.data(), src.data(), dst.size(), {}, Mode::Blend);
        // Neither case loses anything to rounding: at alpha 0 the sum is c * 0 / 255 + d * 255 /
        // 255 = d, and at alpha 255 it is c. A short cut that skips or copies the row must
        // therefore match to the last bit.
        for (std::size_t i = 0; i < dst.size(); ++i)
            EXPECT_EQ(dst[i] & 0xffffffu, (alpha ? src[i] : before[i]) & 0xffffffu) << i;
    }
}

TEST(SoftwarePixelsTest, FillsGiveThePromisedSumsForEveryAlpha) {
    std::mt19937 rng(3);
    for (Mode mode : {Mode::Blend, Mode::Add, Mode::Replace})
        for (std::uint32_t a = 0; a <= 255; ++a) {
            const Tint colour{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                              static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(a)};
            // The fill colour is packed as if it were a texel, so a fill is held to the same sums
            // as a row of that one texel under the empty tint. In Replace mode expected() ignores
            // alpha, so the colour must land unscaled even at alpha 0.
            const std::uint32_t source = (a << 24) | (std::uint32_t{colour.r} << 16) |
                                         (std::uint32_t{colour.g} << 8) | colour.b;
            // Eleven pixels are two steps of four and three left over, so both the wide part of a
            // fill and its tail are checked at each alpha.
            std::vector<std::uint32_t> dst = randomPixels(rng, 11);
            const std::vector<std::uint32_t> before = dst;
            fillRow(dst.data(), dst.size(), colour, mode);
            for (std::size_t i = 0; i < dst.size(); ++i) {
                ASSERT_EQ(dst[i] & 0xffffffu, expected(before[i], source, {}, mode))
                    << "mode " << int(mode) << " alpha " << a << " pixel " << i;
                ASSERT_EQ(dst[i] >> 24, before[i] >> 24) << "the target's top byte is kept";
            }
        }
}

TEST(SoftwarePixelsTest, AStretchedPixelIsTheSameWhereverTheClipPutsItInItsRow) {
    // The wide loops take pixels in pairs and the narrow one the rest: clipping shifts which
    // pixels each takes, and must change none of them.
    std::mt19937 rng(13);
    // A 7 x 5 picture goes onto a box 33 pixels wide and 19 high, so neighbouring pixels mostly
    // mix the same texels with different weights, and a pixel computed from the wrong position
    // shows.
    const std::vector<std::uint32_t> texels = randomPixels(rng, std::size_t{7} * 5);
    const Source picture{texels.data(), 7, 7, 5};
    constexpr int kW = 40, kH = 24;
    const std::vector<std::uint32_t> background = randomPixels(rng, std::size_t{kW} * kH);
    const Box to{3, 2, 36, 21};
    for (Mode mode : {Mode::Replace, Mode::Blend})
        for (bool mirrored : {false, true}) {
            // One scratch serves the unclipped stretch and all the clipped ones after it, so
            // whatever a call leaves in it must not alter the pixels of the next.
            StretchScratch scratch;
            std::vector<std::uint32_t> whole = background;
            stretchRect({whole.data(), kW, 0, 0, kW, kH}, to, picture, {0, 0, 7, 5}, mirrored, {},
                        mode, scratch);
            // Guards the comparisons below: if the stretch drew nothing, whole and background
            // would be equal and every clipped part would match for the wrong reason.
            EXPECT_NE(whole, background);
            // Clips start 0 to 3 pixels into the box, so a given pixel falls at both even and odd
            // places of its row. The widths of 1, 2 and 5, and the run to the box's right edge,
            // change how many pixels are left after the pairs.
            for (int x0 = 3; x0 <= 6; ++x0)
                for (int x1 : {x0 + 1, x0 + 2, x0 + 5, 36}) {
                    std::vector<std::uint32_t> part = background;
                    stretchRect({part.data(), kW, x0, 4, x1, 9}, to, picture, {0, 0, 7, 5},
                                mirrored, {}, mode, scratch);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            // The clip lies within the stretched box on all sides, so being inside
                            // the clip is enough to expect a drawn pixel. Everything else must
                            // still be background, top byte included, because whole pixels are
                            // compared.
                            const bool inside = x >= x0 && x < x1 && y >= 4 && y < 9;
                            ASSERT_EQ(part[cell(x, y, kW)],
                                      (inside ? whole : background)[cell(x, y, kW)])
                                << "clip from " << x0 << " to " << x1 << " at " << x << "," << y;
                        }
                }
        }
}

// The promised stretch, written the plain way: 16.16 steps from the first pixel's centre, 7-bit
// weights, down the two columns first and then across, the edge texels held.
std::uint32_t stretchedPixel(const Source& s, Box part, int w, int h, int i, int j) {
    struct At {
        int index, weight;
    };
    const auto along = [](int texels, int pixels, int k) {
        // Positions are 16.16 fixed point: 40 texels over 44 pixels step by 2621440 / 44 = 59578.
        // The sums are 64-bit because the product with 0x8000 outgrows 32 bits when shrinking: 40
        // texels over 13 pixels step by 201649, and half a step is taken from about 6.6 billion.
        const std::int64_t step = (std::int64_t{texels} << 16) / pixels;
        // Half a step goes to the pixel's centre, and 0x8000 takes off the half texel to the first
        // texel's centre. For 40 texels over 44 pixels, pixel 0 lands at 29789 - 32768 = -2979,
        // before the first centre, and pixel 1 at 56599, which is index 0 with weight 110 of 128.
        const std::int64_t fp = ((step * 0x8000 + 0x8000) >> 16) - 0x8000 + step * k;
        if (fp < 0) return At{0, 0};
        // Past the last texel's centre the index stops at texels - 2 with the whole weight on its
        // neighbour, so reading index + 1 stays inside the part. For that, a part needs at least
        // two texels in each direction. Pixel 43 of the 40 to 44 stretch is at 2558875, index 39,
        // and is held here.
        if ((fp >> 16) > texels - 2) return At{texels - 2, 128};
        return At{static_cast<int>(fp >> 16), static_cast<int>((fp >> 9) & 127)};
    };
    const At x = along(part.x1 - part.x0, w, i), y = along(part.y1 - part.y0, h, j);
    const auto texel = [&](int dx, int dy) {
        return s.pixels[cell(part.x0 + x.index + dx, part.y0 + y.index + dy, s.pitch)];
    };
    std::uint32_t out = 0;
    // All four bytes are mixed alike, alpha included, and colours are not weighted by alpha.
    for (int shift = 0; shift < 32; shift += 8) {
        const auto down = [&](int dx) {
            return static_cast<int>(ch(texel(dx, 0), shift)) * (128 - y.weight) +
                   static_cast<int>(ch(texel(dx, 1), shift)) * y.weight;
        };
        // Each pair of weights adds up to 128, so the whole sum is scaled by 128 * 128 = 16384 and
        // the shift by 14 undoes it. This is the single rounding. Texels 100 and 200 at x weight
        // 110 and y weight 0 give 12800 * 18 + 25600 * 110 = 3046400, which shifts down to 185.
        const int v = (down(0) * (128 - x.weight) + down(1) * x.weight) >> 14;
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

TEST(SoftwarePixelsTest, StretchedPixelsAreTheTexelsMixedAsPromised) {
    std::mt19937 rng(17);
    const std::vector<std::uint32_t> texels = randomPixels(rng, std::size_t{40} * 30);
    const Source picture{texels.data(), 40, 40, 30};
    struct Case {
        const char* what;
        Box part;
        int w, h;
        bool mirrored;
    };
    // Each case gives the part of the picture and the size it is stretched to. In the one pixel
    // wide case the step is 40 whole texels, so the pixel's position is 19.5: index 19 with weight
    // 64, an even mix of columns 19 and 20.
    const Case cases[] = {
        {"a tenth larger, as a card pulses", {0, 0, 40, 30}, 44, 33, false},
        {"a tenth larger, mirrored", {0, 0, 40, 30}, 44, 33, true},
        {"smaller", {0, 0, 40, 30}, 23, 17, false},
        // Eight pixels reach too many texels for one permutation: four at a time.
        {"a third the size", {0, 0, 40, 30}, 13, 10, false},
        {"a third the size, mirrored", {0, 0, 40, 30}, 13, 10, true},
        {"a part, much larger", {5, 7, 12, 11}, 61, 29, false},
        {"two texels over many pixels, mirrored", {30, 20, 32, 22}, 37, 9, true},
        {"one pixel wide", {0, 0, 40, 30}, 1, 5, false},
        {"three pixels wide", {3, 2, 20, 30}, 3, 40, false},
    };
    for (const Case& c : cases) {
        // The target leaves three columns on either side of the box and two rows above and below
        // it, so the clip cuts nothing off and the full stretch is compared.
        const int kW = c.w + 6, kH = c.h + 4;
        std::vector<std::uint32_t> px(static_cast<std::size_t>(kW) * kH, 0);
        StretchScratch scratch;
        stretchRect({px.data(), kW, 0, 0, kW, kH}, {3, 2, 3 + c.w, 2 + c.h}, picture, c.part,
                    c.mirrored, {}, Mode::Replace, scratch);
        // A mirrored stretch must equal the plain one read from the right: at width 44, pixel 0 is
        // compared with the promised pixel 43. This also holds the mirrored loop to the same
        // rounding, not merely to a similar picture.
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.w; ++i)
                ASSERT_EQ(
                    px[cell(3 + i, 2 + j, kW)] & 0xffffffu,
                    stretchedPixel(picture, c.part, c.w, c.h, c.mirrored ? c.w - 1 - i : i, j) &
                        0xffffffu)
                    << c.what << ", pixel " << i << "," << j;
    }
}

// An 8 x 8 target of zeros, its box [1, 7) x [1, 7).
struct Canvas {
    // The box leaves a ring one pixel wide around it, so a copy that runs past its clip changes a
    // zero that is then compared. target() points into this vector, so it is good only while the
    // canvas lives and px is not resized.
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(64, 0);
    Target target() { return {px.data(), 8, 1, 1, 7, 7}; }
    std::uint32_t at(int x, int y) const { return px.at(cell(x, y, 8)); }
};

TEST(SoftwarePixelsTest, CopiesStayInTheBoxAndInTheSourceAndMirrorRows) {
    // A 4 x 3 picture whose texels name their column and row.
    std::vector<std::uint32_t> texels(12);
    // The column goes into the green byte and the row into the blue, each counted from 1: the
    // texel at column 1, row 0 is 0xff000201. A wrong pixel in a failure thus tells which texel
    // was taken.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            texels.at(cell(x, y, 4)) =
                0xff000000u | static_cast<std::uint32_t>((x + 1) << 8 | (y + 1));
    const Source source{texels.data(), 4, 4, 3};
    struct Case {
        const char* name;
        Box to;
        int sx, sy;
        bool mirrored;
    } cases[] = {
        {"inside", {2, 2, 6, 5}, 0, 0, false},
        {"over the box's corner", {-1, -1, 3, 2}, 0, 0, false},
        {"more than the source has", {3, 3, 9, 9}, 1, 1, false},
        {"mirrored", {2, 2, 6, 5}, 0, 0, true},
        {"mirrored over the left edge", {0, 2, 3, 4}, 1, 0, true},
    };
    // The same picture at 3 bytes a pixel copies the same.
    std::vector<std::uint8_t> three;
    // Bytes are stored lowest first, so a packed texel reads blue, green, red, and the alpha byte
    // is dropped. Since the texels are opaque, nothing is lost by that.
    for (std::uint32_t t : texels)
        for (int k = 0; k < 3; ++k) three.push_back(static_cast<std::uint8_t>(t >> (8 * k)));
    // The pitch of a packed source is in bytes, 4 texels * 3 = 12, while that of the 4-byte source
    // above is in pixels.
    const PackedSource packed{three.data(), 12, 4, 3};
    std::vector<std::uint32_t> scratch;
    for (const Case& c : cases)
        for (bool fromPacked : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (fromPacked ? ", 3 bytes a pixel" : ""));
            Canvas canvas;
            if (fromPacked)
                copyPackedRect(canvas.target(), c.to, packed, c.sx, c.sy, c.mirrored, {},
                               Mode::Replace, scratch);
            else
                copyRect(canvas.target(), c.to, source, c.sx, c.sy, c.mirrored, {}, Mode::Replace,
                         scratch);
            // The copied size is the smaller of what the box asks for and what the source has
            // left. In the case that asks for more, the box is 6 x 6 but the copy starts at texel
            // (1, 1) of a 4 x 3 picture, so 3 x 2 pixels land and the rest of the box stays zero.
            const int w = std::min(c.to.x1 - c.to.x0, 4 - c.sx);
            const int h = std::min(c.to.y1 - c.to.y0, 3 - c.sy);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool in = x >= 1 && x < 7 && y >= 1 && y < 7 && x >= c.to.x0 &&
                                    x < c.to.x0 + w && y >= c.to.y0 && y < c.to.y0 + h;
                    std::uint32_t want = 0;
                    if (in) {
                        // Mirroring flips the copied columns before the clip cuts them. In the
                        // last case columns 1 to 3 go to x = 0 to 2: x = 0 would show column 3 but
                        // is outside the box, so x = 1 shows column 2 and x = 2 column 1. Clipping
                        // first and then mirroring would show other columns.
                        const int col =
                            c.mirrored ? c.sx + w - 1 - (x - c.to.x0) : c.sx + x - c.to.x0;
                        want = texels.at(cell(col, c.sy + y - c.to.y0, 4));
                    }
                    EXPECT_EQ(canvas.at(x, y), want) << x << "," << y;
                }
        }
}

// Every row length around the eight- and four-pixel steps, from every byte offset: each pixel
// takes its three bytes, and alpha 255 (unpacked) or its own alpha byte (unpacked over what is
// there); nothing past the row changes.
TEST(SoftwarePixelsTest, ThreeBytePixelsUnpackAtEveryLength) {
    struct Case {
        const char* name;
        void (*unpack)(std::uint32_t*, const std::uint8_t*, std::size_t);
        std::uint32_t keptAlpha;  // the bits of the target's pixel that stay
    };
    const Case cases[] = {{"unpacked", unpackRow, 0}, {"over", unpackRowOver, 0xff000000u}};
    std::mt19937 rng(7);
    // The furthest row starts at byte 2 and takes 120 bytes, so the 123 bytes hold every length at
    // every offset.
    std::vector<std::uint8_t> src(3 * 40 + 3);
    for (std::uint8_t& b : src) b = static_cast<std::uint8_t>(rng());
    for (const Case& c : cases)
        for (std::size_t offset = 0; offset < 3; ++offset)
            for (std::size_t n = 0; n <= 40; ++n) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << n << " pixels from byte " << offset);
                // One pixel more than the row is allocated; it holds a random value and must come
                // through unchanged.
                std::vector<std::uint32_t> dst(n + 1);
                for (std::uint32_t& p : dst) p = static_cast<std::uint32_t>(rng());
                const std::vector<std::uint32_t> was = dst;
                c.unpack(dst.data(), src.data() + offset, n);
                for (std::size_t i = 0; i < n; ++i) {
                    const std::uint8_t* p = src.data() + offset + i * 3;
                    // A zero mask stands for the plain unpacking, where alpha becomes 255;
                    // otherwise the alpha byte the target had before is expected back.
                    const std::uint32_t alpha = c.keptAlpha ? was[i] & c.keptAlpha : 0xff000000u;
                    ASSERT_EQ(dst[i],
                              alpha | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0])
                        << i;
                }
                EXPECT_EQ(dst[n], was[n]);
            }
}

// From 3 bytes a pixel, every mode and tint lands exactly as from the 4-byte rows, over a
// target whose pixels (alpha bytes included) are all different, at widths around the vector
// steps, mirrored or not, and nothing outside the box changes.
TEST(SoftwarePixelsTest, PackedCopiesLandAsTheFourByteOnesOverAnyTarget) {
    constexpr int kW = 44, kH = 3, kTarget = 48;
    constexpr std::size_t kTexels = std::size_t{kW} * kH, kPixels = std::size_t{kTarget} * 4;
    std::mt19937 rng(11);
    std::vector<std::uint32_t> texels(kTexels);
    // The texels are made opaque because three bytes cannot carry an alpha: with any other alpha,
    // the 4-byte copy would blend differently and the two results could not agree.
    for (std::uint32_t& t : texels) t = 0xff000000u | (rng() & 0xffffffu);
    std::vector<std::uint8_t> three;
    for (std::uint32_t t : texels)
        for (int k = 0; k < 3; ++k) three.push_back(static_cast<std::uint8_t>(t >> (8 * k)));
    const Source source{texels.data(), kW, kW, kH};
    const PackedSource packed{three.data(), std::size_t{3} * kW, kW, kH};
    std::vector<std::uint32_t> under(kPixels);
    for (std::uint32_t& p : under) p = static_cast<std::uint32_t>(rng());
    // The empty tint, one that changes only colours and one that changes only alpha: each can lead
    // a copy along a different path, and in all of them the packed row must give the 4-byte
    // result.
    const Tint tints[] = {{}, {200, 255, 90, 255}, {255, 255, 255, 128}};
    std::vector<std::uint32_t> scratch;
    for (const Mode mode : {Mode::Replace, Mode::Blend, Mode::Add})
        for (const Tint& tint : tints)
            for (const bool mirrored : {false, true})
                for (int width = 1; width <= kW - 1; ++width) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << static_cast<int>(mode) << ", tint alpha "
                                 << int{tint.a} << ", red " << int{tint.r}
                                 << (mirrored ? ", mirrored" : "") << ", width " << width);
                    // Both copies start from the same random target, and all 48 x 4 pixels are
                    // compared whole. That covers the kept or written alpha bytes, row 0 above the
                    // box and the columns beside it.
                    std::vector<std::uint32_t> want = under, got = under;
                    const Target wantTarget{want.data(), kTarget, 1, 0, kTarget - 1, 4};
                    const Target gotTarget{got.data(), kTarget, 1, 0, kTarget - 1, 4};
                    const Box to{2, 1, 2 + width, 4};
                    copyRect(wantTarget, to, source, 1, 0, mirrored, tint, mode, scratch);
                    copyPackedRect(gotTarget, to, packed, 1, 0, mirrored, tint, mode, scratch);
                    for (std::size_t i = 0; i < kPixels; ++i)
                        ASSERT_EQ(got[i], want[i]) << "pixel " << i % kTarget << "," << i / kTarget;
                }
}

TEST(SoftwarePixelsTest, AWarpedMeshCoversEveryPixelOnceAndSamplesAtPixelCentres) {
    // Adds 1 from a one-texel picture of (1, 1, 1, 255): each pixel counts the triangles on it.
    const std::uint32_t one = 0xff010101u;
    const Source unit{&one, 1, 1, 1};
    constexpr int kSize = 64, kCells = 5;
    constexpr std::size_t kPixels = std::size_t{kSize} * kSize;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-4.3f, 4.3f);
    // A grid pushed about, as the wave effect does, partly off the target.
    float gx[kCells + 1][kCells + 1], gy[kCells + 1][kCells + 1];
    // Corners on the left and right borders are not pushed in x, nor those on the top and bottom
    // borders in y, so the outline stays a rectangle larger than the target and each pixel has a
    // triangle. Inside, each corner moves by at most 4.3 in each direction, against a spacing of
    // about 14.
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) {
            gx[j][i] = -3.7f + 14.1f * static_cast<float>(i) + (i % kCells ? jitter(rng) : 0);
            gy[j][i] = -2.2f + 13.9f * static_cast<float>(j) + (j % kCells ? jitter(rng) : 0);
        }
    std::vector<std::uint32_t> px(kPixels, 0);
    const Target target{px.data(), kSize, 0, 0, kSize, kSize};
    std::vector<std::uint32_t> scratch;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const Corner a{gx[j][i], gy[j][i]}, b{gx[j][i + 1], gy[j][i + 1]};
            const Corner c{gx[j + 1][i + 1], gy[j + 1][i + 1]}, d{gx[j + 1][i], gy[j + 1][i]};
            // Both triangles of a cell use the diagonal from a to c, and neighbouring cells share
            // their sides. A pixel centre on such an edge must go to exactly one of the two
            // triangles: a gap leaves the pixel at 0, a double hit makes it 0x020202.
            const Corner first[3] = {a, b, c}, second[3] = {a, c, d};
            fillTriangle(target, first, unit, {}, Mode::Add, scratch);
            fillTriangle(target, second, unit, {}, Mode::Add, scratch);
        }
    // The grid's outer edges are straight: x from -3.7 to 66.8, y from -2.2 to 67.3.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(px.at(cell(x, y, kSize)), 0x010101u) << x << "," << y;

    // Laid straight, a triangle pair shows each texel exactly where a copy would.
    std::vector<std::uint32_t> texels(16);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xff000000u | static_cast<std::uint32_t>(i + 1);
    const Source picture{texels.data(), 4, 4, 4};
    std::vector<std::uint32_t> drawn(kPixels, 0), copied(kPixels, 0);
    // Texture coordinates count texels, not fractions of the picture. Pixel 11 has its centre at
    // 11.5, which is u = 1.5, so it shows texel column 1, the same one a copy would put there.
    const Corner tl{10, 20, 0, 0}, tr{14, 20, 4, 0}, br{14, 24, 4, 4}, bl{10, 24, 0, 4};
    const Corner upper[3] = {tl, tr, br}, lower[3] = {tl, br, bl};
    const Target on{drawn.data(), kSize, 0, 0, kSize, kSize};
    fillTriangle(on, upper, picture, {}, Mode::Replace, scratch);
    fillTriangle(on, lower, picture, {}, Mode::Replace, scratch);
    copyRect({copied.data(), kSize, 0, 0, kSize, kSize}, {10, 20, 14, 24}, picture, 0, 0, false, {},
             Mode::Replace, scratch);
    // The target's top byte is no colour: only the colours are compared.
    for (auto* v : {&drawn, &copied})
        for (std::uint32_t& each : *v) each &= 0xffffffu;
    EXPECT_EQ(drawn, copied);

    // Made of points no number can hold, or far outside, a triangle draws nothing; one far
    // bigger than the target covers all of it, once.
    const float huge = 1e30f, nan = std::numeric_limits<float>::quiet_NaN();
    // The three triangles are a corner that is not a number, one wholly beyond the target, and one
    // with huge but finite corners that contains the whole target.
    const Corner broken[3] = {{0, 0}, {nan, 10}, {10, 10}};
    const Corner far[3] = {{huge, huge}, {2 * huge, huge}, {huge, 2 * huge}};
    const Corner over[3] = {{-huge, -huge}, {huge, -huge}, {0, huge}};
    std::vector<std::uint32_t> counts(kPixels, 0);
    const Target all{counts.data(), kSize, 0, 0, kSize, kSize};
    // All three are added into one buffer, and the count below then proves both claims at once.
    // Pixels equal to 0x010101 everywhere mean that the big triangle hit each of them once and the
    // other two hit none.
    for (const Corner* t : {broken, far, over}) fillTriangle(all, t, unit, {}, Mode::Add, scratch);
    EXPECT_EQ(static_cast<std::size_t>(std::count(counts.begin(), counts.end(), 0x010101u)),
              kPixels);
}

TEST(SoftwarePixelsTest, TexelsPastThePicturesEdgesAreTheEdgeTexels) {
    // A 4 x 4 picture laid one texel a pixel over a 12 x 12 square at (6, 5), its texture
    // coordinates starting at (u0, v0) and running `du`, `dv` a pixel: where they leave the
    // picture, the nearest edge texel shows.
    std::vector<std::uint32_t> texels(16);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xff000000u | static_cast<std::uint32_t>(0x10 * (i + 1));
    const Source picture{texels.data(), 4, 4, 4};
    struct Case {
        const char* what;
        float u0, v0, du, dv;
    };
    // Each case gives the coordinates at the square's top left and their change per pixel. In the
    // mirrored one u falls from 8 to -4: pixel 0 has u = 7.5 and shows column 3, pixel 7 has u =
    // 0.5 and shows column 0, and so does pixel 11 at u = -3.5.
    const Case cases[] = {
        {"inside", 0, 0, 0.25f, 0.25f},
        {"past the left and top", -6, -7, 1, 1},
        {"past the right and bottom", -1, 0, 1, 1},
        {"past every edge", -4, -4, 1, 1},
        {"mirrored past every edge", 8, 8, -1, -1},
    };
    constexpr int kSize = 24, kX = 6, kY = 5, kSide = 12;
    for (const Case& c : cases) {
        const auto corner = [&](int x, int y) {
            return Corner{static_cast<float>(kX + x), static_cast<float>(kY + y),
                          c.u0 + c.du * static_cast<float>(x), c.v0 + c.dv * static_cast<float>(y)};
        };
        const Corner tl = corner(0, 0), tr = corner(kSide, 0), br = corner(kSide, kSide),
                     bl = corner(0, kSide);
        const std::array<Corner, 3> halves[2] = {{tl, tr, br}, {tl, br, bl}};
        // gathered is copied from one after one has been filled with zeros, so their order in this
        // declaration matters.
        std::vector<std::uint32_t> one(std::size_t{kSize} * kSize, 0), gathered = one;
        std::vector<std::uint32_t> scratch;
        const Target first{one.data(), kSize, 0, 0, kSize, kSize};
        for (const auto& t : halves)
            fillTriangle(first, t.data(), picture, {}, Mode::Blend, scratch);
        MeshBuffer mesh;
        // A MeshBuffer is begun with a target and a box, given its triangles, and flushed. The
        // pixels are compared only after the flush. begin() reports whether it accepted the job,
        // and the test stops here if it did not.
        ASSERT_TRUE(mesh.begin({gathered.data(), kSize, 0, 0, kSize, kSize}, {0, 0, kSize, kSize},
                               {}, Mode::Blend));
        for (const auto& t : halves) mesh.add(t.data(), picture);
        mesh.flush();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                std::uint32_t want = 0;
                if (x >= kX && x < kX + kSide && y >= kY && y < kY + kSide) {
                    const auto texel = [](float t) {
                        // The expected column or row is the texel under the pixel's centre,
                        // clamped to 0 to 3. All texels are opaque, so blending them over zero
                        // shows their colours unchanged.
                        return std::clamp(static_cast<int>(std::floor(t)), 0, 3);
                    };
                    const int tx = texel(c.u0 + c.du * (static_cast<float>(x - kX) + 0.5f));
                    const int ty = texel(c.v0 + c.dv * (static_cast<float>(y - kY) + 0.5f));
                    want = texels[cell(tx, ty, 4)] & 0xffffffu;
                }
                ASSERT_EQ(one[cell(x, y, kSize)] & 0xffffffu, want)
                    << c.what << " " << x << "," << y;
                ASSERT_EQ(gathered[cell(x, y, kSize)] & 0xffffffu, want)
                    << c.what << ", gathered, " << x << "," << y;
            }
    }
}

TEST(SoftwarePixelsTest, AGatheredMeshLandsAsItsTrianglesOneByOneOverlapsIncluded) {
    std::mt19937 rng(9);
    const std::vector<std::uint32_t> texels = randomPixels(rng, std::size_t{16} * 16);
    const Source picture{texels.data(), 16, 16, 16};
    constexpr int kSize = 48;
    const std::vector<std::uint32_t> background = randomPixels(rng, std::size_t{kSize} * kSize);
    // A fan of triangles around one point, then the same fan again over it, partly turned.
    std::vector<std::array<Corner, 3>> triangles;
    // Nine steps of 0.7 radians make 6.3, slightly more than a full turn, so the last triangle of
    // a fan already overlaps the first. The second fan is turned by 0.3 and lies over the whole of
    // it. The radius of 21 keeps both inside the target's box.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 9; ++k) {
            const float a0 = 0.7f * static_cast<float>(k) + 0.3f * static_cast<float>(pass);
            const float a1 = a0 + 0.7f;
            auto at = [](float a, float r) {
                return Corner{23.3f + r * std::cos(a), 24.1f + r * std::sin(a), 8 + 7 * std::cos(a),
                              8 + 7 * std::sin(a)};
            };
            triangles.push_back({Corner{23.3f, 24.1f, 8, 8}, at(a0, 21), at(a1, 21)});
        }
    for (Mode mode : {Mode::Blend, Mode::Add})
        for (Tint tint : {Tint{}, Tint{90, 200, 255, 140}}) {
            std::vector<std::uint32_t> one = background, gathered = background;
            std::vector<std::uint32_t> scratch;
            const Target first{one.data(), kSize, 2, 3, kSize - 1, kSize - 2};
            const Target second{gathered.data(), kSize, 2, 3, kSize - 1, kSize - 2};
            for (const auto& t : triangles)
                fillTriangle(first, t.data(), picture, tint, mode, scratch);
            MeshBuffer mesh;
            // The box given to the buffer reaches 5 pixels past the picture on each side, further
            // than the target's own box, so the gathered pixels still have to be clipped to the
            // target.
            ASSERT_TRUE(mesh.begin(second, {-5, -5, kSize + 5, kSize + 5}, tint, mode));
            for (const auto& t : triangles) EXPECT_TRUE(mesh.add(t.data(), picture));
            // Blending depends on order, so where triangles overlap the flush must give what
            // drawing them in the order they were added gives.
            mesh.flush();
            // After the flush the buffer takes no further triangle, and add() says so by returning
            // false.
            EXPECT_FALSE(mesh.add(triangles[0].data(), picture));
            EXPECT_EQ(gathered, one) << "mode " << int(mode);
        }
    // Replace would write the pixels no triangle covers, and a box past the limit is refused.
    std::vector<std::uint32_t> px(16, 0);
    MeshBuffer mesh;
    EXPECT_FALSE(mesh.begin({px.data(), 4, 0, 0, 4, 4}, {0, 0, 4, 4}, {}, Mode::Replace));
    // The target claims 2^20 x 2^20 pixels but has memory for one, so begin() must refuse from the
    // box's size alone, before it touches a pixel.
    std::vector<std::uint32_t> wide(1, 0);
    EXPECT_FALSE(mesh.begin({wide.data(), 1 << 20, 0, 0, 1 << 20, 1 << 20},
                            {0, 0, 1 << 20, 1 << 20}, {}, Mode::Blend));
}

// A grid of (nx + 1) x (ny + 1) corners, drawn as a grid is: row after row of cells, each the
// triangles (a, b, c) and (a, c, d).
struct Grid {
    // nx and ny count cells, and the corners are one more each way, stored row after row. So at()
    // accepts i up to nx and j up to ny, both included, and does not check them.
    int nx, ny;
    std::vector<Corner> points;
    Corner& at(int i, int j) {
        return points[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx + 1) +
                      static_cast<std::size_t>(i)];
    }
    std::vector<Corner> cells() {
        std::vector<Corner> out;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // Six corners are written per cell, with a first in both triangles and c shared,
                // so corner 3 of a cell repeats corner 0. Cell k starts at index 6 * k, which the
                // tests rely on to leave cells out or change one.
                const Corner a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                out.insert(out.end(), {a, b, c, a, c, d});
            }
        return out;
    }
};

// The picture laid over (x, y, w, h) through an nx x ny grid, each corner pushed by `warp`.
template <class Warp>
Grid gridOver(int nx, int ny, float x, float y, float w, float h, float texels, Warp warp) {
    Grid g{nx, ny, {}};
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            // The fractions reach exactly 0 and 1 at the borders, so the outer corners get the
            // whole span of the picture. nx and ny must be at least 1, since they are divided by.
            // A negative w or h is allowed and lays the grid out right to left or upside down.
            const float fx = static_cast<float>(i) / static_cast<float>(nx);
            const float fy = static_cast<float>(j) / static_cast<float>(ny);
            Corner c{x + w * fx, y + h * fy, texels * fx, texels * fy};
            warp(c, i, j);
            g.points.push_back(c);
        }
    return g;
}

TEST(SoftwarePixelsTest, CellsWalkedARowAtATimeLandAsTheirTrianglesOneByOne) {
    std::mt19937 rng(13);
    const std::vector<std::uint32_t> texels = randomPixels(rng, std::size_t{24} * 24);
    const Source picture{texels.data(), 24, 24, 24};
    constexpr int kW = 96, kH = 80;
    const std::vector<std::uint32_t> background = randomPixels(rng, std::size_t{kW} * kH);
    const auto none = [](Corner&, int, int) {};
    const auto waved = [](Corner& c, int, int) {
        // As the wave effect pushes a picture about its screen's centre.
        const float k = 1 + 0.06f * std::sin(0.9f + (c.x + c.y) * 0.05f);
        // The factor k is worked out before either coordinate changes, so both are scaled alike,
        // by 0.94 to 1.06 away from (48, 40).
        c.x = 48 + (c.x - 48) * k, c.y = 40 + (c.y - 40) * k;
    };
    struct Case {
        const char* what;
        Grid grid;
        std::vector<int> dropped;  // cells left out, as a partial redraw's culling does
    };
    std::vector<Case> cases;
    // This grid starts at (10.5, 12.5) with cells 8 pixels wide and high, so all its corners and
    // sides run exactly through pixel centres. Which cell owns a pixel is then decided purely by
    // the rule for ties.
    cases.push_back({"straight", gridOver(6, 4, 10.5f, 12.5f, 48, 32, 24, none), {}});
    cases.push_back({"waved", gridOver(15, 10, 8.3f, 6.6f, 70.2f, 60.1f, 24, waved), {}});
    cases.push_back({"small cells, as the sound button's",
                     gridOver(15, 20, 30.1f, 20.7f, 30.4f, 31.2f, 24, waved),
                     {}});
    cases.push_back({"right to left", gridOver(12, 6, 88.4f, 10.2f, -71.3f, 50.8f, 24, waved), {}});
    cases.push_back({"upside down", gridOver(9, 7, 10.5f, 70.2f, 60.3f, -55.1f, 24, waved), {}});
    cases.push_back({"turned a quarter",
                     gridOver(8, 8, 0, 0, 1, 1, 24,
                              [](Corner& c, int i, int j) {
                                  // The warp replaces x and y outright, so only the texture
                                  // coordinates of gridOver() are kept. A row of cells now runs
                                  // down the target, and the next row lies to its left.
                                  c.x = 80.3f - 8.1f * static_cast<float>(j);
                                  c.y = 5.4f + 8.7f * static_cast<float>(i);
                              }),
                     {}});
    cases.push_back({"folded over itself",
                     gridOver(10, 6, 5.2f, 8.1f, 80.4f, 60.7f, 24,
                              [](Corner& c, int i, int j) {
                                  // A column pushed past the next, and a row past the next.
                                  if (i == 4) c.x += 14.2f;
                                  // Rows are about 10.1 apart and columns about 8, so pushes of
                                  // 13.3 and 14.2 carry this row and that column past the next
                                  // ones. Cells then overlap, and the order in which they are
                                  // drawn shows in the blended pixels.
                                  if (j == 3) c.y += 13.3f;
                              }),
                     {}});
    cases.push_back({"collapsed columns and rows",
                     gridOver(10, 8, 5.2f, 8.1f, 80.4f, 60.7f, 24,
                              [](Corner& c, int i, int j) {
                                  // Column 3 is put where column 4 already is, at 0.4 of the
                                  // width, and row 5 where row 6 is, at 0.75 of the height. The
                                  // cells between them have no area, though their neighbours
                                  // stretch to fill the space.
                                  if (i == 3) c.x = 5.2f + 80.4f * 0.4f;
                                  if (j == 5) c.y = 8.1f + 60.7f * 0.75f;
                                  if (i == 7 && j == 2) c.x = c.y = 40.5f;
                              }),
                     {}});
    cases.push_back(
        {"texels past the picture's edges",
         gridOver(7, 5, 3.5f, 2.5f, 90.2f, 75.1f, 24,
                  [](Corner& c, int, int) { c.u = c.u * 1.6f - 6, c.v = c.v * 1.4f - 4; }),
         {}});
    cases.push_back(
        {"partly off the target", gridOver(12, 9, -30.7f, -20.3f, 150.2f, 130.9f, 24, waved), {}});
    cases.push_back({"cells left out",
                     gridOver(12, 8, 6.4f, 5.5f, 80.1f, 70.3f, 24, waved),
                     {0, 1, 5, 6, 7, 20, 33, 34, 50, 95}});
    cases.push_back({"a corner far away, one not a number",
                     gridOver(8, 6, 6.4f, 5.5f, 80.1f, 70.3f, 24,
                              [](Corner& c, int i, int j) {
                                  if (i == 2 && j == 2) c.x = 1e35f;
                                  if (i == 6 && j == 4)
                                      c.y = std::numeric_limits<float>::quiet_NaN();
                                  // These two heights are below the smallest normal float, and the
                                  // edge between them is only about 1e-40 high while it runs 1
                                  // pixel sideways. A slope found by dividing one by the other
                                  // overflows to infinity, so the walk must not depend on it being
                                  // finite.
                                  if (i == 4 && j == 1) c.y = 1e-40f, c.x = 30;
                                  if (i == 4 && j == 0) c.y = 2e-40f, c.x = 31;
                              }),
                     {}});
    const Look looks[] = {{Mode::Blend, {}},
                          {Mode::Blend, {90, 200, 255, 140}},
                          {Mode::Add, {}},
                          {Mode::Replace, {}}};
    for (Case& c : cases) {
        std::vector<Corner> cells = c.grid.cells();
        // A cell whose second triangle does not start where its first does is drawn as it is.
        if (std::string(c.what) == "cells left out") cells[6 * 40 + 3].x += 0.37f;
        std::vector<Corner> kept;
        // Cells are dropped by their number in the full grid and the others keep their order.
        // Cells next to each other in kept are then no longer always neighbours on the target, so
        // the walk cannot assume that they share a side.
        for (std::size_t k = 0; k * 6 < cells.size(); ++k)
            if (std::find(c.dropped.begin(), c.dropped.end(), static_cast<int>(k)) ==
                c.dropped.end())
                kept.insert(kept.end(), cells.begin() + static_cast<std::ptrdiff_t>(6 * k),
                            cells.begin() + static_cast<std::ptrdiff_t>(6 * k + 6));
        for (const Look& look : looks)
            for (const Box clip : {Box{0, 0, kW, kH}, Box{9, 7, 61, 52}}) {
                const std::vector<std::uint32_t> one =
                    trianglesOneByOne(background, kW, clip, kept, picture, look);
                std::vector<std::uint32_t> walked = background;
                // fillCells() gets a new scratch for each look and clip, and its count is in
                // cells: six corners each, hence the division.
                CellScratch cellScratch;
                fillCells({walked.data(), kW, clip.x0, clip.y0, clip.x1, clip.y1}, kept.data(),
                          kept.size() / 6, picture, look.tint, look.mode, cellScratch);
                // Replacing, a long row copies the texels' top byte, a short one keeps the
                // target's: it is no colour, so only there are the colours alone compared.
                const std::uint32_t compared = look.mode == Mode::Replace ? 0xffffffu : ~0u;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(walked[cell(x, y, kW)] & compared, one[cell(x, y, kW)] & compared)
                            << c.what << ", mode " << int(look.mode) << ", clip at " << clip.x0
                            << ", pixel " << x << "," << y;
                // Shows that the triangles did draw something, so two untouched backgrounds cannot
                // pass as a match.
                EXPECT_NE(one, background) << c.what;
            }
    }
}

// A picture mostly clear, as the sound button's corners are: cells wholly over clear texels
// are left out when blending or adding, and the pixels stay exactly those of the triangles one
// by one; replacing leaves none out. One texel of alpha 1 keeps its cell drawn.
TEST(SoftwarePixelsTest, CellsOverClearTexelsAreLeftOutAndChangeNothing) {
    std::mt19937 rng(17);
    constexpr int kT = 24;
    std::vector<std::uint32_t> texels = randomPixels(rng, std::size_t{kT} * kT);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            std::uint32_t& t = texels[cell(x, y, kT)];
            const int dx = x - 12, dy = y - 12;
            // Texels within 6 of (12, 12) become opaque, and the rest lose their alpha but keep
            // their colours. Cells over the outer part are the ones that can be left out.
            t = dx * dx + dy * dy <= 36 ? t | 0xff000000u : t & 0xffffffu;  // clear, coloured
        }
    // Under the empty tint this texel adds 255 * 1 / 255 = 1 to each colour, so leaving its cell
    // out would change pixels by one.
    texels[cell(3, 20, kT)] = 0x01ffffffu;
    const Source picture{texels.data(), kT, kT, kT};
    // The record of clear texels is built from the pixels, so it comes after the last change to
    // them.
    const ClearTexels clear(picture);
    struct Query {
        Box texels;
        bool clear;
    };
    // Boxes exclude their right and bottom edges, so one ending at column 24 is still within the
    // picture. An empty box, or one that leaves the picture by even a texel, is answered false:
    // the cell is then drawn, which costs time but cannot change the result.
    const Query queries[] = {
        {{0, 0, 4, 4}, true},   {{0, 0, 4, 21}, false},     // reaches the texel of alpha 1
        {{-1, 0, 3, 3}, false}, {{20, 20, 25, 24}, false},  // off the picture
        {{5, 5, 5, 9}, false},  {{18, 0, 24, 6}, true},    {{10, 10, 11, 11}, false},
    };
    for (const Query& q : queries)
        EXPECT_EQ(clear.clear(q.texels), q.clear)
            << q.texels.x0 << "," << q.texels.y0 << " to " << q.texels.x1 << "," << q.texels.y1;
    EXPECT_TRUE(clear.madeFrom(picture));
    // A view one texel further on and one column narrower shares the same memory but is another
    // picture, so the record must not be accepted for it.
    EXPECT_FALSE(clear.madeFrom({texels.data() + 1, kT, kT - 1, kT}));

    constexpr int kW = 96, kH = 80;
    const std::vector<std::uint32_t> background = randomPixels(rng, std::size_t{kW} * kH);
    const auto waved = [](Corner& c, int, int) {
        const float k = 1 + 0.06f * std::sin(0.9f + (c.x + c.y) * 0.05f);
        c.x = 48 + (c.x - 48) * k, c.y = 40 + (c.y - 40) * k;
    };
    const auto none = [](Corner&, int, int) {};
    std::vector<std::pair<const char*, Grid>> grids;
    grids.emplace_back("straight", gridOver(12, 12, 6.5f, 4.5f, 80, 70, kT, none));
    grids.emplace_back("waved", gridOver(15, 15, 8.3f, 6.6f, 70.2f, 60.1f, kT, waved));
    grids.emplace_back("texels past the edges",
                       gridOver(10, 10, 3.5f, 2.5f, 90.2f, 75.1f, kT, [](Corner& c, int, int) {
                           // Here u runs from -4 to 29.6 over a picture of 24, so cells at the
                           // sides take edge texels. Their boxes reach off the picture, where the
                           // record does not vouch for them.
                           c.u = c.u * 1.4f - 4, c.v = c.v * 1.3f - 3;
                       }));
    // Blending or adding a texel of alpha 0 leaves the target's colour as it is under any tint.
    // Replacing writes its colour instead, so the last look must draw all cells.
    const Look looks[] = {{Mode::Blend, {}},
                          {Mode::Blend, {90, 200, 255, 140}},
                          {Mode::Add, {}},
                          {Mode::Add, {255, 40, 255, 255}},
                          {Mode::Replace, {}}};
    for (auto& [what, grid] : grids) {
        const std::vector<Corner> cells = grid.cells();
        for (const Look& look : looks)
            for (const Box clip : {Box{0, 0, kW, kH}, Box{9, 7, 61, 52}}) {
                SCOPED_TRACE(testing::Message()
                             << what << ", mode " << int(look.mode) << ", tint red "
                             << int{look.tint.r} << ", clip at " << clip.x0);
                const std::vector<std::uint32_t> one =
                    trianglesOneByOne(background, kW, clip, cells, picture, look);
                std::vector<std::uint32_t> walked = background;
                CellScratch cellScratch;
                // fillCells() returns how many cells it left out when it is given the record of
                // clear texels. The triangles drawn one by one above know nothing of it and give
                // the pixels to match.
                const std::size_t left =
                    fillCells({walked.data(), kW, clip.x0, clip.y0, clip.x1, clip.y1}, cells.data(),
                              cells.size() / 6, picture, look.tint, look.mode, cellScratch, &clear);
                // The count has to be checked as well as the pixels: if no cell were ever left
                // out, the pixels would still match and the short cut would go untested.
                if (look.mode == Mode::Replace)
                    EXPECT_EQ(left, 0u);
                else
                    EXPECT_GT(left, 0u);
                const std::uint32_t compared = look.mode == Mode::Replace ? 0xffffffu : ~0u;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(walked[cell(x, y, kW)] & compared, one[cell(x, y, kW)] & compared)
                            << "pixel " << x << "," << y;
            }
    }
}

}  // namespace
