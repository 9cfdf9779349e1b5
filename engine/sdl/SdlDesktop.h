// The desktop frame loop: a window, the game launched on it, and whole 1/60 s frames stepped as
// real time passes until the window closes (or a given number of frames for smoke tests).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ticks.h"
#include "engine/core/Application.h"
#include "engine/sdl/RendererKind.h"
#include "engine/services/LocalClock.h"
#include "engine/services/SettingsStore.h"

namespace engine {
class Host;
class InputObserver;
}  // namespace engine

namespace engine::sdl {

class SdlBackend;

// Real time for the loop. Empty functions: the steady clock, sleeping on it, and waiting on
// SDL's event queue.
struct RealClock {
    std::function<Ticks()> now;
    std::function<void(Ticks until)> sleepUntil;
    // Sleeps until `until` (none: for ever) or until an event is queued, whichever is first;
    // the event stays queued. Empty with a `now` of its own: sleepUntil(until), as such a clock
    // cannot tell when an event comes.
    std::function<void(std::optional<Ticks> until)> waitUntil;
};

struct DesktopOptions {
    // Window size in points, which is also the engine's window size. Default 1024 x 768.
    Size window{1024, 768};
    // Quit after this many game frames (at least one); none: run until the window is closed.
    std::optional<long> frames;
    // With `frames`: the last frame shown is saved here as a PNG.
    std::optional<std::string> screenshotPath;
    // Which renderer draws; by default the cheap one here.
    RendererKind renderer = RendererKind::Automatic;
    // Font of the dialog, banner and card; empty: the first of a few system fonts found.
    std::string uiFont;
    // A PNG the window shows as its icon (title bar, task switcher); empty or unreadable: none.
    std::string iconPath;
    // The random source's seed. Default 1.
    std::uint32_t seed = 1;
    // The local time of day at launch; the game's clock moves on with its frames. Default noon.
    TimeOfDay start{12, 0, 0};
    // Where real time comes from. Default: the steady clock.
    RealClock clock;
    // Sees every input the game is given. Not owned; default none.
    InputObserver* observer = nullptr;
    // Targets smaller than a fingertip also take touches near them (TouchArea.h). Default on.
    bool touchAssist = true;
    // Print "frames N, first frame T ms, work p50 ..." on standard error at the end.
    bool frameStats = false;
    // Where the first frame's time counts from (the start of main); none: runDesktop's start.
    std::optional<std::chrono::steady_clock::time_point> startedAt;
    // Called once the window exists, before the application launches: where the host side
    // connects its hooks to showBanner and showCard.
    std::function<void(SdlBackend&)> onReady;
    // Called with the host made, before the application launches (a trace sink goes here).
    std::function<void(Host&)> onHost;
    // Called when the session ends, the host still there: `error` is empty after a normal end
    // (window closed, frames reached), else what stopped the game.
    std::function<void(Host&, const std::string& error)> onEnd;
};

// Makes every thread allocate from one heap, so that what the decoding threads free (and the
// start-up check's) can be handed back, or taken again by the next screen, instead of staying
// in heaps of their own. Call before other threads start; runDesktop calls it too.
void holdPicturesInOneHeap();

// Creates the window and a Host, launches `app` and runs frames. Returns 0 when the window was
// closed or the frame count reached; 1 when no window could be made, launching failed, a frame
// threw, or the screenshot could not be written (each said in the log).
// The application is made by `makeApp` once the host exists (and its trace sink with it), so
// what its constructor logs belongs to the session.
using AppFactory = std::function<std::unique_ptr<Application>()>;
int runDesktop(const AppFactory& makeApp, SettingsStore& store, const DesktopOptions& opts);
// The same with an application made beforehand.
int runDesktop(Application& app, SettingsStore& store, const DesktopOptions& opts);

}  // namespace engine::sdl
