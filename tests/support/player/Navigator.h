// Gets from the title screen to a machine's day scene through the menus' buttons, found by
// their pictures in the dump, as a player would find them on the screen.
#pragma once

#include <string>

#include "Table.h"

namespace player {

// Taps Play, then the machine card with this picture; returns the time the day scene
// `sceneName` was set up (its "scene" line), or a negative number when it did not open.
double openMachineDay(Table& table, const std::string& cardPicture, const std::string& sceneName);

}  // namespace player
