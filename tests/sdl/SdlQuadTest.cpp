// Which six-vertex groups are one picture laid on a rectangle, and the copy that draws each:
// source part, centre, size, turn and mirror, in any vertex order; everything else stays a mesh.
#include "engine/sdl/SdlQuad.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

using engine::sdl::RectCopy;
using engine::sdl::rectCopyOf;

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
// Unequal sides make a swap of width and height show up in the expected source parts.
constexpr int kTexW = 40, kTexH = 20;

// Position is in pixels with y down; u and v are fractions of the picture, v = 0 being its top
// row.
struct Corner {
    float x, y, u, v;
};

// Two triangles as the draw list makes them: bl, br, tr and bl, tr, tl.
std::array<SDL_Vertex, 6> quad(Corner bl, Corner br, Corner tr, Corner tl, SDL_Color c = kWhite) {
    auto at = [&](Corner k) { return SDL_Vertex{{k.x, k.y}, c, {k.u, k.v}}; };
    // The order matters to the tests that edit single vertices: bl sits at 0 and 3, tr at 2 and 4,
    // br only at 1 and tl only at 5.
    return {at(bl), at(br), at(tr), at(bl), at(tr), at(tl)};
}

// A w x h rectangle centred on (cx, cy), turned clockwise on screen (y down) by `degrees`,
// showing the whole picture upright.
std::array<SDL_Vertex, 6> turned(float cx, float cy, float w, float h, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    auto at = [&](float lx, float ly, float u, float v) {
        // With y pointing down this ordinary rotation turns clockwise on screen: at 90 degrees the
        // point (1, 0) moves to (0, 1), straight below the centre.
        return Corner{cx + lx * c - ly * s, cy + lx * s + ly * c, u, v};
    };
    return quad(at(-w / 2, h / 2, 0, 1), at(w / 2, h / 2, 1, 1), at(w / 2, -h / 2, 1, 0),
                at(-w / 2, -h / 2, 0, 0));
}

TEST(SdlQuadTest, RecognisedRectanglesGiveTheCopyThatDrawsThem) {
    struct Case {
        const char* name;
        std::array<SDL_Vertex, 6> v;
        // In texels of the 40 x 20 picture: the bar case has u from 0 to 0.5 and v from 0.25 to 1,
        // giving x 0, y 5, width 20 and height 15.
        SDL_FRect src;
        float cx, cy, w, h;
        // Clockwise degrees, counted up from 0 rather than signed: a turn of -45 is expected back
        // as 315.
        double angle;
        // Stands for a left-to-right flip only. A top-to-bottom flip is the same picture flipped
        // left to right and then turned by 180, which is how that case expects it.
        bool mirrored;
    } cases[] = {
        {"upright",
         quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 10, 1, 0}, {10, 10, 0, 0}),
         {0, 0, 40, 20},
         30,
         20,
         40,
         20,
         0,
         false},
        {"turned a quarter",
         turned(100, 80, 40, 20, 90),
         {0, 0, 40, 20},
         100,
         80,
         40,
         20,
         90,
         false},
        {"turned 30 degrees",
         turned(100, 80, 40, 20, 30),
         {0, 0, 40, 20},
         100,
         80,
         40,
         20,
         30,
         false},
        {"turned back 45 degrees",
         turned(100, 80, 80, 10, -45),
         {0, 0, 40, 20},
         100,
         80,
         80,
         10,
         315,
         false},
        {"mirrored left to right",
         quad({10, 30, 1, 1}, {50, 30, 0, 1}, {50, 10, 0, 0}, {10, 10, 1, 0}),
         {0, 0, 40, 20},
         30,
         20,
         40,
         20,
         0,
         true},
        {"mirrored top to bottom",
         quad({10, 30, 0, 0}, {50, 30, 1, 0}, {50, 10, 1, 1}, {10, 10, 0, 1}),
         {0, 0, 40, 20},
         30,
         20,
         40,
         20,
         180,
         true},
        {"a bar's lower part, stretched",
         quad({0, 100, 0, 1}, {20, 100, 0.5f, 1}, {20, 0, 0.5f, 0.25f}, {0, 0, 0, 0.25f}),
         {0, 5, 20, 15},
         10,
         50,
         20,
         100,
         0,
         false},
        {"diagonal the other way",
         [] {
             // The two triangles now meet along tl to br, and position 0 no longer holds the
             // bottom left corner. The expected copy equals the upright one, so the result must
             // not depend on where a corner stands in the list.
             std::array<SDL_Vertex, 6> v =
                 quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 10, 1, 0}, {10, 10, 0, 0});
             // tl, bl, br and tl, br, tr
             return std::array<SDL_Vertex, 6>{v[5], v[0], v[1], v[5], v[1], v[2]};
         }(),
         {0, 0, 40, 20},
         30,
         20,
         40,
         20,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RectCopy> r = rectCopyOf(c.v.data(), kTexW, kTexH);
        // Ends the test here if nothing was recognised, because the lines below read through the
        // optional.
        ASSERT_TRUE(r.has_value());
        EXPECT_NEAR(r->src.x, c.src.x, 1e-3);
        EXPECT_NEAR(r->src.y, c.src.y, 1e-3);
        EXPECT_NEAR(r->src.w, c.src.w, 1e-3);
        EXPECT_NEAR(r->src.h, c.src.h, 1e-3);
        EXPECT_NEAR(r->centre.x, c.cx, 1e-3);
        EXPECT_NEAR(r->centre.y, c.cy, 1e-3);
        EXPECT_NEAR(r->width, c.w, 1e-3);
        EXPECT_NEAR(r->height, c.h, 1e-3);
        EXPECT_NEAR(r->angle, c.angle, 1e-3);
        EXPECT_EQ(r->mirrored, c.mirrored);
    }
    // A quarter turn computed in floats comes out exactly a quarter turn.
    EXPECT_EQ(rectCopyOf(turned(100, 80, 40, 20, 90).data(), kTexW, kTexH)->angle, 90.0);
}

TEST(SdlQuadTest, TintAndOpacityComeFromTheVertices) {
    SDL_Color tint{10, 20, 30, 128};
    auto v = quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 10, 1, 0}, {10, 10, 0, 0}, tint);
    std::optional<RectCopy> r = rectCopyOf(v.data(), kTexW, kTexH);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->color.r, 10);
    EXPECT_EQ(r->color.g, 20);
    EXPECT_EQ(r->color.b, 30);
    EXPECT_EQ(r->color.a, 128);
}

TEST(SdlQuadTest, AnythingElseStaysAMesh) {
    const auto upright = quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 10, 1, 0}, {10, 10, 0, 0});
    // Works on a copy, so each case departs from the same upright rectangle by its own change
    // alone.
    auto with = [&](auto change) {
        std::array<SDL_Vertex, 6> v = upright;
        change(v);
        return v;
    };
    struct Case {
        const char* name;
        std::array<SDL_Vertex, 6> v;
    } cases[] = {
        {"sheared", quad({10, 30, 0, 1}, {50, 30, 1, 1}, {60, 10, 1, 0}, {20, 10, 0, 0})},
        {"a trapezoid", quad({10, 30, 0, 1}, {50, 30, 1, 1}, {45, 10, 1, 0}, {15, 10, 0, 0})},
        {"picture turned inside the rectangle",
         quad({10, 30, 0, 0.5f}, {50, 30, 0.5f, 1}, {50, 10, 1, 0.5f}, {10, 10, 0.5f, 0})},
        {"picture bent", quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 10, 1, 0}, {10, 10, 0.2f, 0})},
        {"one corner tinted", with([](auto& v) {
             // Position 5 is the only vertex at the top left, so one edit recolours the whole
             // corner.
             v[5].color = {255, 0, 0, 255};
         })},
        {"one corner fainter", with([](auto& v) {
             // The top right corner appears twice and both copies change, so the triangles still
             // agree with each other. One step of opacity, 254 against 255, is enough to rule out
             // a single tint for the copy.
             v[2].color.a = 254;
             v[4].color.a = 254;
         })},
        {"no shared diagonal", with([](auto& v) {
             // Position 3 is the second triangle's bottom left. Moving it leaves the two triangles
             // with only the top right corner in common.
             v[3].position = {60, 40};
         })},
        {"all corners on one line",
         quad({10, 30, 0, 1}, {50, 30, 1, 1}, {50, 30, 1, 0}, {10, 30, 0, 0})},
        {"no picture width", quad({10, 30, 0, 1}, {50, 30, 0, 1}, {50, 10, 0, 0}, {10, 10, 0, 0})},
        {"second triangle repeats the first",
         [&] {
             // Both triangles cover the same half, so the top left corner is missing although each
             // triangle alone would fit the rectangle.
             std::array<SDL_Vertex, 6> v = upright;
             v[3] = v[0], v[4] = v[1], v[5] = v[2];
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(rectCopyOf(c.v.data(), kTexW, kTexH).has_value());
    }
    // The rectangle itself is the accepted one; only the picture's width of 0 makes it unfit, as
    // there is no source part to copy.
    EXPECT_FALSE(rectCopyOf(upright.data(), 0, kTexH).has_value());
}

}  // namespace
