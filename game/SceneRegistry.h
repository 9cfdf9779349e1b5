// The game's destinations, one factory each: the only place that knows every scene, so the
// shell's navigation and the scenes depend on each other only through this table.
#pragma once

#include "game/shell/SceneManager.h"

const SceneTable& gameScenes();
