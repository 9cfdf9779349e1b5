// The pictures a frame shows: the distinct textures of a draw list and their size, for the
// benchmarks that decode or draw them.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/DrawList.h"

namespace bench {

// The distinct pictures of a list, in first-drawn order.
std::vector<const engine::Texture*> picturesOf(const engine::DrawList& list);
// Their pixels in millions.
double megapixels(const std::vector<const engine::Texture*>& pictures);

}  // namespace bench
