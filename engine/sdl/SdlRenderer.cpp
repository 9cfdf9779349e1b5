// Turns draw commands into SDL_RenderGeometry calls.
#include "engine/sdl/SdlRenderer.h"

#include <array>

namespace engine::sdl {

namespace {
SDL_Color toSdl(Color4 c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      token_(std::make_shared<const int>(0)),
      text_(std::make_unique<TextCache>(renderer)) {
    // One over minus source alpha, on colour and alpha alike.
    SDL_BlendMode pm = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_Texture* probe =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        if (SDL_SetTextureBlendMode(probe, pm) == 0) {
            premultiplied_ = pm;
            premultipliedOk_ = true;
        }
        SDL_DestroyTexture(probe);
    }
}

SdlRenderer::~SdlRenderer() {
    // Textures made for this renderer die with it; their slots must not free them again.
    token_.reset();
    text_.reset();
    SDL_DestroyRenderer(renderer_);
}

SDL_BlendMode SdlRenderer::mode(Blend b) const {
    switch (b) {
        case Blend::Additive:
            return SDL_BLENDMODE_ADD;
        case Blend::Premultiplied:
            return premultiplied_;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

void SdlRenderer::clear(Color4 c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::draw(const DrawList& list) {
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind == DrawCommand::Kind::Text) {
            if (cmd.first < list.texts.size()) drawText(list, list.texts[cmd.first]);
        } else {
            drawTriangles(list, cmd);
        }
    }
}

void SdlRenderer::drawTriangles(const DrawList& list, const DrawCommand& cmd) {
    if (cmd.count == 0 || std::size_t{cmd.first} + cmd.count > list.vertices.size()) return;
    SDL_Texture* texture = nullptr;
    if (cmd.texture) {
        texture = pictureTexture(*cmd.texture, renderer_, token_);
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, mode(cmd.blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode(cmd.blend));
    }
    const float height = list.view.height;
    scratch_.resize(cmd.count);
    for (std::uint32_t i = 0; i < cmd.count; ++i) {
        const DrawVertex& v = list.vertices[cmd.first + i];
        scratch_[i] = {{v.x, height - v.y}, toSdl(v.color), {v.u, v.v}};
    }
    SDL_RenderGeometry(renderer_, texture, scratch_.data(), static_cast<int>(cmd.count), nullptr,
                       0);
}

void SdlRenderer::drawText(const DrawList& list, const TextItem& item) {
    const TextCache::Rendered* r = text_->get(item, pixelScale_);
    if (!r) return;
    // The line hangs from the top of its box, as the engine measured it (ascent over descent).
    const float top = item.box.height, bottom = item.box.height - r->height;
    const float height = list.view.height;
    SDL_Color c{item.color.r, item.color.g, item.color.b, item.opacity};
    auto at = [&](float x, float y, float u, float v) {
        Vec2 p = item.transform.apply({x, y});
        return SDL_Vertex{{p.x, height - p.y}, c, {u, v}};
    };
    SDL_Vertex tl = at(0, top, 0, 0), tr = at(r->width, top, 1, 0);
    SDL_Vertex bl = at(0, bottom, 0, 1), br = at(r->width, bottom, 1, 1);
    std::array<SDL_Vertex, 6> quad{bl, br, tr, bl, tr, tl};
    SDL_RenderGeometry(renderer_, r->texture, quad.data(), 6, nullptr, 0);
}

}  // namespace engine::sdl
