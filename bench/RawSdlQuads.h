// The yardstick for our renderer: a minimal program that draws a frame's textured quads with
// raw SDL2 calls on SDL's software renderer. Everything is made up front (pictures decoded and
// uploaded, texts rasterised, each quad turned into one SDL_RenderCopyExF, each true mesh into
// SDL_RenderGeometry); drawing is then only those calls.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/DrawList.h"

namespace bench {

class RawSdlQuads {
  public:
    RawSdlQuads(int width, int height, Uint32 format);
    ~RawSdlQuads();
    RawSdlQuads(const RawSdlQuads&) = delete;
    RawSdlQuads& operator=(const RawSdlQuads&) = delete;

    // Makes every texture and call the list needs. False with error() set on a failure.
    bool prepare(const engine::DrawList& list);
    const std::string& error() const { return error_; }
    // Clears to opaque black, makes every call, and lets the batch land in the surface.
    void draw();
    // Every pixel, top row first, each 0xRRGGBBAA.
    void readPixels(std::vector<std::uint32_t>& rgba) const;

    std::size_t copies() const { return copies_; }
    std::size_t meshes() const { return meshes_; }

  private:
    struct Call {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{};
        bool mesh = false;
        // A copy:
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        // A mesh: vertices [first, first + count).
        std::size_t first = 0, count = 0;
    };
    SDL_Texture* picture(const engine::Texture& t);
    SDL_Texture* text(const engine::TextItem& item, int& w, int& h);
    // Six vertices in target pixels as one copy when they lay a picture part on a rectangle.
    bool addCopy(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v);
    void addMesh(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* v, std::size_t n);

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ttf_ = false;
    std::map<const engine::Texture*, SDL_Texture*> pictures_;
    std::vector<SDL_Texture*> texts_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::vector<Call> calls_;
    std::vector<SDL_Vertex> vertices_;
    std::size_t copies_ = 0, meshes_ = 0;
    std::string error_;
};

}  // namespace bench
