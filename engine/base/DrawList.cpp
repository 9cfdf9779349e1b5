/*
 * Builds a frame as commands in drawing order, each indexing a run of vertices or one text.
 */
#include "engine/base/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::addTriangles(const Texture* texture, Blend blend, const DrawVertex* v,
                            std::uint32_t n) {
    if (n == 0) return;
    // v must not point into this list's own vertices: growing them may move the storage.
    std::copy(v, v + n, appendTriangles(texture, blend, n));
}

DrawVertex* DrawList::appendTriangles(const Texture* texture, Blend blend, std::uint32_t n) {
    const std::size_t at = vertices.size();
    if (n == 0) return vertices.data() + at;
    // Only the last command may grow, which keeps drawing order: 6 vertices, then 3 with the same
    // texture and blend, make one command of 9.
    if (commands.empty() || commands.back().kind != DrawCommand::Kind::Triangles ||
        commands.back().texture != texture || commands.back().blend != blend) {
        commands.push_back(
            {DrawCommand::Kind::Triangles, blend, texture, static_cast<std::uint32_t>(at), 0});
    }
    vertices.resize(at + n);
    commands.back().count += n;
    return vertices.data() + at;
}

void DrawList::addText(const TextItem& item) {
    commands.push_back({DrawCommand::Kind::Text, Blend::Alpha, nullptr,
                        static_cast<std::uint32_t>(texts.size()), 0});
    texts.push_back(item);
}

}  // namespace engine
