// Splitting triangles for the software rasteriser: small ones pass unchanged, big ones come out
// as pieces that each fit and together cover the same triangle with the same mapping.
#include "engine/sdl/SdlSoftwareMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::sdl::appendSoftwareTriangle;
using engine::sdl::fitsSoftwareRasteriser;

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

double area(const SDL_Vertex* t) {
    return std::abs((t[1].position.x - t[0].position.x) * (t[2].position.y - t[0].position.y) -
                    (t[1].position.y - t[0].position.y) * (t[2].position.x - t[0].position.x)) /
           2;
}

TEST(SdlSoftwareMeshTest, BigTrianglesAreSplitIntoPiecesThatFit) {
    struct Case {
        const char* name;
        SDL_Vertex tri[3];
        int texW, texH;
        float scale;
        bool fits;
    } cases[] = {
        {"a wave cell",
         {{{0, 0}, kWhite, {0, 0}},
          {{68, 0}, kWhite, {0.07f, 0}},
          {{68, 77}, kWhite, {0.07f, 0.1f}}},
         1024,
         768,
         1,
         true},
        {"half of a full-screen picture",
         {{{0, 768}, kWhite, {0, 1}}, {{1024, 768}, kWhite, {1, 1}}, {{1024, 0}, kWhite, {1, 0}}},
         1024,
         768,
         1,
         false},
        {"a small picture over the whole screen",
         {{{0, 768}, kWhite, {0, 1}}, {{1024, 768}, kWhite, {1, 1}}, {{1024, 0}, kWhite, {1, 0}}},
         64,
         64,
         1,
         true},
        {"a quarter screen drawn at twice the pixels",
         {{{0, 384}, kWhite, {0, 1}}, {{512, 384}, kWhite, {1, 1}}, {{512, 0}, kWhite, {1, 0}}},
         1024,
         768,
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitsSoftwareRasteriser(c.tri, c.texW, c.texH, c.scale, c.scale), c.fits);
        std::vector<SDL_Vertex> out;
        appendSoftwareTriangle(out, c.tri, c.texW, c.texH, c.scale, c.scale);
        ASSERT_EQ(out.size() % 3, 0u);
        if (c.fits) {
            ASSERT_EQ(out.size(), 3u);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].position.x, c.tri[i].position.x);
            continue;
        }
        EXPECT_GT(out.size(), 3u);
        double covered = 0;
        for (std::size_t i = 0; i < out.size(); i += 3) {
            EXPECT_TRUE(fitsSoftwareRasteriser(&out[i], c.texW, c.texH, c.scale, c.scale));
            covered += area(&out[i]);
            // Every corner keeps the picture's mapping: here u follows x and v follows y.
            for (std::size_t k = i; k < i + 3; ++k) {
                EXPECT_NEAR(out[k].tex_coord.x, out[k].position.x / c.tri[1].position.x, 1e-5);
                EXPECT_NEAR(out[k].tex_coord.y, out[k].position.y / c.tri[0].position.y, 1e-5);
            }
        }
        EXPECT_NEAR(covered, area(c.tri), 1e-3 * area(c.tri));
    }
}

TEST(SdlSoftwareMeshTest, AppendingKeepsWhatIsThere) {
    std::vector<SDL_Vertex> out(2, SDL_Vertex{{7, 7}, kWhite, {0, 0}});
    SDL_Vertex tri[3] = {
        {{0, 768}, kWhite, {0, 1}}, {{1024, 768}, kWhite, {1, 1}}, {{1024, 0}, kWhite, {1, 0}}};
    appendSoftwareTriangle(out, tri, 1024, 768);
    ASSERT_GT(out.size(), 2u);
    EXPECT_EQ(out[0].position.x, 7);
    EXPECT_EQ(out[1].position.y, 7);
    EXPECT_EQ((out.size() - 2) % 3, 0u);
}

// A hostile size (a particle a hundred thousand points wide) may not be split without bound: the
// pieces stop at 4,096 per triangle however large it is, and still cover it whole.
TEST(SdlSoftwareMeshTest, SplittingIsBoundedForAnyTriangleSize) {
    for (float side : {1e5f, 1e7f, 3e38f}) {
        SCOPED_TRACE(side);
        SDL_Vertex tri[3] = {{{0, side}, kWhite, {0, 1}},
                             {{side, side}, kWhite, {1, 1}},
                             {{side, 0}, kWhite, {1, 0}}};
        std::vector<SDL_Vertex> out;
        appendSoftwareTriangle(out, tri, 4096, 4096, 2, 2);
        EXPECT_LE(out.size(), 3u * 4096u);
        EXPECT_EQ(out.size() % 3, 0u);
    }
}

}  // namespace
