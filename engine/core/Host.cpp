#include "engine/core/Backend.h"

namespace engine {

Host::Host(Backend& backend, SettingsStore& store)
    : backend_(backend), engine_(backend.windowSize()) {
    engine_.setContentScale(backend.contentScale());
    engine_.setStore(store);
    engine_.setSound(backend.sound());
    engine_.setMessageBox(backend.messageBox());
    engine_.setClock(backend.clock());
    engine_.director().setViewFactory(
        [this](const std::string& title) { return backend_.createView(title); });
}

bool Host::launch(Application& app) {
    app_ = &app;
    app.initGLContextAttrs();
    return app.applicationDidFinishLaunching();
}

LocalClock virtualClock(TimeOfDay start) {
    const int startSecond = start.secondsSinceMidnight();
    return LocalClock([startSecond] {
        std::int64_t elapsed =
            Engine::hasCurrent() ? Engine::current().now().us / kTicksPerSecond : 0;
        auto s = static_cast<int>((startSecond + elapsed) % 86400);
        return TimeOfDay{s / 3600, (s / 60) % 60, s % 60};
    });
}

void Host::step(Ticks dt) {
    if (observer_) observer_->frameStarts(engine_.frame() + 1);
    engine_.stepFrame(dt);
}

void Host::draw() {
    if (!engine_.director().isAnimating() || !backend_.drawsFrames()) return;
    engine_.director().buildDrawList(drawList_);
    change_ = shown_.update(drawList_);
    backend_.presentChange(drawList_, change_);
}

void Host::touch(TouchPhase phase, Vec2 view) {
    if (observer_) observer_->touch(engine_.frame(), phase, view);
    engine_.director().queueTouch(phase, view);
}

void Host::enterBackground() {
    if (observer_) observer_->background(engine_.frame());
    if (app_) app_->applicationDidEnterBackground();
}

void Host::enterForeground() {
    if (observer_) observer_->foreground(engine_.frame());
    if (app_) app_->applicationWillEnterForeground();
}

}  // namespace engine
