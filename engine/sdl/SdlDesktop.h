// The desktop frame loop: a window, the game launched on it, and frames stepped with the
// measured time until the window closes (or a given number of frames for smoke tests).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/Application.h"
#include "engine/sdl/RendererKind.h"
#include "engine/services/SettingsStore.h"

namespace engine::sdl {

class SdlBackend;

struct DesktopOptions {
    // Window size in points, which is also the engine's window size. Default 1024 x 768.
    Size window{1024, 768};
    // Quit after this many frames (at least one); none: run until the window is closed.
    std::optional<long> frames;
    // With `frames`: the last frame shown is saved here as a PNG.
    std::optional<std::string> screenshotPath;
    // Which renderer draws; by default the cheap one here.
    RendererKind renderer = RendererKind::Automatic;
    // Font of the dialog, banner and card; empty: the first of a few system fonts found.
    std::string uiFont;
    // Print "frames N, first frame T ms, work p50 ..." on standard error at the end.
    bool frameStats = false;
    // Where the first frame's time counts from (the start of main); none: runDesktop's start.
    std::optional<std::chrono::steady_clock::time_point> startedAt;
    // Called once the window exists, before the application launches: where the host side
    // connects its hooks to showBanner and showCard.
    std::function<void(SdlBackend&)> onReady;
};

// Creates the window and a Host, launches `app` and runs frames. Returns 0 when the window was
// closed or the frame count reached; 1 when no window could be made, launching failed, a frame
// threw, or the screenshot could not be written (each said in the log).
int runDesktop(Application& app, SettingsStore& store, const DesktopOptions& opts);

}  // namespace engine::sdl
