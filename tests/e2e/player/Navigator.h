// Gets from the title screen to the day scene through the menus' buttons, found by their
// pictures in the dump, as a player would find them on the screen.
#pragma once

#include <string>

#include "RunnerClient.h"
#include "SceneView.h"

namespace player {

SceneView look(RunnerClient& runner);

// Taps Play, then the first machine's card; returns the time the day scene was set up (its
// "scene" line), or a negative number when it did not open.
double openFirstMachineDay(RunnerClient& runner, const std::string& sceneName);
// Taps Play, then the candy machine's card; the same result for Screen2.
double openSecondMachineDay(RunnerClient& runner);

}  // namespace player
