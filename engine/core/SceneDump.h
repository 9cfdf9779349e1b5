// Lists a scene's nodes in drawing order, one line each:
//   node NAME KIND "PICTURE-OR-TEXT" X Y VISIBLE OPACITY Z
// with X Y the node's position in the scene's coordinates (two decimals).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace engine {

std::string dumpScene(const Node& scene);

// Visits every node under the scene (not the scene itself) in the order the dump lists them.
void forEachInDrawingOrder(const Node& scene, const std::function<void(const Node&)>& visit);
// Where a node stands in the scene's coordinates, as the dump shows it.
Vec2 scenePosition(const Node& scene, const Node& n);

}  // namespace engine
