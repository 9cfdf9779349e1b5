/*
 * Runs the game inside the benchmark's process and steps it by a frame counter instead of the real
 * clock. Touches go through the director's queue: down, move and up queue one phase and then step
 * one frame. The lookups read whatever scene is running at the time of the call.
 */
#include "GameSession.h"

#include <cmath>

#include "app/HostActivity.h"
#include "engine/core/Assets.h"
#include "engine/services/Log.h"
#include "game/shell/DeviceClass.h"

using namespace engine;

namespace bench {

void useBuiltAssets() {
    assets::setRoot(GELARION_ASSET_DIR);
    debuglog::setStderrEnabled(false);
}

GameSession::GameSession(Size window, std::uint32_t seed) : seed_(seed) {
    useBuiltAssets();
    deviceCheck = 0;
    backend_.emplace(window);
    host_.emplace(*backend_, store_);
    // The runner prints every line; here they are only counted, so the trace still runs.
    previous_ = setTraceSink([this](std::string_view, std::string_view) { ++traceLines_; });
}

GameSession::~GameSession() {
    // The sink captures this object, so it is put back here, after the game and the host, whose
    // last trace lines may still reach it.
    app_.reset();
    host_.reset();
    setTraceSink(previous_);
}

void GameSession::boot() {
    // Seeded before the launch, so that random numbers drawn while launching also follow the seed.
    eng().random().seed(seed_);
    registerHostActivity();
    app_.emplace();
    host_->launch(*app_);
}

void GameSession::frames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        // The differences add up to the exact time of the last frame, so rounding in one step does
        // not build up over a long run.
        Ticks dt = frameTime(frame_ + 1) - frameTime(frame_);
        ++frame_;
        host_->frame(dt);
    }
}

void GameSession::seconds(double s) {
    // Rounds to whole frames: 0.02 s is 1.2 frames and runs one.
    frames(std::llround(s * 60.0));
}

void GameSession::updateOnly() {
    Ticks dt = frameTime(frame_ + 1) - frameTime(frame_);
    ++frame_;
    eng().stepFrame(dt);
}

void GameSession::queue(TouchPhase phase, Vec2 p) {
    eng().director().queueTouch(phase, {p.x, eng().director().winSize().height - p.y});
}

void GameSession::down(Vec2 p) {
    queue(TouchPhase::Began, p);
    frames(1);
}

void GameSession::move(Vec2 p) {
    queue(TouchPhase::Moved, p);
    frames(1);
}

void GameSession::up(Vec2 p) {
    queue(TouchPhase::Ended, p);
    frames(1);
}

void GameSession::tap(Vec2 p) {
    down(p);
    up(p);
}

std::string GameSession::sceneName() {
    Scene* s = eng().director().runningScene();
    return s ? s->title() : std::string{};
}

GameLayer* GameSession::layer() {
    Scene* s = eng().director().runningScene();
    if (!s || s->children().empty()) return nullptr;
    return dynamic_cast<GameLayer*>(s->children().front());
}

Node* GameSession::node(const std::string& name) {
    Scene* s = eng().director().runningScene();
    return s ? s->findByName(name) : nullptr;
}

Vec2 GameSession::at(const Node& n) {
    // A position is in the parent's space, so the parent converts it, not the node itself.
    Vec2 world = n.parent() ? n.parent()->convertToWorldSpace(n.position()) : n.position();
    Scene* s = eng().director().runningScene();
    return s ? s->convertToNodeSpace(world) : world;
}

}  // namespace bench
