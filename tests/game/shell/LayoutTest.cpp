// The two mappings from the design space on the window sizes that matter.
#include <gtest/gtest.h>

#include "../GameTestSupport.h"

using engine::Vec2;

namespace {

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
    Vec2 s = l->stretch({512, 384}), u = l->uniform({512, 384});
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
