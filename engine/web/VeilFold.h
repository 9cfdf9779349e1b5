// Veils folded into what they cover. A veil is one colour at one opacity over the whole view;
// blending is linear, so drawing everything under it with its colour mixed toward the veil's
// (and the clear colour mixed alike) gives the veiled frame without filling the view again.
// Plain C++: the page's shader (js/renderer.js) does the mixing this works out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/DrawList.h"

namespace engine::web {

// A colour and its opacity, each 0..1.
using Rgba = std::array<float, 4>;

// What the veils above a command make of its colour c (0..1): `keep * c + add` for a picture
// blended over what is below or covering it, `keep * c + add * alpha` for a premultiplied one,
// `keep * c` for added light.
struct VeilMix {
    std::array<float, 3> add{0, 0, 0};
    float keep = 1;
    bool operator==(const VeilMix&) const = default;
};

// The veil colour of the command, when it is a veil: alpha-blended, one colour all over (a
// one-colour picture `texel`, every vertex alike) and two triangles of a rectangle that holds
// the whole view. Its colour is the texel times the vertex colour.
std::optional<Rgba> veilColour(const DrawList& list, const DrawCommand& cmd,
                               const std::optional<Color4>& texel);

class VeilFold {
  public:
    // `veils[i]`: command i's veil colour, or nothing when it is no veil. Every veil is folded
    // into the commands below it and is not drawn itself.
    void run(std::span<const std::optional<Rgba>> veils);

    // Per command, its mix in `mixes()`; 0 is the one that changes nothing.
    const std::vector<std::int32_t>& mixOf() const { return mixOf_; }
    const std::vector<VeilMix>& mixes() const { return mixes_; }
    // The clear colour's mix: every veil's.
    std::int32_t clearMix() const { return clearMix_; }

  private:
    std::vector<std::int32_t> mixOf_;
    std::vector<VeilMix> mixes_;
    std::int32_t clearMix_ = 0;
};

}  // namespace engine::web
