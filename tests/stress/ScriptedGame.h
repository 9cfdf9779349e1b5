// The real game booted exactly as the headless runner boots it, driven by runner commands that
// are written down as they run: the script it keeps replays the same frames, touches and trace
// with `gelarion --headless <args> --script FILE`.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"

namespace stress {

using harness::GameSetup;

// One trace line of the frame just run.
struct TraceEvent {
    std::string kind, text;
};

class ScriptedGame : private harness::GameHarness {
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
    using GameHarness::keepTrace;
    using GameHarness::trace;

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
    using GameHarness::framesRun;
    // Touch phases by the scene running when each was delivered.
    const std::map<std::string, std::uint64_t>& eventsByScene() const { return eventsByScene_; }
    bool inBackground() const { return inBackground_; }

    // The game as the harness shows it (see GameHarness).
    using GameHarness::centreOf;
    using GameHarness::eng;
    using GameHarness::layer;
    using GameHarness::node;
    using GameHarness::sceneName;
    using GameHarness::store;

  private:
    void touch(engine::TouchPhase phase, engine::Vec2 p, const char* word);
    void runFrame();
    void line(const std::string& text);

    FrameCheck check_;
    std::vector<TraceEvent> frameTrace_;
    bool recording_ = true;
    bool stopped_ = false;
    bool inBackground_ = false;
    std::string script_;
    std::uint64_t events_ = 0;
    std::map<std::string, std::uint64_t> eventsByScene_;
};

// Drawing coordinates the runner reads back exactly: quarter pixels.
engine::Vec2 quantised(engine::Vec2 p);

}  // namespace stress
