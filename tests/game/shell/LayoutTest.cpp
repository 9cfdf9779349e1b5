// The two mappings from the design space on the window sizes that matter.
#include <gtest/gtest.h>

#include "../GameTestSupport.h"

using engine::Vec2;

namespace {

// Checks how the 1024 by 768 design space lands on windows of several shapes, and that the title's
// background fills them. Both fixtures are parameterised: each case boots the game at its own
// window size and carries the numbers expected there. The first test reads the scales from the
// current layer and maps the centre of the design space both ways; the second finds the background
// sprite by name and compares its picture, scale and bounding box.
struct LayoutCase {
    engine::Size window;
    float scaleMin;
    Vec2 stretched, uniform;  // of the design point (512, 384)
};

class LayoutTest : public gametest::GameTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, StretchAndUniformMappings) {
    const LayoutCase& c = GetParam();
    boot(c.window);
    GameLayer* l = layer();
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->scaleX, c.window.width / 1024);
    EXPECT_FLOAT_EQ(l->scaleY, c.window.height / 768);
    EXPECT_FLOAT_EQ(l->scaleMin, c.scaleMin);
    // On 768 by 1024 stretching gives y = 384 * 1024 / 768 = 512, while the uniform mapping gives
    // 384 * 0.75 = 288, so nothing is centred there. On 1136 by 640 the uniform x is 570.21, not
    // the plain product 512 * 0.8333 = 426.67.
    Vec2 s = l->stretch({512, 384}), u = l->uniform({512, 384});
    // The tolerance leaves room for expected values rounded to two decimals, such as 570.21.
    EXPECT_NEAR(s.x, c.stretched.x, 0.05);
    EXPECT_NEAR(s.y, c.stretched.y, 0.05);
    EXPECT_NEAR(u.x, c.uniform.x, 0.05);
    EXPECT_NEAR(u.y, c.uniform.y, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LayoutTest,
    ::testing::Values(LayoutCase{{1024, 768}, 1.0f, {512, 384}, {512, 384}},
                      LayoutCase{{2048, 1536}, 2.0f, {1024, 768}, {1024, 768}},
                      LayoutCase{{1136, 640}, 640.0f / 768, {568, 320}, {570.21f, 320}},
                      LayoutCase{{768, 1024}, 0.75f, {384, 512}, {384, 288}}));

}  // namespace

namespace {

// The title's background on the class-5 windows and one other: the picture, its scale, and that
// it covers the whole window (a quarter of it showing would be the fault).
struct BackgroundCase {
    engine::Size window;
    const char* picture;
    float scaleX, scaleY;
};

class BackgroundTest : public gametest::GameTest,
                       public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundTest, CoversTheWindow) {
    const BackgroundCase& c = GetParam();
    boot(c.window);
    auto* bg = nodeAs<engine::Sprite>("background");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->describe(), c.picture);
    EXPECT_FLOAT_EQ(bg->scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(bg->scaleY(), c.scaleY);
    engine::Rect box = bg->boundingBox();
    // The checks are one-sided because the picture may overhang the window; the 0.01 absorbs float
    // rounding.
    EXPECT_LE(box.minX(), 0.01f);
    EXPECT_LE(box.minY(), 0.01f);
    EXPECT_GE(box.maxX(), c.window.width - 0.01f);
    EXPECT_GE(box.maxY(), c.window.height - 0.01f);
}

// The portrait class-5 rows scale both axes by height, 568 / 640 = 0.8875, so the picture keeps
// its proportions and overhangs at the sides. The 844 by 390 row scales each axis separately,
// about 0.824 and 0.508, which distorts the picture but fits it exactly.
INSTANTIATE_TEST_SUITE_P(
    Windows, BackgroundTest,
    ::testing::Values(
        BackgroundCase{{1136, 640}, "i_BG_Splash_hd.jpg", 1, 1},
        BackgroundCase{{568, 320}, "i_BG_Splash_hd.jpg", 0.5f, 0.5f},
        BackgroundCase{{320, 568}, "i_BG_Splash_hd.jpg", 568.0f / 640, 568.0f / 640},
        BackgroundCase{{640, 1136}, "i_BG_Splash_hd.jpg", 1136.0f / 640, 1136.0f / 640},
        BackgroundCase{{1024, 768}, "BG_Splash_ipad.jpg", 1, 1},
        BackgroundCase{{844, 390}, "BG_Splash_ipad.jpg", 844.0f / 1024, 390.0f / 768}));

}  // namespace
