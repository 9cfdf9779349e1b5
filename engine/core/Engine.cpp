#include "engine/core/Engine.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(Size window) : director_(window), previous_(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Scenes go first, while the caches and services they use still exist.
    director_.runWithScene(nullptr);
    director_.replaceScene(nullptr);
    releaseRetired();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fputs("engine: no engine instance\n", stderr);
        std::abort();
    }
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

void Engine::releaseRetired() {
    // Destroying a node may retire more (its children are released with it).
    while (!retired_.empty()) {
        auto batch = std::move(retired_);
        retired_.clear();
        batch.clear();
    }
}

void Engine::setContentScale(int scale) {
    scale = scale >= 2 ? 2 : 1;
    director_.setContentScale(scale);
    textures_.setContentScale(scale);
}

std::int64_t Engine::stillFrames() const {
    if (!director_.isAnimating()) return kStillForever;
    if (!director_.isSettled() || actions_.size() > 0 || !retired_.empty()) return 0;
    const std::optional<Ticks> due = scheduler_.untilDue();
    if (!due) return kStillForever;
    // No frame is longer than this, so that many frames pass before the timer's time is up.
    constexpr std::int64_t kLongestFrame = kTicksPerSecond / 60 + 1;
    return due->us <= 0 ? 0 : (due->us - 1) / kLongestFrame;
}

void Engine::stepFrame(Ticks dt) {
    ++frame_;
    now_ += dt;
    scheduler_.setFrame(frame_);
    actions_.setFrame(frame_);
    if (director_.isAnimating()) {
        director_.deliverInput();
        scheduler_.update(dt, frame_);
        actions_.update(dt, frame_);
        director_.applyPendingScene();
    }
    releaseRetired();
}

}  // namespace engine
