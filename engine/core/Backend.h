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
//   - steps frames: Host::frame(dt) at 60 per second (headless: exact 1/60 s steps; desktop:
//     the measured time, clamped so a stall never fires many seconds of timers at once);
//   - queues touches in view coordinates (Director::queueTouch) and reports background and
//     foreground (Host::enterBackground, Host::enterForeground);
//   - draws the draw list that Host::frame fills; told what changed since the last frame, it may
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
};

class Host {
  public:
    Host(Backend& backend, SettingsStore& store);
    // Runs the application's start-up hooks. False when launching failed.
    bool launch(Application& app);
    // One frame of `dt`, then drawing (when the backend draws frames).
    void frame(Ticks dt);
    void enterBackground();
    void enterForeground();
    Engine& engine() { return engine_; }
    // The last frame's list; stays empty on a backend that draws no frames.
    const DrawList& drawList() const { return drawList_; }
    // How the last drawn frame differed from the one before.
    const FrameChange& lastChange() const { return change_; }

  private:
    Backend& backend_;
    Engine engine_;
    Application* app_ = nullptr;
    DrawList drawList_;
    FrameMemory shown_;
    FrameChange change_;
};

}  // namespace engine
