// Uploading decoded pictures (PictureDecode.h) into SDL textures, one per (picture, renderer).
#include "engine/sdl/SdlTexture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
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

// SDL's software blitters have their fast paths from ARGB8888 onto the XRGB8888 of a window;
// decoded in that order, a picture is never converted while drawing.
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// ARGB8888 is B, G, R, A in memory only on a little-endian machine; elsewhere the accelerated
// renderer's RGBA32 is taken and the software one converts.
PixelOrder orderFor(bool software) {
    return software && SDL_BYTEORDER == SDL_LIL_ENDIAN ? PixelOrder::Bgra : PixelOrder::Rgba;
}

Uint32 formatOf(PixelOrder order) {
    return order == PixelOrder::Bgra ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

SDL_Texture* upload(const Texture& picture, const DecodedPicture& d, SDL_Renderer* renderer) {
    if (!d.pixels) {
        debuglog::note("render", "cannot decode %s: %s", picture.path.c_str(), d.failure.c_str());
        return nullptr;
    }
    // In software a streaming texture costs the same and its pixels can be drawn from directly.
    const bool software = isSoftware(renderer);
    SDL_Texture* t = SDL_CreateTexture(
        renderer, formatOf(orderFor(software)),
        software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, d.width, d.height);
    if (t) {
        SDL_UpdateTexture(t, nullptr, d.pixels.get(), d.width * 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    } else {
        debuglog::note("render", "cannot upload %s (%dx%d): %s", picture.path.c_str(), d.width,
                       d.height, SDL_GetError());
    }
    return t;
}

bool sameOwner(const std::weak_ptr<const int>& a, const RendererToken& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

TextureSlot& slotOf(const Texture& picture) {
    // Only this backend writes backendData in a process that uses it.
    if (!picture.backendData) picture.backendData = std::make_shared<TextureSlot>();
    return *static_cast<TextureSlot*>(picture.backendData.get());
}

const TextureSlot::Entry* entryFor(const Texture& picture, const RendererToken& token) {
    if (!picture.backendData) return nullptr;
    for (const TextureSlot::Entry& e :
         static_cast<TextureSlot*>(picture.backendData.get())->entries)
        if (sameOwner(e.owner, token)) return &e;
    return nullptr;
}

void store(const Texture& picture, const RendererToken& token, SDL_Texture* t,
           const PictureTraits& traits) {
    TextureSlot& slot = slotOf(picture);
    std::erase_if(slot.entries, [](const TextureSlot::Entry& e) { return e.owner.expired(); });
    auto kept = std::make_shared<PictureTraits>(traits);
    if (t) SDL_SetTextureUserData(t, kept.get());
    slot.entries.push_back({token, t, std::move(kept)});
}

// Decoding threads at most: a screen has a handful of large pictures.
constexpr unsigned kDecoders = 6;

}  // namespace

const PictureTraits* pictureTraits(SDL_Texture* texture) {
    return texture ? static_cast<const PictureTraits*>(SDL_GetTextureUserData(texture)) : nullptr;
}

SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token) {
    if (const TextureSlot::Entry* e = entryFor(picture, token)) return e->texture;
    const DecodedPicture d = decodePicture(picture.path, orderFor(isSoftware(renderer)));
    SDL_Texture* t = upload(picture, d, renderer);
    store(picture, token, t, d.traits);
    return t;
}

void preparePictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                     const RendererToken& token) {
    std::vector<const Texture*> missing;
    for (const Texture* p : pictures)
        if (p && !entryFor(*p, token) &&
            std::find(missing.begin(), missing.end(), p) == missing.end())
            missing.push_back(p);
    if (missing.empty()) return;
    std::vector<PictureRequest> requests;
    requests.reserve(missing.size());
    for (const Texture* p : missing) requests.push_back({p->path, p->pixelWidth, p->pixelHeight});
    const PixelOrder order = orderFor(isSoftware(renderer));
    // The renderer is only ever called from this thread. While the others decode, it makes the
    // textures at the sizes the headers gave (SDL clears each one's memory, which takes a while
    // for a large one) and hands their memory over to be decoded into, then joins the decoding.
    struct Target {
        SDL_Texture* texture = nullptr;
        void* pixels = nullptr;
        int pitch = 0;
    };
    std::vector<Target> targets(missing.size());
    auto placeFor = [&](std::size_t i) -> Rows {
        const Texture& p = *missing[i];
        if (p.pixelWidth <= 0 || p.pixelHeight <= 0) return {};
        Target& t = targets[i];
        t.texture = SDL_CreateTexture(renderer, formatOf(order), SDL_TEXTUREACCESS_STREAMING,
                                      p.pixelWidth, p.pixelHeight);
        if (t.texture && SDL_LockTexture(t.texture, nullptr, &t.pixels, &t.pitch) != 0) {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
        if (!t.texture) return {};
        return {static_cast<unsigned char*>(t.pixels), static_cast<std::size_t>(t.pitch)};
    };
    std::vector<DecodedPicture> decoded = decodePictures(requests, order, kDecoders, placeFor);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        SDL_Texture* t = targets[i].texture;
        if (t && decoded[i].inPlace) {
            SDL_UnlockTexture(t);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        } else {
            // Not decoded into it (a file of another size than its header said, or damaged).
            if (t) SDL_DestroyTexture(t);
            t = upload(*missing[i], decoded[i], renderer);  // or says why it failed
        }
        store(*missing[i], token, t, decoded[i].traits);
    }
}

}  // namespace engine::sdl
