/*
 * Collects the distinct textures that a draw list's commands use and sums their areas; the
 * pointers are the list's own, so they stay valid only as long as its textures do.
 */
#include "FramePictures.h"

#include <algorithm>

namespace bench {

std::vector<const engine::Texture*> picturesOf(const engine::DrawList& list) {
    std::vector<const engine::Texture*> out;
    for (const engine::DrawCommand& c : list.commands)
        if (c.texture && std::find(out.begin(), out.end(), c.texture) == out.end())
            out.push_back(c.texture);
    return out;
}

double megapixels(const std::vector<const engine::Texture*>& pictures) {
    double px = 0;
    for (const engine::Texture* t : pictures)
        px += static_cast<double>(t->pixelWidth) * static_cast<double>(t->pixelHeight);
    return px / 1e6;
}

}  // namespace bench
