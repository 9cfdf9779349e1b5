/*
 * Builds backend, host and application in that order and drives them in virtual time, one frame
 * per step. Touches are queued on the director and taken up by the frame that follows. While a
 * harness lives it replaces the trace sink: boot installs one that counts, keeps and forwards
 * lines, and the destructor puts the earlier one back. Whatever reaches through host_ needs boot
 * first, and node lookups ask for the running scene afresh at each call.
 */
#include "GameHarness.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/RunnerOptions.h"
#include "engine/base/Assets.h"
#include "engine/core/SceneDump.h"
#include "engine/services/Log.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/HostActivity.h"

using namespace engine;

namespace harness {

namespace {

std::string valueText(const SettingValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<std::int32_t>(v));
}

}  // namespace

void useBuiltAssets() {
    assets::setRoot(GELARION_ASSET_DIR);
    debuglog::setStderrEnabled(false);
}

std::string GameSetup::args() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "--window %dx%d --seed %u --clock %02d:%02d:%02d",
                  static_cast<int>(window.width), static_cast<int>(window.height), seed,
                  clock.hours, clock.minutes, clock.seconds);
    std::string out = buf;
    if (scale != 1) out += " --scale " + std::to_string(scale);
    for (const auto& [k, v] : sets) out += " --set " + k + "=" + valueText(v);
    return out;
}

GameSetup GameSetup::fromArgs(const std::vector<std::string>& args) {
    std::string error;
    auto options = parseOptions(args, error);
    if (!options) throw std::invalid_argument(error);
    // Filled by position, so the order here must follow GameSetup's fields.
    return {options->window, options->seed, options->clock, options->sets, options->scale};
}

GameHarness::GameHarness(GameSetup setup) : setup_(std::move(setup)) {
    useBuiltAssets();
    // A fresh process: no device class from an earlier game.
    deviceCheck = 0;
    // Kept for the destructor to put back; harnesses whose lives overlap must therefore end in
    // reverse order.
    previous_ = setTraceSink({});
}

GameHarness::~GameHarness() {
    setTraceSink({});  // the lines of the teardown belong to no test
    // The application goes first because it was built on the host's engine.
    app_.reset();
    host_.reset();
    setTraceSink(previous_);
}

void GameHarness::boot() {
    // A second boot would leave the trace pointing at the first game.
    if (host_) throw std::logic_error("a harness boots its game once");
    // These override a value already preset through store() under the same key.
    for (const auto& [k, v] : setup_.sets) {
        if (const bool* b = std::get_if<bool>(&v))
            store_.setBool(k, *b);
        else
            store_.setInt(k, std::get<std::int32_t>(v));
    }
    backend_.emplace(setup_.window, setup_.clock, setup_.scale);
    host_.emplace(*backend_, store_);
    eng().random().seed(setup_.seed);
    const Engine* e = &host_->engine();
    setTraceSink([this, e](std::string_view kind, std::string_view text) {
        ++traceCount_;
        const std::int64_t us = e->now().us;
        if (keepTrace_) traceLines_.push_back(traceLine(us, kind, text));
        // A listener must not add or remove listeners.
        for (const auto& [id, listener] : listeners_) listener(us, kind, text);
    });
    registerHostActivity();
    app_.emplace(host_->engine());
    host_->launch(*app_);
}

void GameHarness::step(bool draw) {
    // 1/60 s is no whole number of microseconds, so the step is the difference of two frame times
    // and rounding cannot pile up: 60 fixed steps of 16667 us would make 1000020.
    Ticks dt = frameTime(frame_ + 1) - frameTime(frame_);
    ++frame_;
    if (draw)
        host_->frame(dt);
    else
        eng().stepFrame(dt);
}

void GameHarness::frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) step(true);
}

void GameHarness::seconds(double s) {
    frames(std::llround(s * 60.0));
}

void GameHarness::updateOnly() {
    step(false);
}

void GameHarness::queue(TouchPhase phase, Vec2 p) {
    // The director's y runs the other way: with a winSize height of 768, y = 100 is queued as 668.
    eng().director().queueTouch(phase, {p.x, eng().director().winSize().height - p.y});
}

void GameHarness::touch(TouchPhase phase, Vec2 p) {
    queue(phase, p);
    frames(1);
}

void GameHarness::down(Vec2 p) {
    touch(TouchPhase::Began, p);
}
void GameHarness::move(Vec2 p) {
    touch(TouchPhase::Moved, p);
}
void GameHarness::up(Vec2 p) {
    touch(TouchPhase::Ended, p);
}
void GameHarness::tap(Vec2 p) {
    down(p);
    up(p);
}
void GameHarness::drag(Vec2 from, Vec2 to, int moves) {
    down(from);
    // Each phase takes a frame, so 8 moves make a 10-frame drag; the last move already reaches the
    // end point, and zero moves skips the division.
    for (int i = 1; i <= moves; ++i)
        move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    up(to);
}

void GameHarness::background() {
    host_->enterBackground();
}
void GameHarness::foreground() {
    host_->enterForeground();
}

std::vector<std::string> GameHarness::traced(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& line : traceLines_) {
        // Drops the time. The space after kind below keeps "coin" from matching a "coins" line,
        // and a line without text yields an empty string.
        std::string rest = line.substr(line.find(' ') + 1);
        if (rest == kind)
            out.emplace_back();
        else if (rest.rfind(kind + " ", 0) == 0)
            out.push_back(rest.substr(kind.size() + 1));
    }
    return out;
}

bool GameHarness::traceHas(const std::string& kind, const std::string& text) const {
    for (const auto& t : traced(kind))
        if (t == text) return true;
    return false;
}

int GameHarness::addTraceListener(TraceListener listener) {
    // Ids only rise, so the map calls listeners in the order they were added.
    listeners_.emplace(nextListener_, std::move(listener));
    return nextListener_++;
}

void GameHarness::removeTraceListener(int id) {
    listeners_.erase(id);
}

std::string GameHarness::sceneName() {
    Scene* s = eng().director().runningScene();
    return s ? s->title() : std::string{};
}

GameLayer* GameHarness::layer() {
    Scene* s = eng().director().runningScene();
    // Needs a scene with at least one child; a first child that is no GameLayer gives null.
    return s ? dynamic_cast<GameLayer*>(s->children().front()) : nullptr;
}

Node* GameHarness::node(const std::string& name) {
    Scene* s = eng().director().runningScene();
    return s ? s->findByName(name) : nullptr;
}

Vec2 GameHarness::at(const Node& n) {
    Scene* s = eng().director().runningScene();
    return s ? scenePosition(*s, n) : n.position();
}

Vec2 GameHarness::centreOf(const Node& n) {
    // The box is in the parent's space, hence the way through world space to the scene's. A box
    // from (100, 40) sized 60 by 20 gives the local centre (130, 50).
    Rect r = n.boundingBox();
    Vec2 local{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2};
    Vec2 world = n.parent() ? n.parent()->convertToWorldSpace(local) : local;
    Scene* s = eng().director().runningScene();
    return s ? s->convertToNodeSpace(world) : world;
}

}  // namespace harness
