// Walks a scene graph into the draw list in drawing order: children of negative z-order, the
// node itself, then the rest; hidden subtrees are skipped.
#pragma once

#include "engine/core/DrawContext.h"
#include "engine/core/Node.h"

namespace engine {

void renderScene(const Node& root, DrawContext& ctx);

}  // namespace engine
