// The scene changes the game may make: every (from, to) pair of its navigation graph, with the
// stored state a change to a day scene depends on. "launch" stands before the first scene.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/services/SettingsStore.h"

namespace stress {

struct SceneChange {
    const char* from;
    const char* to;
};

// Every pair the game's scene entry points can make.
std::span<const SceneChange> allowedChanges();
bool changeAllowed(std::string_view from, std::string_view to);

// Why a change to this scene disagrees with the stored state at the moment it is shown, or ""
// when it agrees: the first machine's day scene follows M1_DayNumber, the candy machine opens
// only when unlocked.
std::string destinationMismatch(std::string_view from, std::string_view to,
                                const engine::SettingsStore& store);

}  // namespace stress
