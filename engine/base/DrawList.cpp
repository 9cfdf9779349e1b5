#include "engine/base/DrawList.h"

namespace engine {

void DrawList::addTriangles(const Texture* texture, Blend blend, const DrawVertex* v,
                            std::uint32_t n) {
    if (n == 0) return;
    if (commands.empty() || commands.back().kind != DrawCommand::Kind::Triangles ||
        commands.back().texture != texture || commands.back().blend != blend) {
        commands.push_back({DrawCommand::Kind::Triangles, blend, texture,
                            static_cast<std::uint32_t>(vertices.size()), 0});
    }
    vertices.insert(vertices.end(), v, v + n);
    commands.back().count += n;
}

void DrawList::addText(const TextItem& item) {
    commands.push_back({DrawCommand::Kind::Text, Blend::Alpha, nullptr,
                        static_cast<std::uint32_t>(texts.size()), 0});
    texts.push_back(item);
}

}  // namespace engine
