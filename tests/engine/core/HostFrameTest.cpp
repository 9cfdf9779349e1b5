// Host frames: a backend that draws gets each frame's draw list; the headless backend, which
// shows nothing, has none built.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Sprite.h"

namespace {

using namespace engine;

using enginetest::DrawingBackend;

class HostFrameTest : public enginetest::EngineTest {};

TEST_F(HostFrameTest, HeadlessFramesBuildNoDrawList) {
    runScene()->addChild(Sprite::create("box_40x20.png"))->setPosition({100, 100});
    frames(2);
    EXPECT_TRUE(host_.drawList().commands.empty());
    EXPECT_TRUE(host_.drawList().vertices.empty());
}

TEST_F(HostFrameTest, BackendThatDrawsGetsEveryFramesList) {
    DrawingBackend backend({1024, 768});
    Host host(backend, store_);
    auto scene = std::make_unique<Scene>();
    scene->addChild(Sprite::create("box_40x20.png"))->setPosition({100, 100});
    host.engine().director().runWithScene(std::move(scene));
    FrameDriver driver(host);
    driver.frames(3);
    EXPECT_EQ(backend.presented, 3);
    EXPECT_EQ(backend.vertices, 6u);  // one picture, two triangles
    EXPECT_EQ(host.drawList().vertices.size(), 6u);
}

}  // namespace
