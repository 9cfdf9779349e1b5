/*
 * Connects a backend to the engine and the application: it installs the backend's services, steps
 * and draws frames, and routes touches, keys and background changes. When there are pause
 * controls, they get a touch first, and only what they leave reaches the observer and the
 * director. Pausing takes the same path as going to the background, so paused_ stands for both.
 */
#include "engine/core/Backend.h"

#include "engine/core/TouchArea.h"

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
    if (pauseWanted_) {
        PauseArt art = app.pauseArt();
        if (!art.button.empty())
            pause_ = std::make_unique<PauseControls>(std::move(art), engine_.director().winSize());
    }
    return app.applicationDidFinishLaunching();
}

// The clock follows the engine's virtual time, not real time, so it stands still between steps.
// Starting at 23:59:50 (86390), 15 seconds later the sum is 86405, which wraps to 5 and reads
// 00:00:05. Without an engine it stays at the start time.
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
    // stepFrame raises the counter before its work, so the frame about to start is the current
    // number plus one.
    if (observer_) observer_->frameStarts(engine_.frame() + 1);
    engine_.stepFrame(dt);
}

void Host::draw() {
    if (!backend_.drawsFrames()) return;
    // The pause card shows over the still frame; otherwise a stopped loop draws nothing.
    if (!engine_.director().isAnimating() && !(pause_ && paused_)) return;
    // The scene goes into the list first and the pause controls after it, so the change worked out
    // below covers both.
    engine_.director().buildDrawList(drawList_);
    if (pause_) pause_->draw(drawList_, paused_);
    shown_.setPixelGrid(backend_.pixelGrid());
    change_ = shown_.update(drawList_);
    backend_.presentChange(drawList_, change_);
}

void Host::touch(TouchPhase phase, Vec2 view) {
    if (pause_ && pauseTouch(phase, view)) return;
    if (observer_) observer_->touch(engine_.frame(), phase, view);
    engine_.director().queueTouch(phase, view);
}

void Host::enterBackground() {
    paused_ = true;
    if (observer_) observer_->background(engine_.frame());
    if (app_) app_->applicationDidEnterBackground();
}

void Host::enterForeground() {
    paused_ = false;
    // Forgets a touch that began on the pause controls, so that its end cannot act after the
    // return.
    pauseTouch_ = PauseTouch::None;
    if (observer_) observer_->foreground(engine_.frame());
    if (app_) app_->applicationWillEnterForeground();
}

void Host::pause() {
    // The check keeps a second pause from notifying the observer and the application again.
    if (!paused_) enterBackground();
}

void Host::resume() {
    if (paused_) enterForeground();
}

bool Host::key(Key k) {
    if (!pause_) return false;
    if (paused_) {
        if (k == Key::P) return false;
        resume();
        return true;
    }
    if (k != Key::Escape && k != Key::P) return false;
    pause();
    return true;
}

// Decides at the start of a touch whether the pause controls own it; if so, its later phases stay
// with them until it ends, wherever the finger moves. While paused, a touch outside the continue
// box counts as Card, which does nothing but keep it from the game.
bool Host::pauseTouch(TouchPhase phase, Vec2 view) {
    // Flips y from top-down to bottom-up: in a window 320 high, view y 20 becomes 300.
    const Vec2 p{view.x, engine_.director().winSize().height - view.y};
    const bool assist = engine_.touchAssist();
    if (phase == TouchPhase::Began) {
        if (paused_)
            pauseTouch_ = touchHits(pause_->continueBox(), p, assist) ? PauseTouch::Continue
                                                                      : PauseTouch::Card;
        else if (touchHits(pause_->buttonBox(), p, assist))
            pauseTouch_ = PauseTouch::Button;
        else
            pauseTouch_ = PauseTouch::None;
        return pauseTouch_ != PauseTouch::None;
    }
    if (pauseTouch_ == PauseTouch::None) return false;
    if (phase == TouchPhase::Ended) {
        const PauseTouch t = pauseTouch_;
        pauseTouch_ = PauseTouch::None;
        // As a button does: it acts when the finger lifts inside it.
        if (t == PauseTouch::Button && touchHits(pause_->buttonBox(), p, assist)) pause();
        if (t == PauseTouch::Continue && touchHits(pause_->continueBox(), p, assist)) resume();
    }
    return true;
}

}  // namespace engine
