// Lists a scene's nodes in drawing order, one line each:
//   node NAME KIND "PICTURE-OR-TEXT" X Y VISIBLE OPACITY Z
// with X Y the node's position in the scene's coordinates (two decimals).
#pragma once

#include <string>

#include "engine/core/Node.h"

namespace engine {

std::string dumpScene(const Node& scene);

}  // namespace engine
