// Pictures drawn offscreen on a full 1024x768 view, checked pixel by pixel against the picture:
// every texel says where it came from (red grows to the right, green downwards, blue names the
// quadrant), so a piece taken from the wrong part of the picture, a misplaced, turned or
// mirrored sprite, or a torn mesh shows at once.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GridNode.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/SdlScreenshot.h"

using namespace engine;

namespace {

constexpr int kViewWidth = 1024, kViewHeight = 768;
// Four levels is a loose match on a wide ramp and a tight one on a short ramp: across 1024 texels
// red moves 255/1023, about a quarter level a texel, so 4 levels span some 16 texels; down 100
// rows green moves 2.6 levels a texel, so fewer than two.
constexpr int kTolerance = 4;
// Texels this close to a quadrant border may blend both quadrants.
constexpr float kBorderTexels = 3;

// The pattern's colour at texel (x, y), y down from the top row.
Color4 patternAt(float x, float y, int w, int h) {
    // The right and bottom halves include their first texel: at w = 1024, x = 511 is still left
    // and x = 512 is right.
    const bool right = x >= w / 2.0f, bottom = y >= h / 2.0f;
    // Blue comes out as 40 top left, 100 top right, 160 bottom left and 220 bottom right. It is
    // never 0, so even the top left texel, whose red and green are both 0, differs from the black
    // background.
    const std::uint8_t quadrant = static_cast<std::uint8_t>(40 + 60 * (right + 2 * bottom));
    auto ramp = [](float t, int n) {
        // A side of one texel has no ramp, and n - 1 would divide by zero below. The
        // one-texel-wide picture therefore has red 0 throughout, which its test expects.
        if (n < 2) return std::uint8_t{0};
        return static_cast<std::uint8_t>(
            std::lround(255.0f * std::clamp(t / static_cast<float>(n - 1), 0.0f, 1.0f)));
    };
    return {ramp(x, w), ramp(y, h), quadrant, 255};
}

// The asserting macro needs a function returning void. A failed write ends only this helper, so
// the fixture's constructor goes on with the next picture.
void writePattern(const std::filesystem::path& dir, const std::string& name, int w, int h) {
    // The cast comes first so that the whole product is worked out in size_t, not int.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4 c = patternAt(static_cast<float>(x), static_cast<float>(y), w, h);
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_TRUE(stbi_write_png((dir / name).c_str(), w, h, 4, px.data(), w * 4)) << name;
}

class SdlPictureTest : public ::testing::Test {
  protected:
    // The pictures are written before any test body runs, since the tests ask for them by bare
    // file name. The scene is moved into the director, so layer_ is only a borrowed pointer into
    // it.
    SdlPictureTest() {
        writePattern(assets_.path(), "pattern_1024x768.png", 1024, 768);
        writePattern(assets_.path(), "pattern_512x384.png", 512, 384);
        writePattern(assets_.path(), "pattern_200x100.png", 200, 100);
        writePattern(assets_.path(), "pattern_1x64.png", 1, 64);
        auto scene = std::make_unique<Scene>();
        layer_ = scene->addChild(std::make_unique<Layer>());
        engine_.director().runWithScene(std::move(scene));
    }

    // Builds the draw list afresh on each call, so changes made to nodes since the last call show
    // up. A failure is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value; the caller still gets the frame and its own checks run.
    sdltest::Frame render() {
        DrawList list;
        engine_.director().buildDrawList(list);
        sdltest::Frame f{kViewWidth, kViewHeight, {}};
        std::string error;
        EXPECT_TRUE(sdl::renderToPixels(list, f.rgba, &error)) << error;
        return f;
    }

    // Walks a grid of pixels over the view. Where `sprite` (a pattern of w x h) covers a pixel
    // centre with a margin, the pixel must show the texel the sprite's transform puts there;
    // well outside it, black.
    void expectShowsPattern(const sdltest::Frame& f, const Node& sprite, int w, int h,
                            int step = 7) {
        // Going from pixel to texel needs an invertible transform, so a sprite scaled to zero on
        // either axis cannot be checked here. The sprite must also be alone in the scene, as
        // anything lit outside it counts as an error.
        const Affine toLocal = sprite.nodeToWorldTransform().inverse();
        const Affine toWorld = sprite.nodeToWorldTransform();
        // How far one texel reaches on screen, to keep the margin a couple of pixels.
        const float reach =
            std::max(std::hypot(toWorld.a, toWorld.b), std::hypot(toWorld.c, toWorld.d));
        // The margin is in texels. At scale 2 it is 2/2 + 0.75 = 1.75 texels, or 3.5 pixels on
        // screen; at scale 1 it is 2.75. The floor of 1e-3 keeps a vanishing reach from dividing
        // by zero.
        const float margin = 2.0f / std::max(reach, 1e-3f) + 0.75f;
        int inside = 0, wrong = 0;
        for (int y = 1; y < f.height; y += step)
            for (int x = 1; x < f.width; x += step) {
                // Half a pixel is added because coverage and sampling are judged at the pixel's
                // centre.
                Vec2 local = toLocal.apply({x + 0.5f, y + 0.5f});
                // Local y grows upwards while the pattern's rows count down from the top, hence
                // the flip: in a picture 100 high, local y 99.5 becomes ty 0.5, the middle of row
                // 0.
                const float tx = local.x, ty = static_cast<float>(h) - local.y;
                const bool in = tx > margin && ty > margin && tx < w - margin && ty < h - margin;
                // Pixels that are neither in nor out lie in the band along the edge, where the
                // exact colour depends on filtering and rounding, and they are left unchecked.
                const bool out = tx < -margin || ty < -margin || tx > w + margin || ty > h + margin;
                Color4 got = f.at(x, y);
                if (in) {
                    if (std::abs(tx - w / 2.0f) < kBorderTexels ||
                        std::abs(ty - h / 2.0f) < kBorderTexels)
                        continue;
                    ++inside;
                    // Texel i has its centre at i + 0.5, while patternAt takes the index itself,
                    // so tx = 10.5 has to ask for texel 10.
                    Color4 want = patternAt(tx - 0.5f, ty - 0.5f, w, h);
                    // The counter goes up for each mismatch, but only the first five are printed,
                    // so a wholly wrong picture does not flood the log. Stray lit pixels below
                    // share the same counter and limit.
                    if (!sdltest::near(got, want, kTolerance) && wrong++ < 5)
                        ADD_FAILURE()
                            << "at " << x << "," << y << " texel " << tx << "," << ty << " want "
                            << int(want.r) << "/" << int(want.g) << "/" << int(want.b) << " got "
                            << int(got.r) << "/" << int(got.g) << "/" << int(got.b);
                } else if (out) {
                    if (!sdltest::near(got, {0, 0, 0, 255}) && wrong++ < 5)
                        ADD_FAILURE() << "lit outside the picture at " << x << "," << y;
                }
            }
        EXPECT_EQ(wrong, 0);
        // Without this a sprite that lies off the view, or is too small for its margin, would pass
        // with nothing compared.
        EXPECT_GT(inside, 100);
    }

    // Declared before engine_, so it is constructed first and destroyed last: the picture folder
    // exists for the engine's whole life. Keep this order.
    sdltest::AssetDir assets_;
    Engine engine_{{kViewWidth, kViewHeight}};
    Layer* layer_ = nullptr;
};

TEST_F(SdlPictureTest, FullScreenPictureMatchesItsSourceEverywhere) {
    auto* bg = layer_->addChild(Sprite::create("pattern_1024x768.png"));
    // Centred at natural size, the picture fills the view exactly and pixel centres meet texel
    // centres. Nothing needs blending, which is why the check below allows a difference of only 1.
    bg->setPosition({512, 384});
    sdltest::Frame f = render();
    expectShowsPattern(f, *bg, 1024, 768, 5);
    // Corners, edges and the texels beside each quadrant border, exactly.
    for (int y : {0, 1, 383, 384, 766, 767})
        for (int x : {0, 1, 511, 512, 1022, 1023}) {
            // Frame rows count up from the bottom and pattern rows down from the top, so pixel row
            // 0 shows texel row 767.
            Color4 want = patternAt(static_cast<float>(x), static_cast<float>(767 - y), 1024, 768);
            EXPECT_TRUE(sdltest::near(f.at(x, y), want, 1)) << x << "," << y;
        }
}

TEST_F(SdlPictureTest, PicturesLandWhereTheirTransformPutsThem) {
    struct Case {
        const char* name;
        const char* file;
        int w, h;
        std::function<void(Node&, Node&)> place;  // (holder, sprite)
    } cases[] = {
        {"half-size picture stretched to the view", "pattern_512x384.png", 512, 384,
         [](Node&, Node& s) {
             s.setPosition({512, 384});
             s.setScale(2);
         }},
        {"turned 30 degrees", "pattern_200x100.png", 200, 100,
         [](Node&, Node& s) {
             // The fractional position keeps the sprite's centre off the pixel grid, so an offset
             // rounded to whole pixels is put to the test as well.
             s.setPosition({400.3f, 300.6f});
             s.setScale(2.5f);
             s.setRotation(30);
         }},
        {"quarter turn", "pattern_200x100.png", 200, 100,
         [](Node&, Node& s) {
             s.setPosition({500, 400});
             s.setScale(1.5f, 3);
             s.setRotation(90);
         }},
        {"half turn", "pattern_200x100.png", 200, 100,
         [](Node&, Node& s) {
             s.setPosition({512, 384});
             s.setScale(3);
             s.setRotation(180);
         }},
        {"mirrored", "pattern_200x100.png", 200, 100,
         [](Node&, Node& s) {
             s.setPosition({512, 384});
             s.setScale(-3, 3);
         }},
        {"mirrored and turned", "pattern_200x100.png", 200, 100,
         [](Node&, Node& s) {
             s.setPosition({512, 384});
             s.setScale(3, -3);
             s.setRotation(-20);
         }},
        {"sheared across the view", "pattern_1024x768.png", 1024, 768,
         [](Node& holder, Node& s) {
             // Squashing the parent after the child has turned takes the right angles out of the
             // sprite's corners, which no turn and scale of the sprite alone can do. The child's y
             // of 480 becomes 480 * 0.8 = 384, the middle of the view.
             holder.setScale(1, 0.8f);
             s.setPosition({512, 480});
             s.setRotation(25);
         }},
        {"partly off the view", "pattern_512x384.png", 512, 384,
         [](Node&, Node& s) {
             // Before turning, the scaled half sizes are 435 by 326, so the picture runs past the
             // right edge (900 + 435) and below the bottom one (100 - 326).
             s.setPosition({900, 100});
             s.setScale(1.7f);
             s.setRotation(-10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's sprite has to go first, or its pixels would be reported as lit
        // outside the new one.
        layer_->removeAllChildren();
        engine_.releaseRetired();
        auto* holder = layer_->addChild(std::make_unique<Node>());
        auto* s = holder->addChild(Sprite::create(c.file));
        c.place(*holder, *s);
        expectShowsPattern(render(), *s, c.w, c.h);
    }
}

TEST_F(SdlPictureTest, WaveGridOfAFullScreenPictureStaysWhole) {
    auto* grid = layer_->addChild(GridNode::create());
    auto* bg = grid->addChild(Sprite::create("pattern_1024x768.png"));
    bg->setPosition({512, 384});
    WaveField& field = grid->field();
    field.waves = 2;
    // Fifteen columns and ten rows make cells of about 68.27 by 76.8 pixels. Most cell borders
    // thus fall between whole pixels, where a gap or an overlap of neighbours would show.
    field.gridX = 15;
    field.gridY = 10;
    field.view = {kViewWidth, kViewHeight};
    grid->setActive(true);

    // A still wave: the cells are rectangles again and must meet without seams.
    field.amplitude = 0;
    expectShowsPattern(render(), *bg, 1024, 768, 5);

    // A moving one: every cell is a mesh of its own; each pixel well inside a triangle shows
    // the texel the triangle's corners put there.
    field.amplitude = 40;
    field.time = 0.3f;
    DrawList list;
    engine_.director().buildDrawList(list);
    // Each of the 150 cells gives two triangles, 900 vertices in all. The loop below relies on
    // consecutive triples being triangles.
    ASSERT_EQ(list.vertices.size(), 6u * 15 * 10);
    // This builds a second draw list. The comparison with the first holds because the field's time
    // and amplitude are not touched in between.
    sdltest::Frame f = render();
    int checked = 0, wrong = 0;
    for (std::size_t t = 0; t + 3 <= list.vertices.size(); t += 3) {
        const DrawVertex* v = &list.vertices[t];
        // This is twice the signed area, its sign depending on the winding. Slivers below 1 are
        // skipped, which also keeps the divisions by area and edge length away from zero.
        const float area =
            (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
        if (std::abs(area) < 1) continue;
        for (int y = 0; y < f.height; y += 3)
            for (int x = 0; x < f.width; x += 3) {
                const float px = x + 0.5f, py = y + 0.5f;
                float l[3];
                bool well = true;
                for (int i = 0; i < 3; ++i) {
                    const DrawVertex &a = v[(i + 1) % 3], &b = v[(i + 2) % 3];
                    // The weight of corner i is 1 at that corner and 0 on the edge opposite.
                    // Dividing by the signed area makes it positive inside for either winding, and
                    // the three add up to 1.
                    l[i] = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) / area;
                    // Two pixels in from the edge opposite corner i.
                    const float edge = std::hypot(b.x - a.x, b.y - a.y);
                    // Weight times area over edge length is the distance to that edge in pixels:
                    // 0.1 * 5000 / 80 = 6.25. Outside the triangle some weight is negative and
                    // fails the same test.
                    if (l[i] * std::abs(area) / edge < 2) well = false;
                }
                if (!well) continue;
                const float tx = (l[0] * v[0].u + l[1] * v[1].u + l[2] * v[2].u) * 1024;
                // Unlike the sprite check above, no flip is needed: the vertex's v already runs
                // down from the picture's top row.
                const float ty = (l[0] * v[0].v + l[1] * v[1].v + l[2] * v[2].v) * 768;
                if (std::abs(tx - 512) < kBorderTexels || std::abs(ty - 384) < kBorderTexels)
                    continue;
                ++checked;
                Color4 want = patternAt(tx - 0.5f, ty - 0.5f, 1024, 768);
                if (!sdltest::near(f.at(x, y), want, kTolerance) && wrong++ < 5)
                    ADD_FAILURE() << "mesh pixel " << x << "," << y << " texel " << tx << "," << ty;
            }
    }
    EXPECT_EQ(wrong, 0);
    // Each pass over the view samples 342 x 256 = 87552 points, so this asks that a fair share of
    // them landed well inside some triangle.
    EXPECT_GT(checked, 10000);
}

TEST_F(SdlPictureTest, EdgesFollowThePixelCentresTheyCover) {
    // A pixel is covered when its centre is inside, on the left and top edges included (the
    // rule triangles fill by), wherever the edges fall between pixels.
    auto* s = layer_->addChild(Sprite::create("pattern_200x100.png"));
    for (Vec2 corner : {Vec2{100, 50}, Vec2{100.2f, 50.7f}, Vec2{100.5f, 50.5f},
                        Vec2{100.7f, 50.2f}, Vec2{-20.6f, 680.3f}}) {
        SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y);
        s->setPosition({corner.x + 100, corner.y + 50});
        sdltest::Frame f = render();
        // In the target's rows, y down from the top.
        const float top = kViewHeight - (corner.y + 100), bottom = kViewHeight - corner.y;
        // The first column whose centre is not left of the edge: 100.2 gives 100, 100.5 still
        // gives 100 because a centre on the edge counts, and 100.7 gives 101. The right end uses
        // the same formula and so is the first column left out.
        const int x0 = static_cast<int>(std::ceil(corner.x - 0.5f));
        const int x1 = static_cast<int>(std::ceil(corner.x + 200 - 0.5f));
        const int r0 = static_cast<int>(std::ceil(top - 0.5f));
        const int r1 = static_cast<int>(std::ceil(bottom - 0.5f));
        // Whether the pixel is lit, or nothing when it is off the view.
        auto lit = [&](int x, int row) -> std::optional<bool> {
            if (x < 0 || row < 0 || x >= kViewWidth || row >= kViewHeight) return std::nullopt;
            // Rows here count from the top, as the fill rule does, while the frame counts from the
            // bottom.
            Color4 c = f.at(x, kViewHeight - 1 - row);
            return c.r > 0 || c.g > 0 || c.b > 0;
        };
        // Clamping to the view puts the middle probes on a visible part. For the corner at (-20.6,
        // 680.3) rows run from -12 to 88, and the middle is taken as 44.
        const int midRow = (std::max(r0, 0) + std::min(r1, kViewHeight)) / 2;
        const int midX = (std::max(x0, 0) + std::min(x1, kViewWidth)) / 2;
        // One probe on each side of each of the four edges, plus the first visible corner pixel.
        const struct {
            int x, row;
            bool lit;
        } probes[] = {
            {x0 - 1, midRow, false},
            {x0, midRow, true},
            {x1 - 1, midRow, true},
            {x1, midRow, false},
            {midX, r0 - 1, false},
            {midX, r0, true},
            {midX, r1 - 1, true},
            {midX, r1, false},
            {std::max(x0, 0), std::max(r0, 0), true},
        };
        int seen = 0;
        for (const auto& p : probes)
            if (std::optional<bool> on = lit(p.x, p.row)) {
                ++seen;
                EXPECT_EQ(*on, p.lit) << "pixel " << p.x << ", row " << p.row;
            }
        // The picture hanging over the top left corner loses four of the nine probes to the view's
        // limits, which leaves exactly five.
        EXPECT_GE(seen, 5);
    }
}

TEST_F(SdlPictureTest, OneTexelWidePictureStretchesToItsColumn) {
    auto* s = layer_->addChild(Sprite::create("pattern_1x64.png"));
    s->setPosition({512, 384});
    s->setScale(150, 4);  // 150 x 256
    sdltest::Frame f = render();
    for (int y = 384 - 120; y <= 384 + 120; y += 8)
        for (int x = 512 - 70; x <= 512 + 70; x += 10) {
            // The picture's top edge is at 384 + 128 = 512 and each texel is 4 pixels high. At y =
            // 384 that gives ty = 31.875, so a green of about 127.
            const float ty = (384 + 128 - (y + 0.5f)) / 4.0f;
            Color4 want = patternAt(0, ty - 0.5f, 1, 64);
            Color4 got = f.at(x, y);
            EXPECT_NEAR(got.g, want.g, kTolerance) << x << "," << y;
            EXPECT_EQ(got.r, 0) << x << "," << y;
        }
    // Half the stretched width is 75, so one pixel of leeway is left on either side.
    EXPECT_EQ(f.litPixels(0, 0, 512 - 76, kViewHeight), 0);
    EXPECT_EQ(f.litPixels(512 + 76, 0, kViewWidth, kViewHeight), 0);
}

TEST_F(SdlPictureTest, TurnedTextStaysInsideItsTurnedBox) {
    auto* label = layer_->addChild(Label::create("Gelato", sdltest::kFont, 60));
    label->setPosition({512, 384});
    label->setColor({255, 255, 255});
    for (float degrees : {0.0f, 90.0f, 35.0f, 180.0f}) {
        SCOPED_TRACE(degrees);
        label->setRotation(degrees);
        // Taken after the rotation is set, since the box has to enclose the label as it is now
        // turned.
        Rect box = label->boundingBox();
        sdltest::Frame f = render();
        const int x0 = static_cast<int>(box.minX()), y0 = static_cast<int>(box.minY());
        const int x1 = static_cast<int>(box.maxX()) + 1, y1 = static_cast<int>(box.maxY()) + 1;
        const int all = f.litPixels(0, 0, f.width, f.height);
        EXPECT_GT(all, 500);
        // Equal counts mean that no lit pixel lies beyond the box widened by 3 pixels.
        EXPECT_EQ(f.litPixels(x0 - 3, y0 - 3, x1 + 3, y1 + 3), all);
        // The ink's centre stays near the box's centre, whichever way the box is turned.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (f.at(x, y).r > 128) sx += x, sy += y, ++n;
        // Stops here when no strong ink was found, as the means below divide by n.
        ASSERT_GT(n, 0);
        EXPECT_NEAR(sx / n, box.minX() + box.size.width / 2, box.size.width * 0.15);
        EXPECT_NEAR(sy / n, box.minY() + box.size.height / 2, box.size.height * 0.15);
    }
}

}  // namespace
