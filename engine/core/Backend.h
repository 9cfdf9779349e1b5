// What a backend provides, and the host that runs an application on one. Every backend
// (headless, SDL, web) implements Backend; the Host wires it to an Engine the same way for all.
//
// A backend:
//   - says the window size in points and makes the window view (with its title);
//   - says its content scale: pixels per point, 1 or 2. Scenes, layout, hit tests, touches and
//     the runner's dump stay in points; the draw list carries the scale, and the backend draws
//     it at view * scale pixels, with the pictures of the matching set (Texture.h) and text
//     rasterised at that density. A backend whose density changes (a desktop window resized or
//     moved to another screen) calls Engine::setContentScale;
//   - supplies the sound engine and message box (subclasses adding real output to the traced
//     base classes) and the local clock;
//   - steps whole frames of 1/60 s (Host::frame, or Host::step and one Host::draw when several
//     frames are due at once); a backend with a real clock decides with a FramePacer;
//   - hands touches in view coordinates to Host::touch and reports background and foreground
//     (Host::enterBackground, Host::enterForeground), all between frames;
//   - draws the draw list that Host::draw fills; told what changed since the last frame, it may
//     skip drawing an unchanged one or redraw only the changed area.
#pragma once

#include <memory>
#include <string>

#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace engine {

class Backend {
  public:
    virtual ~Backend() = default;
    // The game's window in points: what deviceCheck, scaleX, scaleY and scaleMin come from.
    virtual Size windowSize() const = 0;
    // Pixels per point at launch: 1, or 2 on a high-density screen (denser ones use 2 too).
    virtual int contentScale() const { return 1; }
    virtual std::unique_ptr<View> createView(const std::string& title) = 0;
    virtual SoundEngine& sound() = 0;
    virtual MessageBoxService& messageBox() = 0;
    virtual LocalClock clock() = 0;
    // Whether frames are drawn at all. A backend without output says no, and the host then
    // builds no draw list (a screenshot builds its own).
    virtual bool drawsFrames() const { return true; }
    // Draws one frame; a backend without output ignores it.
    virtual void present(const DrawList& /*list*/) {}
    // Draws one frame knowing how it differs from the last one; by default, whole.
    virtual void presentChange(const DrawList& list, const FrameChange&) { present(list); }
    // How the next frame lands on the output's pixels, when pictures that differ by less than
    // a pixel show the same there (FrameMemory then tells them apart by where they land);
    // asked before each frame. None by default.
    virtual const PixelGrid* pixelGrid() const { return nullptr; }
};

// Sees every input the game is given, with the number of frames stepped before it: what a
// recording needs to give the same inputs at the same frame boundaries again.
class InputObserver {
  public:
    virtual ~InputObserver() = default;
    virtual void touch(std::int64_t frame, TouchPhase phase, Vec2 view) = 0;
    virtual void background(std::int64_t frame) = 0;
    virtual void foreground(std::int64_t frame) = 0;
    // Frame number `frame` begins (a crash inside it ends the recording after it).
    virtual void frameStarts(std::int64_t /*frame*/) {}
};

// A local clock that reads `start` at launch and moves on with the engine's virtual time, so a
// session's clock readings follow from its frames (and replay with them).
LocalClock virtualClock(TimeOfDay start);

class Host {
  public:
    Host(Backend& backend, SettingsStore& store);
    // Runs the application's start-up hooks. False when launching failed.
    bool launch(Application& app);
    // One frame of `dt`, then drawing (when the backend draws frames).
    void frame(Ticks dt) {
        step(dt);
        draw();
    }
    // One frame of `dt` without drawing, and drawing the frame as it stands.
    void step(Ticks dt);
    void draw();
    // Input, between frames: a touch phase in view coordinates (origin top-left) for the next
    // frame, and the app leaving or coming back to the screen at once.
    void touch(TouchPhase phase, Vec2 view);
    void enterBackground();
    void enterForeground();

    // The player's pause (PauseControls), shown by the desktop and the page. Pausing is the
    // background hook and Continue the foreground hook, so a replay records them as those; the
    // runner, without the controls, keeps its background and foreground commands alone.
    // Call before launch.
    void enablePauseControls() { pauseWanted_ = true; }
    bool pauseControls() const { return pause_ != nullptr; }
    // Whether the game is away from the screen or paused: the frame loop is stopped.
    bool paused() const { return paused_; }
    // The background hook unless already paused; Continue: the foreground hook unless running.
    void pause();
    void resume();
    // A key the pause answers: Escape or P pauses, Escape, Space or Enter on the card is
    // Continue. False when the key meant nothing here.
    enum class Key { Escape, P, Space, Enter };
    bool key(Key k);
    // Not owned; none by default.
    void setInputObserver(InputObserver* observer) { observer_ = observer; }
    Engine& engine() { return engine_; }
    // The last frame's list; stays empty on a backend that draws no frames.
    const DrawList& drawList() const { return drawList_; }
    // How the last drawn frame differed from the one before.
    const FrameChange& lastChange() const { return change_; }

  private:
    // Touches on the pause button or the card are theirs, never the game's.
    bool pauseTouch(TouchPhase phase, Vec2 view);

    Backend& backend_;
    Engine engine_;
    Application* app_ = nullptr;
    bool pauseWanted_ = false;
    std::unique_ptr<PauseControls> pause_;
    bool paused_ = false;
    enum class PauseTouch { None, Button, Card, Continue } pauseTouch_ = PauseTouch::None;
    InputObserver* observer_ = nullptr;
    DrawList drawList_;
    FrameMemory shown_;
    FrameChange change_;
};

}  // namespace engine
