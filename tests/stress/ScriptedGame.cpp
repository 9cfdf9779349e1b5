/*
 * Turns each command into a script line and, for touches and waits, into frames of the underlying
 * harness. A trace listener gathers lines into frameTrace_, and runFrame hands them to the frame
 * check after every frame. Once the check returns false, stopped_ makes later touches, waits and
 * background changes return at once, writing nothing.
 */
#include "ScriptedGame.h"

#include <cmath>
#include <cstdio>

#include "CommandWords.h"

using namespace engine;

namespace stress {

// The nearest quarter: 10.3 becomes round(41.2) / 4 = 10.25.
Vec2 quantised(Vec2 p) {
    return {std::round(p.x * 4) / 4, std::round(p.y * 4) / 4};
}

ScriptedGame::ScriptedGame(GameSetup setup) : GameHarness(std::move(setup)) {
    script_.reserve(1 << 20);
}

ScriptedGame::~ScriptedGame() = default;

void ScriptedGame::boot() {
    // Registered before the launch, so what the launch traces reaches the check along with the
    // first frame.
    addTraceListener([this](std::int64_t, std::string_view kind, std::string_view text) {
        frameTrace_.push_back({std::string(kind), std::string(text)});
    });
    GameHarness::boot();
}

void ScriptedGame::line(const std::string& text) {
    if (!recording_) return;
    script_ += text;
    script_ += '\n';
}

void ScriptedGame::runFrame() {
    frames(1);
    std::vector<TraceEvent> seen;
    seen.swap(frameTrace_);
    if (check_ && !check_(seen)) stopped_ = true;
}

void ScriptedGame::touch(TouchPhase phase, Vec2 p, const char* word) {
    if (stopped_) return;
    // Rounded before both uses, so the script and the game get the same point.
    p = quantised(p);
    line(std::string(word) + " " + player::pointWords(p.x, p.y));
    queue(phase, p);
    ++events_;
    ++eventsByScene_[sceneName()];
    runFrame();
}

void ScriptedGame::down(Vec2 p) {
    touch(TouchPhase::Began, p, "down");
}
void ScriptedGame::move(Vec2 p) {
    touch(TouchPhase::Moved, p, "move");
}
void ScriptedGame::up(Vec2 p) {
    touch(TouchPhase::Ended, p, "up");
}

void ScriptedGame::waitFrames(std::int64_t n) {
    if (stopped_ || n <= 0) return;
    // Four decimals bring the runner back to exactly n frames.
    auto waitLine = [](std::int64_t frames) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "wait %.4f", static_cast<double>(frames) / 60.0);
        return std::string(buf);
    };
    // Written first, so a crash inside the wait still replays into it.
    std::size_t at = script_.size();
    line(waitLine(n));
    std::int64_t i = 0;
    while (i < n && !stopped_) {
        runFrame();
        ++i;
    }
    // i includes the frame that failed: a 10-frame wait stopped in its third frame changes from
    // "wait 0.1667" to "wait 0.0500".
    if (i < n) {
        // Stopped by a broken rule: the replay ends on the frame that broke it.
        script_.resize(at);
        line(waitLine(i));
    }
}

void ScriptedGame::background() {
    if (stopped_) return;
    line("background");
    GameHarness::background();
    inBackground_ = true;
}

void ScriptedGame::foreground() {
    if (stopped_) return;
    line("foreground");
    GameHarness::foreground();
    inBackground_ = false;
}

void ScriptedGame::comment(const std::string& text) {
    line("# " + text);
}

}  // namespace stress
