// Rasterises text items with SDL_ttf, blended white, and caches the textures per label.
#include "engine/sdl/SdlText.h"

#include <cmath>

#include "engine/services/Log.h"

namespace engine::sdl {

namespace {
// Whole pixels, never below 1: size 12.5 at scale 2 gives 25, while 0.3 at scale 1 rounds to 0 and
// becomes 1.
int pixelSize(float size, float scale) {
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    // TTF_Init counts its callers, so several renderers can each hold it.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) debuglog::note("render", "no text: %s", TTF_GetError());
}

// The renderer must still exist here, as the textures belong to it. Fonts are closed before
// TTF_Quit shuts the library down.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_) destroy(e);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

void TextCache::destroy(Entry& e) {
    if (e.rendered.texture) SDL_DestroyTexture(e.rendered.texture);
    e.rendered.texture = nullptr;
}

TTF_Font* TextCache::font(const std::string& path, int pixels) {
    if (!ttfReady_) return nullptr;
    auto key = std::make_pair(path, pixels);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // At the default 72 dpi a point is a pixel, so this is the engine's pixels per em.
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixels);
    if (!f) debuglog::note("render", "cannot open font %s: %s", path.c_str(), TTF_GetError());
    // A failed open is stored as null too, so it is neither retried nor logged again.
    fonts_.emplace(std::move(key), f);
    return f;
}

const TextCache::Rendered* TextCache::get(const TextItem& item, float pixelScale) {
    if (item.text.empty() || item.size <= 0) return nullptr;
    const int pixels = pixelSize(item.size, pixelScale);
    Entry& e = entries_[item.key];
    e.lastUsed = frame_;
    // A failed attempt also counts as current: it returns null until the revision or pixel size
    // changes.
    if (e.attempted && e.revision == item.revision && e.pixels == pixels)
        return e.rendered.texture ? &e.rendered : nullptr;

    // The old texture goes first, so the early returns below leave null rather than outdated text.
    destroy(e);
    e.attempted = true;
    e.revision = item.revision;
    e.pixels = pixels;
    TTF_Font* f = font(std::string(item.font), pixels);
    if (!f) return nullptr;
    std::string text(item.text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    e.rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // Dividing by the rounded pixel size cancels the rounding: size 10.3 at scale 2 is rasterised
    // at 21, and a surface 42 pixels wide comes out as 20.6 units.
    const float unitsPerPixel = item.size / static_cast<float>(pixels);
    e.rendered.width = static_cast<float>(surface->w) * unitsPerPixel;
    e.rendered.height = static_cast<float>(surface->h) * unitsPerPixel;
    SDL_FreeSurface(surface);
    if (!e.rendered.texture) return nullptr;
    SDL_SetTextureBlendMode(e.rendered.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.rendered.texture, SDL_ScaleModeLinear);
    return &e.rendered;
}

Size TextCache::measure(const std::string& fontPath, float size, const std::string& text) {
    TTF_Font* f = font(fontPath, pixelSize(size, 1));
    if (!f) return {};
    int w = 0, h = 0;
    // Empty text still has a line's height, with zero width.
    if (text.empty()) {
        h = TTF_FontHeight(f);
    } else if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) {
        return {};
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry used in frame 10 is kept when the counter reaches 13, a difference of 3, and
        // dropped at 14. Pointers handed out by get() for it end here.
        if (frame_ - it->second.lastUsed > kUnusedFrames) {
            destroy(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
