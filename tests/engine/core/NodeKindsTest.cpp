// Labels, progress bars, particle systems and the wave grid as the game uses them.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TestSupport.h"
#include "engine/base/DrawList.h"
#include "engine/core/Actions.h"
#include "engine/core/GridNode.h"
#include "engine/core/Label.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class NodeKindsTest : public enginetest::EngineTest {
  protected:
    void copyFont() {
        std::filesystem::create_directories(assetDir_ / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/opentype/lobstertwo/LobsterTwo-Bold.otf",
                                   assetDir_ / "fonts/LobsterTwo-Bold.otf");
    }
};

TEST_F(NodeKindsTest, BarShowsThePartItsMidpointAndRateSelect) {
    Layer* layer = runScene();
    auto* bar = layer->addChild(ProgressBar::create("box_40x20.png"));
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
    EXPECT_EQ(l->contentSize().height, one.height);
    EXPECT_GT(one.height, 20);
    EXPECT_THROW(Label::create("x", "fonts/Missing.otf", 20), AssetError);
}

TEST_F(NodeKindsTest, ParticleSystemEmitsDrawsAndRemovesItself) {
    std::filesystem::copy_file(std::string(GELARION_TEST_DATA) + "/particles/gravity.plist",
                               assetDir_ / "burst.plist");
    enginetest::writePicture(assetDir_, "spark.png", 16, 16);
    Layer* layer = runScene();
    NodeRef<ParticleSystem> p = layer->addChild(ParticleSystem::create("burst.plist"), 300);
    p->runAction(sequence(delay(1.0), removeSelf()));
    frames(30);
    EXPECT_FALSE(p->emitter().particles().empty());
    DrawList list;
    director().buildDrawList(list);
    ASSERT_FALSE(list.commands.empty());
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
    grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
    auto* outside = layer->addChild(Sprite::create("box_10x10.png"));
    outside->setPosition({500, 500});
    frames(20);
    DrawList list;
    director().buildDrawList(list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].count, 15u * 10u * 6u);  // a mesh as fine as the grid
    EXPECT_EQ(list.commands[1].count, 6u);              // a plain quad
}

}  // namespace
