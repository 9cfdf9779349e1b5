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

void Host::frame(Ticks dt) {
    engine_.stepFrame(dt);
    if (!engine_.director().isAnimating() || !backend_.drawsFrames()) return;
    engine_.director().buildDrawList(drawList_);
    change_ = shown_.update(drawList_);
    backend_.presentChange(drawList_, change_);
}

void Host::enterBackground() {
    if (app_) app_->applicationDidEnterBackground();
}

void Host::enterForeground() {
    if (app_) app_->applicationWillEnterForeground();
}

}  // namespace engine
