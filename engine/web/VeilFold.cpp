// Veils found in a draw list and folded, last to first, into the mixes of the commands below.
#include "engine/web/VeilFold.h"

#include <algorithm>
#include <bit>

namespace engine::web {

namespace {

// The triangles are the two halves of one axis-aligned rectangle, which holds the view.
bool coversView(const std::vector<DrawVertex>& v, std::uint32_t first, Size view) {
    float x0 = v[first].x, x1 = x0, y0 = v[first].y, y1 = y0;
    for (std::uint32_t i = first; i < first + 6; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    if (x0 > 0 || y0 > 0 || x1 < view.width || y1 < view.height) return false;
    // Each vertex on a corner; each triangle leaves one corner out, and the two leave out
    // opposite ones (a diagonal between them), so together they fill the rectangle.
    int left[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (std::uint32_t i = first + t * 3; i < first + t * 3 + 3; ++i) {
            const bool right = v[i].x == x1, top = v[i].y == y1;
            if (!right && v[i].x != x0) return false;
            if (!top && v[i].y != y0) return false;
            seen |= 1 << ((right ? 1 : 0) | (top ? 2 : 0));
        }
        if (std::popcount(static_cast<unsigned>(seen)) != 3) return false;
        left[t] = std::countr_zero(static_cast<unsigned>(~seen & 15));
    }
    return (left[0] ^ left[1]) == 3;
}

}  // namespace

std::optional<Rgba> veilColour(const DrawList& list, const DrawCommand& cmd,
                               const std::optional<Color4>& texel) {
    if (cmd.kind != DrawCommand::Kind::Triangles || cmd.blend != Blend::Alpha || !texel ||
        cmd.count != 6 || std::size_t{cmd.first} + cmd.count > list.vertices.size())
        return std::nullopt;
    const Color4 c = list.vertices[cmd.first].color;
    for (std::uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i)
        if (list.vertices[i].color != c) return std::nullopt;
    if (!coversView(list.vertices, cmd.first, list.view)) return std::nullopt;
    // As the shader multiplies them: each in 0..1.
    auto mul = [](std::uint8_t a, std::uint8_t b) {
        return (static_cast<float>(a) / 255.0f) * (static_cast<float>(b) / 255.0f);
    };
    return Rgba{mul(texel->r, c.r), mul(texel->g, c.g), mul(texel->b, c.b), mul(texel->a, c.a)};
}

void VeilFold::run(std::span<const std::optional<Rgba>> veils) {
    mixOf_.assign(veils.size(), 0);
    mixes_.assign(1, VeilMix{});
    // From the top down: what a command shows passes through every veil above it, the nearest
    // first. Veil v turns x into o * V + (1 - o) * x; so does the mix so far after it.
    VeilMix above;
    for (std::size_t i = veils.size(); i-- > 0;) {
        mixOf_[i] = static_cast<std::int32_t>(mixes_.size() - 1);
        if (!veils[i]) continue;
        const Rgba& v = *veils[i];
        const float o = v[3];
        for (int k = 0; k < 3; ++k) above.add[k] += above.keep * o * v[k];
        above.keep *= 1.0f - o;
        mixes_.push_back(above);
    }
    clearMix_ = static_cast<std::int32_t>(mixes_.size() - 1);
}

}  // namespace engine::web
