// Fixture for game tests: the real game booted on a headless window with the built asset pack,
// a store to preset, virtual time by frames or seconds, touches in drawing coordinates, the
// trace as lines, and lookups of the running scene's nodes by name.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/GameApp.h"
#include "game/shell/GameLayer.h"

namespace gametest {

class GameTest : public ::testing::Test {
  protected:
    GameTest();
    ~GameTest() override;

    // Boots the game (launch sequence, main menu) on a window of this size.
    void boot(engine::Size window = {1024, 768}, engine::TimeOfDay clock = {12, 0, 0});
    // Presets before boot().
    engine::MemorySettingsStore& store() { return store_; }

    void frames(int n);
    void seconds(double s);
    // One touch phase at the next frame, in drawing coordinates; then that frame passes.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 8);

    engine::Engine& eng() { return host_->engine(); }
    // The running scene's class name, or "" without one.
    std::string sceneName();
    // The running scene's layer.
    GameLayer* layer();
    template <class T>
    T* layerAs() {
        return dynamic_cast<T*>(layer());
    }
    // A node of the running scene by name (depth first), or null.
    engine::Node* node(const std::string& name);
    template <class T>
    T* nodeAs(const std::string& name) {
        return dynamic_cast<T*>(node(name));
    }
    // The centre of a node's box in scene coordinates, to touch it.
    engine::Vec2 centreOf(const std::string& name);
    double now();

    // Trace lines as "T KIND TEXT", like the runner prints them.
    std::vector<std::string> trace;
    // Trace lines of one kind (their texts), in order.
    std::vector<std::string> traced(const std::string& kind) const;
    bool traceHas(const std::string& kind, const std::string& text) const;
    void clearTrace() { trace.clear(); }

  private:
    void send(engine::TouchPhase phase, engine::Vec2 p);

    engine::MemorySettingsStore store_;
    std::optional<engine::HeadlessBackend> backend_;
    std::optional<engine::Host> host_;
    std::optional<engine::FrameDriver> driver_;
    std::optional<GameApp> app_;
    engine::TraceSink previous_;
};

}  // namespace gametest
