// The real game booted exactly as the headless runner boots it, driven by runner commands that
// are written down as they run: the script it keeps replays the same frames, touches and trace
// with `gelarion --headless <args> --script FILE`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/services/SettingsStore.h"
#include "game/GameApp.h"
#include "game/shell/GameLayer.h"

namespace stress {

// The runner options a game starts with.
struct GameSetup {
    engine::Size window{1024, 768};
    std::uint32_t seed = 1;
    engine::TimeOfDay clock{12, 0, 0};
    std::vector<std::pair<std::string, engine::SettingValue>> sets;

    // As runner options: "--window 1024x768 --seed 1 --clock 12:00:00 --set K=V ...".
    std::string args() const;
};

// One trace line of the frame just run.
struct TraceEvent {
    std::string kind, text;
};

class ScriptedGame {
  public:
    explicit ScriptedGame(GameSetup setup);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    // The launch, as the runner does it before the first command.
    void boot();

    // Called after every frame with that frame's trace; returns false to stop the game, after
    // which every command below does nothing.
    using FrameCheck = std::function<bool(const std::vector<TraceEvent>&)>;
    void setFrameCheck(FrameCheck check) { check_ = std::move(check); }
    bool stopped() const { return stopped_; }
    // Keeps every trace line as the runner prints it ("T KIND TEXT").
    void keepTrace() { keepTrace_ = true; }
    const std::vector<std::string>& trace() const { return traceLines_; }

    // Runner commands, in drawing coordinates; each touch phase is one frame.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void waitFrames(std::int64_t n);
    void background();
    void foreground();
    void comment(const std::string& text);
    // Runs without writing commands down, for sessions too long to replay (memory is
    // measured there, and a growing script would count).
    void stopRecording() {
        recording_ = false;
        script_.clear();
        script_.shrink_to_fit();
    }
    // The commands so far, one per line (without the args line).
    const std::string& script() const { return script_; }
    // Touch phases delivered, and frames run.
    std::uint64_t events() const { return events_; }
    std::uint64_t framesRun() const { return frames_; }
    // Touch phases by the scene running when each was delivered.
    const std::map<std::string, std::uint64_t>& eventsByScene() const { return eventsByScene_; }
    bool inBackground() const { return inBackground_; }

    engine::Engine& eng() { return host_->engine(); }
    engine::MemorySettingsStore& store() { return store_; }
    // The running scene's class name ("" before the first), and its layer.
    std::string sceneName();
    GameLayer* layer();
    // Where a node's box centre stands in drawing coordinates.
    engine::Vec2 centreOf(engine::Node& n);
    // A node of the running scene by name, or null.
    engine::Node* node(const std::string& name);

  private:
    void touch(engine::TouchPhase phase, engine::Vec2 p, const char* word);
    void runFrame();
    void line(const std::string& text);

    GameSetup setup_;
    engine::MemorySettingsStore store_;
    std::optional<engine::HeadlessBackend> backend_;
    std::optional<engine::Host> host_;
    std::optional<engine::FrameDriver> driver_;
    std::optional<GameApp> app_;
    engine::TraceSink previous_;
    FrameCheck check_;
    std::vector<TraceEvent> frameTrace_;
    std::vector<std::string> traceLines_;
    bool keepTrace_ = false;
    bool recording_ = true;
    bool stopped_ = false;
    bool inBackground_ = false;
    std::string script_;
    std::uint64_t events_ = 0, frames_ = 0;
    std::map<std::string, std::uint64_t> eventsByScene_;
};

// Drawing coordinates the runner reads back exactly: quarter pixels.
engine::Vec2 quantised(engine::Vec2 p);

}  // namespace stress
