// Labels, progress bars, particle systems and the wave grid as the game uses them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSupport.h"
#include "engine/base/DrawList.h"
#include "engine/core/Actions.h"
#include "engine/core/DrawContext.h"
#include "engine/core/GridNode.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

// Puts one kind of node at a time into a running scene, steps frames where an action has to
// progress, and then checks the node's geometry or the draw list the director builds. Assets a
// test adds itself are written to the fixture's asset directory before the node that loads them is
// created. The last test needs no scene: it sends one quad through a draw context with a
// hand-filled wave field and works out each vertex of the mesh again for comparison.
class NodeKindsTest : public enginetest::EngineTest {
  protected:
    // Call this before creating a label with that font, and once per asset directory: copy_file
    // throws if the target already exists, or if the font is not installed at the system path.
    void copyFont() {
        std::filesystem::create_directories(assetDir_ / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/opentype/lobstertwo/LobsterTwo-Bold.otf",
                                   assetDir_ / "fonts/LobsterTwo-Bold.otf");
    }
};

TEST_F(NodeKindsTest, BarShowsThePartItsMidpointAndRateSelect) {
    Layer* layer = runScene();
    auto* bar = layer->addChild(ProgressBar::create("box_40x20.png"));
    // The shown rectangle is in fractions of the picture, with y counted from the bottom. An axis
    // with rate 0 stays whole; on the other, the part shrinks towards the midpoint. At 25 % with
    // midpoint x = 1 the left edge is 1 * (1 - 0.25) = 0.75 and the width 0.25.
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    } cases[] = {
        {{1, 0}, {0, 1}, 40, {{0, 0}, {1, 0.4f}}},  // the patience meter: bottom 40 %
        {{1, 0}, {0, 1}, 100, {{0, 0}, {1, 1}}},
        {{0, 0.5f}, {1, 0}, 25, {{0, 0}, {0.25f, 1}}},  // left to right
        {{1, 0.5f}, {1, 0}, 25, {{0.75f, 0}, {0.25f, 1}}},
    };
    // One bar serves each case, so all three properties are set every time and nothing carries
    // over from the row before.
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect r = bar->visibleFraction();
        EXPECT_NEAR(r.minX(), c.shown.minX(), 1e-6);
        EXPECT_NEAR(r.minY(), c.shown.minY(), 1e-6);
        EXPECT_NEAR(r.maxX(), c.shown.maxX(), 1e-6);
        EXPECT_NEAR(r.maxY(), c.shown.maxY(), 1e-6);
    }
    // An empty bar adds no command at all, not even a quad of zero area. The bar is the layer's
    // only child, so the whole list must be empty.
    bar->setPercentage(0);
    DrawList list;
    director().buildDrawList(list);
    EXPECT_TRUE(list.commands.empty());
}

TEST_F(NodeKindsTest, LabelSizeFollowsItsText) {
    copyFont();
    Layer* layer = runScene();
    auto* l = layer->addChild(Label::create("0", "fonts/LobsterTwo-Bold.otf", 25));
    Size one = l->contentSize();
    l->setString("0/75");
    EXPECT_GT(l->contentSize().width, one.width);
    // The height is compared exactly: it depends on the font and size, not on which characters the
    // text has.
    EXPECT_EQ(l->contentSize().height, one.height);
    EXPECT_GT(one.height, 20);
    EXPECT_THROW(Label::create("x", "fonts/Missing.otf", 20), AssetError);
}

TEST_F(NodeKindsTest, ParticleSystemEmitsDrawsAndRemovesItself) {
    std::filesystem::copy_file(std::string(GELARION_TEST_DATA) + "/particles/gravity.plist",
                               assetDir_ / "burst.plist");
    enginetest::writePicture(assetDir_, "spark.png", 16, 16);
    Layer* layer = runScene();
    // Held by a NodeRef because the node removes itself during the test; a plain pointer would
    // dangle at the last check.
    NodeRef<ParticleSystem> p = layer->addChild(ParticleSystem::create("burst.plist"), 300);
    p->runAction(sequence(delay(1.0), removeSelf()));
    // The first 30 frames end before the one-second delay does, so the system is still there and
    // emitting; the 30 after the draw check carry it past the removal.
    frames(30);
    EXPECT_FALSE(p->emitter().particles().empty());
    DrawList list;
    director().buildDrawList(list);
    ASSERT_FALSE(list.commands.empty());
    // Only the plist was passed to create, so the picture's name on the command can only have come
    // through it.
    EXPECT_EQ(list.commands.front().texture->name, "spark.png");
    frames(30);
    EXPECT_FALSE(p);
    EXPECT_THROW(ParticleSystem::create("nothing.plist"), AssetError);
}

TEST_F(NodeKindsTest, WaveGridDistortsItsChildrenOnly) {
    Layer* layer = runScene();
    auto* grid = layer->addChild(GridNode::create());
    auto* inside = grid->addChild(Sprite::create("box_40x20.png"), 10);
    inside->setPosition({125, 700});
    // The grid size given here, 15 by 10, is what the vertex count below is worked out from.
    grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
    auto* outside = layer->addChild(Sprite::create("box_10x10.png"));
    outside->setPosition({500, 500});
    frames(20);
    DrawList list;
    director().buildDrawList(list);
    // The grid was added first, so its sprite is command 0 with 15 * 10 cells of 6 vertices, 900
    // in all. The sprite outside keeps its 6, which shows that the wave does not leak to nodes
    // drawn after the grid.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].count, 15u * 10u * 6u);  // a mesh as fine as the grid
    EXPECT_EQ(list.commands[1].count, 6u);              // a plain quad
}

// The renderer walks a wave's cells as strips only where each cell's corners are exactly its
// neighbours': every grid point displaced once, the same bits in all four cells around it.
TEST(WaveMeshTest, CellsAreMadeOfTheDisplacedGridPointsTheirNeighboursShare) {
    struct Case {
        int gx, gy;
    } cases[] = {{15, 10}, {1, 1}, {64, 2}, {70, 3}};  // the last wider than a row held at once
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gx << "x" << c.gy);
        WaveField field;
        field.time = 0.37f;
        field.waves = 18;
        field.amplitude = 15;
        field.gridX = c.gx;
        field.gridY = c.gy;
        field.view = {1024, 768};
        // Scales by 1.5 and then moves, so the 90 x 60 box covers x 80 to 215 and y 655 to 745,
        // inside the view.
        const Affine world{1.5f, 0, 0, 1.5f, 80, 655};
        const float u0 = 0.1f, v0 = 0.2f, u1 = 0.9f, v1 = 0.8f;
        const Rect box{{0, 0}, {90, 60}};
        DrawList list;
        DrawContext ctx{list, &field};
        ctx.quad(nullptr, Blend::Alpha, world, box, u0, v0, u1, v1, {255, 255, 255, 200});
        // An assert, because the loops below index the vertices by cell and would read past the
        // end of a shorter list.
        ASSERT_EQ(list.vertices.size(), static_cast<std::size_t>(c.gx * c.gy * 6));
        // The expected vertex at grid point (i, j). Texture v runs against y: the row j = 0 gets
        // v1 = 0.8 and the top row v0 = 0.2. Keep the order of the arithmetic, since the results
        // are compared bit for bit.
        const auto point = [&](int i, int j) {
            const float fx = static_cast<float>(i) / static_cast<float>(c.gx);
            const float fy = static_cast<float>(j) / static_cast<float>(c.gy);
            const Vec2 p = field.displace(
                world.apply({box.minX() + box.size.width * fx, box.minY() + box.size.height * fy}));
            return DrawVertex{
                p.x, p.y, u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy, {255, 255, 255, 200}};
        };
        for (int j = 0; j < c.gy; ++j)
            for (int i = 0; i < c.gx; ++i) {
                // Cells are stored row by row from the lowest y: in the 15 x 10 grid, cell (2, 1)
                // is number 17 and starts at vertex 102.
                const int cell = j * c.gx + i;
                const DrawVertex* v = &list.vertices[6 * static_cast<std::size_t>(cell)];
                const DrawVertex a = point(i, j), b = point(i + 1, j), cc = point(i + 1, j + 1),
                                 d = point(i, j + 1);
                // Two triangles that share the diagonal from a to cc.
                const DrawVertex want[6] = {a, b, cc, a, cc, d};
                for (int k = 0; k < 6; ++k) {
                    SCOPED_TRACE(testing::Message() << "cell " << i << "," << j << " corner " << k);
                    // Exact comparison on purpose: a tolerance would accept corners that differ in
                    // the last bit between neighbouring cells.
                    EXPECT_EQ(v[k].x, want[k].x);
                    EXPECT_EQ(v[k].y, want[k].y);
                    EXPECT_EQ(v[k].u, want[k].u);
                    EXPECT_EQ(v[k].v, want[k].v);
                    EXPECT_TRUE(v[k].color == want[k].color);
                }
            }
    }
}

}  // namespace
