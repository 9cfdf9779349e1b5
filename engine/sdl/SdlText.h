// Text through SDL_ttf: one font per (file, pixel size) and one white texture per text item,
// kept while its key and revision stay and dropped after a few frames unused. Colour and
// opacity are applied when drawing, so a fade never re-renders.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/DrawList.h"

namespace engine::sdl {

class TextCache {
  public:
    // Frames a text texture survives without being drawn.
    static constexpr std::uint64_t kUnusedFrames = 3;

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Rendered {
        SDL_Texture* texture = nullptr;
        float width = 0, height = 0;  // in the item's text-box units
    };
    // The item's texture rasterised at `pixelScale` output pixels per unit; null when the font
    // cannot be opened or the text is empty.
    const Rendered* get(const TextItem& item, float pixelScale);
    // The size of one line in drawing units, as this renderer will draw it.
    Size measure(const std::string& fontPath, float size, const std::string& text);
    // Ages the cache by one frame and drops what went unused too long.
    void endFrame();
    std::size_t textureCount() const { return entries_.size(); }

  private:
    struct Entry {
        std::uint64_t revision = 0;
        int pixels = 0;
        bool attempted = false;  // this revision was rasterised, or failed to be
        Rendered rendered;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(const std::string& path, int pixels);
    static void destroy(Entry& e);

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null: failed, said once
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
