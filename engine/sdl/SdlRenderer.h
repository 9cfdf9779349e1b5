// Draws the engine's draw list with an SDL_Renderer: textured triangles with per-vertex colour
// through SDL_RenderGeometry, the three blend modes, and text items from the text cache. The
// list's y-up drawing coordinates are flipped onto SDL's y-down target here.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SdlTexture.h"

namespace engine::sdl {

class SdlRenderer {
  public:
    // Takes ownership of `renderer`: pictures and texts uploaded to it go with it.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* get() const { return renderer_; }
    // Output pixels per drawing unit (2 on a high-density screen), so text is rasterised at the
    // resolution it is shown at.
    void setPixelScale(float s) { pixelScale_ = s; }
    float pixelScale() const { return pixelScale_; }
    // Whether the premultiplied blend is exact; the software renderer has no custom blend modes
    // and draws it as ordinary alpha blending.
    bool hasPremultipliedBlend() const { return premultipliedOk_; }

    void clear(Color4 c);
    // Draws `list` over what is already there; the list's view height sets the y flip.
    void draw(const DrawList& list);
    // Ends a frame of one or more draw calls: unused text textures age out.
    void endFrame() { text_->endFrame(); }
    TextCache& text() { return *text_; }

  private:
    SDL_BlendMode mode(Blend b) const;
    void drawTriangles(const DrawList& list, const DrawCommand& cmd);
    void drawText(const DrawList& list, const TextItem& item);

    SDL_Renderer* renderer_;
    RendererToken token_;
    std::unique_ptr<TextCache> text_;  // released before the renderer
    SDL_BlendMode premultiplied_ = SDL_BLENDMODE_BLEND;
    bool premultipliedOk_ = false;
    float pixelScale_ = 1;
    std::vector<SDL_Vertex> scratch_;  // reused, so a steady frame allocates nothing
};

}  // namespace engine::sdl
