// The backend-neutral draw list: what one frame shows, in drawing order. Textured triangles
// with per-vertex colour, and text items that each backend rasterises once and caches by key
// and revision. The core fills it from the scene graph; backends only draw it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Texture.h"

namespace engine {

enum class Blend : std::uint8_t { Alpha, Additive, Premultiplied };

struct DrawVertex {
    float x = 0, y = 0;  // drawing coordinates, origin bottom-left, y up
    float u = 0, v = 0;  // texture coordinates, v = 0 at the top row of the picture
    Color4 color;        // multiplies the texel; alpha carries the opacity
};

struct TextItem {
    std::string_view text;  // valid while the frame is drawn
    std::string_view font;  // full path of the font file
    float size = 0;         // points per em; rasterised at the frame's pixel density
    Color3 color;
    std::uint8_t opacity = 255;
    Affine transform;  // maps the text box (0..w, 0..h, y up) to drawing coordinates
    Size box;
    std::uint64_t key = 0;       // which label
    std::uint64_t revision = 0;  // changes whenever text, font, size or colour change
};

struct DrawCommand {
    enum class Kind : std::uint8_t { Triangles, Text };
    Kind kind = Kind::Triangles;
    Blend blend = Blend::Alpha;
    const Texture* texture = nullptr;
    std::uint32_t first = 0;  // first vertex, or the index into texts
    std::uint32_t count = 0;  // vertices (a multiple of 3)
};

struct DrawList {
    Size view;      // in points; vertices and text boxes use these units
    int scale = 1;  // pixels per point the frame is drawn at: view * scale output pixels
    std::vector<DrawVertex> vertices;
    std::vector<DrawCommand> commands;
    std::vector<TextItem> texts;
    // Pictures not in this frame that are due soon (an animation's next frame): a backend may
    // decode them ahead, so that the frame that first shows one need not.
    std::vector<const Texture*> upcoming;

    // Keeps the capacity, so a steady frame allocates nothing.
    void clear() {
        vertices.clear();
        commands.clear();
        texts.clear();
        upcoming.clear();
    }
    // Appends triangles; joins them to the previous command when texture and blend match.
    void addTriangles(const Texture* texture, Blend blend, const DrawVertex* v, std::uint32_t n);
    // The same for `n` vertices the caller writes at the place returned, valid until the list
    // grows again.
    DrawVertex* appendTriangles(const Texture* texture, Blend blend, std::uint32_t n);
    void addText(const TextItem& item);
};

}  // namespace engine
