/*
 * Turns an engine draw list into plain SDL calls on a software surface. Textured quads that are
 * true rectangles of one colour become SDL_RenderCopyExF calls, and other triangles go to
 * SDL_RenderGeometry. prepare() does the decoding and text rendering and appends the calls in
 * drawing order; draw() clears the surface and replays them, after which readPixels() can copy the
 * result out. The calls only borrow their textures, which the picture cache and the text list keep
 * until the destructor.
 */
#include "RawSdlQuads.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace bench {

namespace {

// In target pixels: corners closer than this count as one point.
constexpr float kSamePoint = 1e-3f;

bool same(SDL_FPoint a, SDL_FPoint b) {
    return std::abs(a.x - b.x) <= kSamePoint && std::abs(a.y - b.y) <= kSamePoint;
}
bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

RawSdlQuads::RawSdlQuads(int width, int height, Uint32 format) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    ttf_ = TTF_Init() == 0;
}

RawSdlQuads::~RawSdlQuads() {
    // Textures go before their renderer, since SDL_DestroyRenderer frees the ones it still has;
    // fonts close before TTF_Quit, and the surface outlives the renderer that draws into it.
    for (auto& [t, tex] : pictures_)
        if (tex) SDL_DestroyTexture(tex);
    for (SDL_Texture* tex : texts_) SDL_DestroyTexture(tex);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttf_) TTF_Quit();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* RawSdlQuads::picture(const engine::Texture& t) {
    if (auto it = pictures_.find(&t); it != pictures_.end()) return it->second;
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels = stbi_load(t.path.c_str(), &w, &h, &comp, 4);
    SDL_Texture* tex = nullptr;
    if (pixels) {
        // RGBA32 names the byte order R, G, B, A on either endianness, which is how stb_image lays
        // out its pixels.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) {
            SDL_UpdateTexture(tex, nullptr, pixels, w * 4);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        stbi_image_free(pixels);
    }
    // A failure is kept as null too, so a picture that cannot be decoded is tried only once.
    pictures_[&t] = tex;
    return tex;
}

// Fonts are cached by path and rounded pixel size, but each call renders a new texture. w and h
// are set only once a surface was rendered.
SDL_Texture* RawSdlQuads::text(const engine::TextItem& item, int& w, int& h) {
    if (!ttf_ || item.text.empty() || item.size <= 0) return nullptr;
    int pixels = std::max(1, static_cast<int>(std::lround(item.size)));
    auto key = std::make_pair(std::string(item.font), pixels);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, TTF_OpenFont(key.first.c_str(), pixels)).first;
    if (!it->second) return nullptr;
    std::string s(item.text);
    // White, so that the colour set on the texture or its vertices gives the text its own colour.
    SDL_Surface* surface = TTF_RenderUTF8_Blended(it->second, s.c_str(), {255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (tex) {
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        texts_.push_back(tex);
    }
    return tex;
}

// Returns false and records nothing when the six vertices cannot be one rotated or mirrored copy;
// the caller then sends them as triangles.
bool RawSdlQuads::addCopy(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v) {
    // The engine lays a quad as bottom-left, bottom-right, top-right, bottom-left, top-right,
    // top-left.
    if (!same(v[3].position, v[0].position) || !same(v[4].position, v[2].position)) return false;
    for (int i = 1; i < 6; ++i)
        if (!sameColor(v[i].color, v[0].color)) return false;
    SDL_FPoint bl = v[0].position, br = v[1].position, tr = v[2].position, tl = v[5].position;
    float rx = br.x - bl.x, ry = br.y - bl.y;  // along the rows
    float cx = tl.x - bl.x, cy = tl.y - bl.y;  // up the columns
    // The top edge must match the bottom one, which makes the shape a parallelogram; the dot
    // product below then asks for right angles, scaled by the side lengths so that size does not
    // matter.
    if (std::abs((tr.x - tl.x) - rx) > kSamePoint || std::abs((tr.y - tl.y) - ry) > kSamePoint)
        return false;
    float len = std::hypot(rx, ry), height = std::hypot(cx, cy);
    if (len <= 0 || height <= 0 || std::abs(rx * cx + ry * cy) > 1e-3f * len * height) return false;
    float u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x;
    float vTop = v[5].tex_coord.y, vBottom = v[0].tex_coord.y;
    if (v[1].tex_coord.y != vBottom || v[5].tex_coord.x != u0 || v[2].tex_coord.x != u1 ||
        v[2].tex_coord.y != vTop)
        return false;

    int flip = SDL_FLIP_NONE;
    // On a y-down target an unmirrored quad turns clockwise from its rows to its columns' top.
    if (rx * cy - ry * cx > 0) {
        // A mirrored quad has its row axis reversed and its u range swapped, so the mirroring
        // becomes a flip and not part of the angle. With bl (10,10), br (0,10) and tl (10,0), rx
        // is -10 and cy -10, the product is 100, and rx becomes 10: angle 0 with a horizontal
        // flip.
        std::swap(u0, u1);
        rx = -rx, ry = -ry;
    }
    // A source rectangle cannot have a negative size, so a reversed range is put in order and
    // turned into a flip.
    if (u1 < u0) flip |= SDL_FLIP_HORIZONTAL, std::swap(u0, u1);
    if (vBottom < vTop) flip |= SDL_FLIP_VERTICAL, std::swap(vTop, vBottom);

    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    Call c;
    c.texture = texture;
    c.blend = blend;
    c.color = v[0].color;
    // Both edges are rounded before the width is taken, so neighbours sharing an edge meet. In a
    // texture 64 wide, u from 0.25 to 0.5 gives x 16 and width 16; a sliver still gets one texel.
    c.src.x = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
    c.src.y = static_cast<int>(std::lround(vTop * static_cast<float>(th)));
    c.src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - c.src.x);
    c.src.h =
        std::max(1, static_cast<int>(std::lround(vBottom * static_cast<float>(th))) - c.src.y);
    // SDL turns the copy about the centre of dst when no centre is given, so dst is the unturned
    // box around the quad's midpoint.
    float mx = (bl.x + tr.x) / 2, my = (bl.y + tr.y) / 2;
    c.dst = {mx - len / 2, my - height / 2, len, height};
    // Degrees clockwise on a y-down target: rows running straight down, rx 0 and ry 10, give 90.
    c.angle = std::atan2(ry, rx) * 180.0 / std::numbers::pi;
    c.flip = static_cast<SDL_RendererFlip>(flip);
    calls_.push_back(c);
    ++copies_;
    return true;
}

void RawSdlQuads::addMesh(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v,
                          std::size_t n) {
    Call c;
    c.texture = texture;
    c.blend = blend;
    c.mesh = true;
    // Kept as an index, because vertices_ may move as it grows.
    c.first = vertices_.size();
    c.count = n;
    vertices_.insert(vertices_.end(), v, v + n);
    calls_.push_back(c);
    ++meshes_;
}

bool RawSdlQuads::prepare(const engine::DrawList& list) {
    if (!renderer_) return error_ = "no software renderer", false;
    // The engine's y runs up and SDL's down, so each vertex is flipped: in a view 768 high, y 100
    // lands at 668.
    const float h = list.view.height;
    std::vector<SDL_Vertex> v;
    for (const engine::DrawCommand& cmd : list.commands) {
        if (cmd.kind == engine::DrawCommand::Kind::Text) {
            const engine::TextItem& item = list.texts[cmd.first];
            int tw = 0, th = 0;
            SDL_Texture* tex = text(item, tw, th);
            // Text that cannot be rendered is left out, while a picture that cannot be decoded
            // ends prepare() with an error.
            if (!tex) continue;
            // The line hangs from the top of its box.
            float top = item.box.height, bottom = item.box.height - static_cast<float>(th);
            SDL_Color c{item.color.r, item.color.g, item.color.b, item.opacity};
            auto at = [&](float x, float y, float tu, float tv) {
                engine::Vec2 p = item.transform.apply({x, y});
                return SDL_Vertex{{p.x, h - p.y}, c, {tu, tv}};
            };
            SDL_Vertex tl = at(0, top, 0, 0), tr = at(static_cast<float>(tw), top, 1, 0);
            SDL_Vertex bl = at(0, bottom, 0, 1), br = at(static_cast<float>(tw), bottom, 1, 1);
            std::array<SDL_Vertex, 6> quad{bl, br, tr, bl, tr, tl};
            if (!addCopy(tex, SDL_BLENDMODE_BLEND, quad.data()))
                addMesh(tex, SDL_BLENDMODE_BLEND, quad.data(), 6);
            continue;
        }
        SDL_Texture* tex = cmd.texture ? picture(*cmd.texture) : nullptr;
        if (cmd.texture && !tex) return error_ = "cannot decode " + cmd.texture->path, false;
        SDL_BlendMode blend =
            cmd.blend == engine::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        v.clear();
        for (std::uint32_t i = 0; i < cmd.count; ++i) {
            const engine::DrawVertex& d = list.vertices[cmd.first + i];
            v.push_back({{d.x, h - d.y}, {d.color.r, d.color.g, d.color.b, d.color.a}, {d.u, d.v}});
        }
        // meshFrom is the first vertex not yet recorded. If only the middle of three quads can be
        // a copy, vertices 0 to 5 go in as a mesh ahead of it, meshFrom becomes 12, and 12 to 17
        // follow after the loop.
        std::size_t i = 0, meshFrom = 0;
        for (; i + 6 <= v.size(); i += 6) {
            if (!tex || !addCopy(tex, blend, &v[i])) continue;
            if (meshFrom < i) {
                // Keep the drawing order: the triangles before this copy go first.
                Call copy = calls_.back();
                calls_.pop_back();
                --copies_;
                addMesh(tex, blend, &v[meshFrom], i - meshFrom);
                calls_.push_back(copy);
                ++copies_;
            }
            meshFrom = i + 6;
        }
        if (meshFrom < v.size()) addMesh(tex, blend, &v[meshFrom], v.size() - meshFrom);
    }
    return true;
}

void RawSdlQuads::draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Call& c : calls_) {
        if (c.texture) {
            // Calls can share a texture, so its blend mode, and for copies its colour and alpha,
            // are set again each time.
            SDL_SetTextureBlendMode(c.texture, c.blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, c.blend);
        }
        if (c.mesh) {
            SDL_RenderGeometry(renderer_, c.texture, &vertices_[c.first], static_cast<int>(c.count),
                               nullptr, 0);
            continue;
        }
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
    }
    // SDL may hold calls back in a batch; the flush makes the drawing happen here, before the
    // surface is read.
    SDL_RenderFlush(renderer_);
}

void RawSdlQuads::readPixels(std::vector<std::uint32_t>& rgba) const {
    rgba.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    if (!surface_) return;
    // Each value holds red in its high byte and alpha in its low one, so opaque red reads
    // 0xff0000ff.
    SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA8888, rgba.data(), width_ * 4);
}

}  // namespace bench
