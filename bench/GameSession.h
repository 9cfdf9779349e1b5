// The real game booted on the headless backend for benchmarks: a preset store, the launch
// sequence, frames as the runner steps them, touches in drawing coordinates and lookups of
// the running scene's nodes by name, the way a player reads the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/headless/HeadlessBackend.h"
#include "game/shell/GameApp.h"
#include "game/shell/GameLayer.h"

namespace bench {

class GameSession {
  public:
    // `scale`: pixels per point the frames are drawn at (the picture set in use).
    explicit GameSession(engine::Size window = {1024, 768}, std::uint32_t seed = 1, int scale = 1);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Presets before boot().
    engine::MemorySettingsStore& store() { return store_; }
    // Launches the game (device class, first-run defaults, main menu).
    void boot();

    engine::Host& host() { return *host_; }
    engine::Engine& eng() { return host_->engine(); }
    // Whole frames as the runner steps them: update, then the draw list.
    void frames(std::int64_t n);
    void seconds(double s);
    // One frame of update alone (input, timers, actions, scene change), no draw list.
    void updateOnly();
    // One touch phase at the next frame, in drawing coordinates; then that frame passes.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    // Queues a phase for the next frame without running it.
    void queue(engine::TouchPhase phase, engine::Vec2 p);

    // Virtual seconds since boot.
    double now() { return eng().now().seconds(); }
    std::string sceneName();
    GameLayer* layer();
    // A node of the running scene by name (depth first), or null.
    engine::Node* node(const std::string& name);
    // Where a node stands in scene coordinates, as the runner's dump shows it.
    engine::Vec2 at(const engine::Node& n);
    // Trace lines seen so far (they are counted, not kept).
    std::uint64_t traceLines() const { return traceLines_; }

  private:
    engine::MemorySettingsStore store_;
    std::optional<engine::HeadlessBackend> backend_;
    std::optional<engine::Host> host_;
    std::optional<GameApp> app_;
    engine::TraceSink previous_;
    std::uint64_t traceLines_ = 0;
    std::uint32_t seed_;
    std::int64_t frame_ = 0;  // frames stepped, for exact 1/60 s steps
};

// Points the engine at the built asset pack and quiets the log; once per process is enough.
void useBuiltAssets();

}  // namespace bench
