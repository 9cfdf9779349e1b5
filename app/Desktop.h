// The desktop game: the window, the player's saved progress file and the host activity's
// banner strip, cards and links.
#pragma once

#include "app/RunnerOptions.h"

int runDesktopGame(const RunnerOptions& options);
