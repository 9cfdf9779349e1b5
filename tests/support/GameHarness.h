// The real game booted in this process exactly as the headless runner boots it, for tests,
// stress tests and benchmarks: the runner's starting options, a store to preset, whole frames of
// 1/60 s, touches in drawing coordinates, the trace, and lookups of the running scene's nodes by
// name, the way a player reads the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/services/SettingsStore.h"
#include "game/GameApp.h"
#include "game/shell/GameLayer.h"
#include "game/shell/SceneManager.h"

namespace harness {

// The runner options a game starts with.
struct GameSetup {
    engine::Size window{1024, 768};
    std::uint32_t seed = 1;
    engine::TimeOfDay clock{12, 0, 0};
    // Stored before launch, as --set puts them: the starting state, not traced.
    std::vector<std::pair<std::string, engine::SettingValue>> sets;
    // Pixels per point the frames are drawn at (the picture set in use), as --scale.
    int scale = 1;

    // As runner options: "--window 1024x768 --seed 1 --clock 12:00:00 --set K=V ...".
    std::string args() const;
    // From runner options, read as the runner reads them; throws std::invalid_argument for
    // options it would refuse.
    static GameSetup fromArgs(const std::vector<std::string>& args);
};

class GameHarness {
  public:
    explicit GameHarness(GameSetup setup = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Presets before boot(); with the setup's sets, the store the game starts from.
    engine::MemorySettingsStore& store() { return store_; }
    GameSetup& setup() { return setup_; }
    // The launch (device class, first-run defaults, main menu). Once per harness.
    void boot();
    bool booted() const { return host_.has_value(); }

    // Whole frames as the runner steps them.
    void frames(std::int64_t n);
    // Whole frames nearest to `s` seconds.
    void seconds(double s);
    // One frame of update alone (input, timers, actions, scene change), no draw list.
    void updateOnly();
    std::int64_t framesRun() const { return frame_; }

    // Queues a touch phase for the next frame, in drawing coordinates (origin bottom-left).
    void queue(engine::TouchPhase phase, engine::Vec2 p);
    // One touch phase at the next frame; then that frame passes.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    // Down, `moves` even steps up to the second point, up there.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 8);
    void background();
    void foreground();

    // Every trace line is counted; kept as "T KIND TEXT" only when asked (long sessions would
    // grow without end).
    void keepTrace(bool on = true) { keepTrace_ = on; }
    const std::vector<std::string>& trace() const { return traceLines_; }
    void clearTrace() { traceLines_.clear(); }
    // Kept lines of one kind (their texts), in order; whether one has this text.
    std::vector<std::string> traced(const std::string& kind) const;
    bool traceHas(const std::string& kind, const std::string& text) const;
    std::uint64_t traceCount() const { return traceCount_; }
    // Called with every trace line as it happens (virtual microseconds, kind, text).
    using TraceListener =
        std::function<void(std::int64_t us, std::string_view kind, std::string_view text)>;
    int addTraceListener(TraceListener listener);
    void removeTraceListener(int id);

    engine::Host& host() { return *host_; }
    engine::Engine& eng() { return host_->engine(); }
    // The booted application object, and the context it hands the scenes.
    GameApp& app() { return *app_; }
    const GameContext& game() { return SceneManager::context(); }
    // Virtual seconds since boot.
    double now() { return eng().now().seconds(); }
    // The running scene's class name ("" without one), its layer, and a node of it by name
    // (depth first), or null.
    std::string sceneName();
    GameLayer* layer();
    template <class T>
    T* layerAs() {
        return dynamic_cast<T*>(layer());
    }
    engine::Node* node(const std::string& name);
    template <class T>
    T* nodeAs(const std::string& name) {
        return dynamic_cast<T*>(node(name));
    }
    // Where a node stands in scene coordinates, as the runner's dump shows it.
    engine::Vec2 at(const engine::Node& n);
    // The centre of a node's box in scene coordinates, to touch it.
    engine::Vec2 centreOf(const engine::Node& n);

  private:
    void step(bool draw);
    void touch(engine::TouchPhase phase, engine::Vec2 p);

    GameSetup setup_;
    engine::MemorySettingsStore store_;
    std::optional<engine::HeadlessBackend> backend_;
    std::optional<engine::Host> host_;
    std::optional<GameApp> app_;
    engine::TraceSink previous_;
    std::int64_t frame_ = 0;  // frames stepped, for exact 1/60 s steps
    bool keepTrace_ = false;
    std::vector<std::string> traceLines_;
    std::uint64_t traceCount_ = 0;
    std::map<int, TraceListener> listeners_;
    int nextListener_ = 0;
};

// Points the engine at the built asset pack and quiets the log; the harness does it itself,
// this is for those that run the engine without it.
void useBuiltAssets();

}  // namespace harness
