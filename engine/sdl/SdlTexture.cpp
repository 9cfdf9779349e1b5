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
        SDL_Texture* texture = nullptr;         // null: decoding failed, not retried
        std::shared_ptr<PictureTraits> traits;  // the texture's user data points here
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

PictureTraits traitsOf(const stbi_uc* rgba, int w, int h) {
    PictureTraits t;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    t.opaque = true;
    bool solid = n > 0;
    for (std::size_t i = 0; i < n; ++i) {
        const stbi_uc* p = rgba + i * 4;
        t.opaque = t.opaque && p[3] == 255;
        solid = solid && p[0] == rgba[0] && p[1] == rgba[1] && p[2] == rgba[2] && p[3] == rgba[3];
    }
    if (solid) t.solid = SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    return t;
}

SDL_Texture* decode(const Texture& picture, SDL_Renderer* renderer,
                    std::shared_ptr<PictureTraits>& traits) {
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels = stbi_load(picture.path.c_str(), &w, &h, &comp, 4);
    if (!pixels) {
        debuglog::write("render", "cannot decode %s: %s", picture.path.c_str(),
                        stbi_failure_reason());
        return nullptr;
    }
    // SDL's software blitters have their fast paths from ARGB8888 onto the XRGB8888 of a
    // window; converted once here, a picture is never converted while drawing.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    const Uint32 format = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    std::vector<stbi_uc> converted;
    const stbi_uc* upload = pixels;
    if (software) {
        converted.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels, w * 4, format, converted.data(),
                          w * 4);
        upload = converted.data();
    }
    const PictureTraits found = traitsOf(pixels, w, h);
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) {
        SDL_UpdateTexture(t, nullptr, upload, w * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        traits = std::make_shared<PictureTraits>(found);
        SDL_SetTextureUserData(t, traits.get());
    } else {
        debuglog::write("render", "cannot upload %s (%dx%d): %s", picture.path.c_str(), w, h,
                        SDL_GetError());
    }
    stbi_image_free(pixels);
    return t;
}

}  // namespace

const PictureTraits* pictureTraits(SDL_Texture* texture) {
    return texture ? static_cast<const PictureTraits*>(SDL_GetTextureUserData(texture)) : nullptr;
}

SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token) {
    // Only this backend writes backendData in a process that uses it.
    if (!picture.backendData) picture.backendData = std::make_shared<TextureSlot>();
    auto* slot = static_cast<TextureSlot*>(picture.backendData.get());
    for (const TextureSlot::Entry& e : slot->entries)
        if (!e.owner.owner_before(token) && !token.owner_before(e.owner)) return e.texture;
    std::erase_if(slot->entries, [](const TextureSlot::Entry& e) { return e.owner.expired(); });
    TextureSlot::Entry e{token, nullptr, nullptr};
    e.texture = decode(picture, renderer, e.traits);
    slot->entries.push_back(std::move(e));
    return slot->entries.back().texture;
}

}  // namespace engine::sdl
