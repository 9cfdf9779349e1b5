// Decoding with stb_image and uploading into a static SDL texture, one per (picture, renderer).
#include "engine/sdl/SdlTexture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

#include "engine/services/Log.h"

namespace engine::sdl {

namespace {

// What backendData holds: usually one renderer's texture (the window's); a screenshot renderer
// adds its own alongside instead of evicting the window's.
struct TextureSlot {
    struct Entry {
        std::weak_ptr<const int> owner;
        SDL_Texture* texture = nullptr;  // null: decoding failed, not retried
    };
    std::vector<Entry> entries;

    TextureSlot() = default;
    TextureSlot(const TextureSlot&) = delete;
    TextureSlot& operator=(const TextureSlot&) = delete;
    ~TextureSlot() {
        for (Entry& e : entries)
            if (e.texture && !e.owner.expired()) SDL_DestroyTexture(e.texture);
    }
};

SDL_Texture* decode(const Texture& picture, SDL_Renderer* renderer) {
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels = stbi_load(picture.path.c_str(), &w, &h, &comp, 4);
    if (!pixels) {
        debuglog::note("render", "cannot decode %s: %s", picture.path.c_str(),
                       stbi_failure_reason());
        return nullptr;
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, pixels, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        debuglog::note("render", "cannot upload %s (%dx%d): %s", picture.path.c_str(), w, h,
                       SDL_GetError());
    }
    stbi_image_free(pixels);
    return t;
}

}  // namespace

SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token) {
    // Only this backend writes backendData in a process that uses it.
    if (!picture.backendData) picture.backendData = std::make_shared<TextureSlot>();
    auto* slot = static_cast<TextureSlot*>(picture.backendData.get());
    for (const TextureSlot::Entry& e : slot->entries)
        if (!e.owner.owner_before(token) && !token.owner_before(e.owner)) return e.texture;
    std::erase_if(slot->entries, [](const TextureSlot::Entry& e) { return e.owner.expired(); });
    slot->entries.push_back({token, decode(picture, renderer)});
    return slot->entries.back().texture;
}

}  // namespace engine::sdl
