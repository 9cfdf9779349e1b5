// Scene layout previews: the built pictures placed at the game's design points, so sizes can
// be judged in play (the hotspots are drawn too, as the faint squares they are).
#pragma once

#include <string>

namespace gen {

// Writes layout-*.png into outDir; returns 0 when every picture was found.
int renderLayouts(const std::string& pack, const std::string& outDir);

}  // namespace gen
