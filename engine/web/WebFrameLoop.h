// The browser's frame loop: the backend and host made once, the application launched on them,
// then at each animation frame the whole 1/60 s frames due, drawn once. The page feeds
// touches and visibility in through the functions below and reads the trace lines back.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "engine/services/SettingsStore.h"

namespace engine::web {

class WebBackend;

struct WebOptions {
    // Called once the backend exists, before the application is made: where the host side
    // connects its hooks to the overlays.
    std::function<void(WebBackend&)> onReady;
};

// Launches the application made by `makeApp` and hands the frames to the browser. False when
// launching failed (said in the log and on the page). The loop runs on after this returns.
bool runWeb(std::function<std::unique_ptr<Application>()> makeApp, SettingsStore& store,
            WebOptions options);

}  // namespace engine::web

// Called by the page (js/input.js, js/page.js).
extern "C" {
// A touch phase (0 began, 1 moved, 2 ended) at a point in canvas pixels, origin top-left.
void gelarion_touch(int phase, float x, float y);
// The page became hidden (1) or visible again (0).
void gelarion_visibility(int hidden);
// Every stored key as "KEY=VALUE" lines, sorted, as the runner's store command prints them.
const char* gelarion_store_text();
// The session's replay so far, whole (closed after the frames run), for `gelarion --replay`.
const char* gelarion_replay_text();
// The running scene's nodes, one "node ..." line each, as the runner's dump command prints them.
const char* gelarion_dump_text();
// Every named node's bounding box in the scene's points: "NAME MINX MINY MAXX MAXY" lines.
const char* gelarion_boxes_text();
// The whole 1/60 s frames the game has run (not the frames drawn): what tests wait on.
double gelarion_frame();
// For tests: run exactly `frames` frames per animation frame (0: real time again).
void gelarion_set_fixed_frames(int frames);
}
