#include "ScriptedGame.h"

#include <cmath>
#include <cstdio>

#include "app/HostActivity.h"
#include "engine/core/Assets.h"
#include "engine/core/Trace.h"
#include "engine/services/Log.h"

using namespace engine;

namespace stress {

namespace {

std::string valueText(const SettingValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<std::int32_t>(v));
}

std::string pointText(Vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

Vec2 quantised(Vec2 p) {
    return {std::round(p.x * 4) / 4, std::round(p.y * 4) / 4};
}

std::string GameSetup::args() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "--window %dx%d --seed %u --clock %02d:%02d:%02d",
                  static_cast<int>(window.width), static_cast<int>(window.height), seed,
                  clock.hours, clock.minutes, clock.seconds);
    std::string out = buf;
    for (const auto& [k, v] : sets) out += " --set " + k + "=" + valueText(v);
    return out;
}

ScriptedGame::ScriptedGame(GameSetup setup) : setup_(std::move(setup)) {
    script_.reserve(1 << 20);
    assets::setRoot(GELARION_ASSET_DIR);
    debuglog::setStderrEnabled(false);
    // As the runner: --set values are the starting state, written before the trace is on.
    previous_ = setTraceSink({});
    for (const auto& [k, v] : setup_.sets) {
        if (const bool* b = std::get_if<bool>(&v))
            store_.setBool(k, *b);
        else
            store_.setInt(k, std::get<std::int32_t>(v));
    }
    backend_.emplace(setup_.window, setup_.clock);
    host_.emplace(*backend_, store_);
    driver_.emplace(*host_);
    host_->engine().random().seed(setup_.seed);
}

ScriptedGame::~ScriptedGame() {
    driver_.reset();
    app_.reset();
    host_.reset();
    setTraceSink(previous_);
}

void ScriptedGame::boot() {
    const Engine* e = &host_->engine();
    setTraceSink([this, e](std::string_view kind, std::string_view text) {
        frameTrace_.push_back({std::string(kind), std::string(text)});
        if (keepTrace_) traceLines_.push_back(traceLine(e->now().us, kind, text));
    });
    registerHostActivity();
    app_.emplace();
    host_->launch(*app_);
}

void ScriptedGame::line(const std::string& text) {
    if (!recording_) return;
    script_ += text;
    script_ += '\n';
}

void ScriptedGame::runFrame() {
    driver_->frames(1);
    ++frames_;
    std::vector<TraceEvent> seen;
    seen.swap(frameTrace_);
    if (check_ && !check_(seen)) stopped_ = true;
}

void ScriptedGame::touch(TouchPhase phase, Vec2 p, const char* word) {
    if (stopped_) return;
    p = quantised(p);
    line(std::string(word) + " " + pointText(p));
    eng().director().queueTouch(phase, {p.x, eng().director().winSize().height - p.y});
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
    if (i < n) {
        // Stopped by a broken rule: the replay ends on the frame that broke it.
        script_.resize(at);
        line(waitLine(i));
    }
}

void ScriptedGame::background() {
    if (stopped_) return;
    line("background");
    host_->enterBackground();
    inBackground_ = true;
}

void ScriptedGame::foreground() {
    if (stopped_) return;
    line("foreground");
    host_->enterForeground();
    inBackground_ = false;
}

void ScriptedGame::comment(const std::string& text) {
    line("# " + text);
}

std::string ScriptedGame::sceneName() {
    Scene* s = eng().director().runningScene();
    return s ? s->title() : std::string{};
}

GameLayer* ScriptedGame::layer() {
    Scene* s = eng().director().runningScene();
    if (!s || s->children().empty()) return nullptr;
    return dynamic_cast<GameLayer*>(s->children().front());
}

Node* ScriptedGame::node(const std::string& name) {
    Scene* s = eng().director().runningScene();
    return s ? s->findByName(name) : nullptr;
}

Vec2 ScriptedGame::centreOf(Node& n) {
    Rect r = n.boundingBox();
    Vec2 local{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
    Vec2 world = n.parent() ? n.parent()->convertToWorldSpace(local) : local;
    Scene* s = eng().director().runningScene();
    return s ? s->convertToNodeSpace(world) : world;
}

}  // namespace stress
