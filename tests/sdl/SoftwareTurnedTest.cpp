// Our own turn of a picture: where its texels land, how it mixes between them, and that it
// draws nothing rather than something wrong when handed positions it cannot hold.
#include "engine/sdl/SoftwareTurned.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

using namespace engine::sdl::pixels;

namespace {

constexpr std::uint32_t kBackground = 0xff102030u;

struct Canvas {
    static constexpr int kSize = 8;
    std::vector<std::uint32_t> px =
        std::vector<std::uint32_t>(std::size_t{kSize} * kSize, kBackground);
    Target target() { return {px.data(), kSize, 0, 0, kSize, kSize}; }
    std::uint32_t at(int x, int y) const {
        return px[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)];
    }
};

// A 3 x 2 picture, every texel its own opaque colour.
const std::uint32_t kTexels[] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u,
                                 0xffffffffu, 0xff808080u, 0xff000000u};
const Source kPicture{kTexels, 3, 3, 2};

// Texel (u, v) laid on pixel (x0, y0) with one texel a pixel, its rows running down the target
// (turned a quarter clockwise): pixel (x, y) shows texel (y - y0, x0 - x).
Turn quarterTurn(int x0, int y0) {
    Turn t;
    t.x0 = x0, t.y0 = y0;
    t.u0 = 0.5, t.v0 = 0.5;  // the first texel's centre
    t.dux = 0, t.duy = 1;
    t.dvx = -1, t.dvy = 0;
    t.part = {0, 0, 3, 2};
    t.reach = {x0 - 2, y0 - 1, x0 + 2, y0 + 4};
    return t;
}

TEST(SoftwareTurnedTest, AQuarterTurnLaysEachTexelOnItsPixel) {
    Canvas c;
    std::vector<std::uint32_t> scratch;
    turnRect(c.target(), quarterTurn(4, 2), kPicture, {}, Mode::Blend, scratch);
    for (int y = 0; y < Canvas::kSize; ++y)
        for (int x = 0; x < Canvas::kSize; ++x) {
            const int u = y - 2, v = 4 - x;
            const bool on = u >= 0 && u < 3 && v >= 0 && v < 2;
            EXPECT_EQ(c.at(x, y), on ? kTexels[v * 3 + u] : kBackground) << x << "," << y;
        }
}

TEST(SoftwareTurnedTest, BetweenTexelsItMixesTheTwoAndHoldsTheEdges) {
    Canvas c;
    std::vector<std::uint32_t> scratch;
    Turn t;  // unturned, half a texel a pixel along the rows, from the first texel's left edge
    t.x0 = 1, t.u0 = 0.5, t.v0 = 0.5, t.dux = 0.5, t.dvy = 1;
    t.part = {0, 0, 3, 1};
    t.reach = {0, 0, 8, 1};
    turnRect(c.target(), t, kPicture, {}, Mode::Replace, scratch);
    EXPECT_EQ(c.at(0, 0), kTexels[0]);  // before the first texel's centre: held
    EXPECT_EQ(c.at(1, 0), kTexels[0]);  // on it
    // Halfway between blue and green (u = 1): half of each.
    EXPECT_EQ(c.at(2, 0) & 0xffffffu, 0x007f7fu);
    EXPECT_EQ(c.at(3, 0), kTexels[1]);
    EXPECT_EQ(c.at(4, 0) & 0xffffffu, 0x7f7f00u);  // green and red
    EXPECT_EQ(c.at(5, 0), kTexels[2]);
    EXPECT_EQ(c.at(6, 0), kBackground);  // off the picture's part
    EXPECT_EQ(c.at(0, 1), kBackground);  // the row below is not the part's
}

// Drawn in the target's pieces (its box moved about), every pixel is the whole turn's.
TEST(SoftwareTurnedTest, ClippedPiecesAreTheWholeTurn) {
    Turn t;
    t.x0 = 3, t.y0 = 4;
    t.u0 = 1.37, t.v0 = 0.81;
    t.dux = 0.29, t.duy = -0.17, t.dvx = 0.11, t.dvy = 0.23;
    t.part = {0, 0, 3, 2};
    t.reach = {0, 0, 8, 8};
    Canvas whole, pieces;
    std::vector<std::uint32_t> scratch;
    turnRect(whole.target(), t, kPicture, {200, 180, 255, 170}, Mode::Blend, scratch);
    for (int y0 = 0; y0 < 8; y0 += 3)
        for (int x0 = 0; x0 < 8; x0 += 5) {
            Target piece = pieces.target();
            piece.x0 = x0, piece.y0 = y0;
            piece.x1 = std::min(8, x0 + 5), piece.y1 = std::min(8, y0 + 3);
            turnRect(piece, t, kPicture, {200, 180, 255, 170}, Mode::Blend, scratch);
        }
    EXPECT_EQ(pieces.px, whole.px);
    EXPECT_NE(whole.px, Canvas{}.px);
}

TEST(SoftwareTurnedTest, PositionsItCannotHoldDrawNothing) {
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        void (*spoil)(Turn&);
    } cases[] = {
        {"a NaN step", [](Turn& t) { t.dux = nan; }},
        {"a NaN texel", [](Turn& t) { t.v0 = nan; }},
        {"a huge step", [](Turn& t) { t.duy = 1e9; }},
        {"a texel far away", [](Turn& t) { t.u0 = 1e12; }},
        {"reaching far from its first pixel", [](Turn& t) { t.reach.x1 = 1 << 30; }},
        {"a part off the picture",
         [](Turn& t) {
             t.part = {5, 0, 9, 2};
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Turn t = quarterTurn(4, 2);
        k.spoil(t);
        Canvas c;
        std::vector<std::uint32_t> scratch;
        turnRect(c.target(), t, kPicture, {}, Mode::Blend, scratch);
        EXPECT_EQ(c.px, Canvas{}.px);
    }
}

}  // namespace
