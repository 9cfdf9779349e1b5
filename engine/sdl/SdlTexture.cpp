// Decoding (JPEG with libjpeg-turbo, the rest with stb_image) and uploading into a static SDL
// texture, one per (picture, renderer).
#include "engine/sdl/SdlTexture.h"

#include <jpeglib.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unordered_map>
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

// A picture's pixels, RGBA (ARGB8888 once readied for software), with the function that frees
// them.
struct Decoded {
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, std::free};
    int width = 0, height = 0;
    std::string failure;
    PictureTraits traits;
};

// SDL's software blitters have their fast paths from ARGB8888 onto the XRGB8888 of a window;
// converted once at decoding, a picture is never converted while drawing.
bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

Uint32 textureFormat(bool software) {
    return software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

// Notes what the pixels are like and, for software, swaps them from RGBA bytes to ARGB8888
// (B, G, R, A in memory on a little-endian machine). Thread-safe: touches only `d`.
void ready(Decoded& d, bool software) {
    if (!d.pixels) return;
    unsigned char* px = d.pixels.get();
    const std::size_t n = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
    bool opaque = true, solid = n > 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = px + i * 4;
        opaque = opaque && p[3] == 255;
        solid = solid && std::memcmp(p, px, 4) == 0;
    }
    d.traits.opaque = opaque;
    if (solid) d.traits.solid = SDL_Color{px[0], px[1], px[2], px[3]};
    if (!software || SDL_BYTEORDER != SDL_LIL_ENDIAN) {
        if (software) {
            // Big-endian ARGB8888 is A, R, G, B in memory.
            for (std::size_t i = 0; i < n; ++i) {
                unsigned char* p = px + i * 4;
                const unsigned char r = p[0], g = p[1], b = p[2], a = p[3];
                p[0] = a, p[1] = r, p[2] = g, p[3] = b;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) std::swap(px[i * 4], px[i * 4 + 2]);
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->back, 1);
}

// libjpeg-turbo decodes a large background about twice as fast as stb_image. Only plain data
// lives in this frame, so the jump back from a damaged file skips no destructor.
unsigned char* decodeJpeg(const unsigned char* bytes, std::size_t size, int* width, int* height,
                          char* why, std::size_t whySize) {
    jpeg_decompress_struct info{};
    JpegError error{};
    unsigned char* volatile out = nullptr;
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = jpegFailed;
    if (setjmp(error.back)) {
        std::snprintf(why, whySize, "%s", error.message);
        jpeg_destroy_decompress(&info);
        std::free(out);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t row = static_cast<std::size_t>(info.output_width) * 4;
    out = static_cast<unsigned char*>(std::malloc(row * info.output_height));
    if (!out) {
        std::snprintf(why, whySize, "out of memory");
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = out + row * info.output_scanline;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    return out;
}

Decoded decodeFile(const std::string& path) {
    Decoded d;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        char why[JMSG_LENGTH_MAX] = "";
        d.pixels = {decodeJpeg(bytes.data(), bytes.size(), &d.width, &d.height, why, sizeof why),
                    std::free};
        if (!d.pixels) d.failure = why;
        return d;
    }
    int comp = 0;
    d.pixels = {stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &d.width,
                                      &d.height, &comp, 4),
                [](void* p) { stbi_image_free(p); }};
    if (!d.pixels) d.failure = stbi_failure_reason() ? stbi_failure_reason() : "unknown";
    return d;
}

SDL_Texture* upload(const Texture& picture, const Decoded& d, SDL_Renderer* renderer) {
    if (!d.pixels) {
        debuglog::note("render", "cannot decode %s: %s", picture.path.c_str(), d.failure.c_str());
        return nullptr;
    }
    // In software a streaming texture costs the same and its pixels can be drawn from directly.
    const bool software = isSoftware(renderer);
    SDL_Texture* t = SDL_CreateTexture(
        renderer, textureFormat(software),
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

// One-colour pictures met so far, by file: in software each is kept as one texel (drawing
// fills it, or stretches it alike from any size), so a full-screen veil costs 4 bytes instead
// of a screen's worth, and later screens do not decode its file again. Only this thread (the
// renderers') reads or writes it.
std::unordered_map<std::string, PictureTraits>& solidPictures() {
    static std::unordered_map<std::string, PictureTraits> known;
    return known;
}

// A file as it stands: its path, size and time of change, so a file written anew is not taken
// for the one met before. Empty when it cannot be read.
std::string fileIdentity(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    const auto changed = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    return path + '\n' + std::to_string(size) + '\n' +
           std::to_string(changed.time_since_epoch().count());
}

SDL_Texture* oneTexel(SDL_Renderer* renderer, SDL_Color c) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, textureFormat(true), SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) return nullptr;
    const Uint32 argb = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
    SDL_UpdateTexture(t, nullptr, &argb, 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Keeps `t` (or the texel standing for it) as the picture's texture here; returns what it kept.
SDL_Texture* store(const Texture& picture, const RendererToken& token, SDL_Texture* t,
                   const PictureTraits& traits, SDL_Renderer* renderer) {
    if (t && traits.solid && isSoftware(renderer)) {
        if (std::string id = fileIdentity(picture.path); !id.empty())
            solidPictures().insert_or_assign(std::move(id), traits);
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        if (w * h > 1)
            if (SDL_Texture* one = oneTexel(renderer, *traits.solid)) {
                SDL_DestroyTexture(t);
                t = one;
            }
    }
    TextureSlot& slot = slotOf(picture);
    std::erase_if(slot.entries, [](const TextureSlot::Entry& e) { return e.owner.expired(); });
    auto kept = std::make_shared<PictureTraits>(traits);
    if (t) SDL_SetTextureUserData(t, kept.get());
    slot.entries.push_back({token, t, std::move(kept)});
    return t;
}

// A picture known to be of one colour gets its texel without its file being read; true then.
bool storeKnownSolid(const Texture& picture, const RendererToken& token, SDL_Renderer* renderer) {
    const auto& known = solidPictures();
    if (known.empty() || !isSoftware(renderer)) return false;
    const auto it = known.find(fileIdentity(picture.path));
    if (it == known.end()) return false;
    store(picture, token, oneTexel(renderer, *it->second.solid), it->second, renderer);
    return true;
}

// Decoding threads at most: a screen has a handful of large pictures.
constexpr unsigned kDecoders = 6;

}  // namespace

void returnFreedPictureMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

const PictureTraits* pictureTraits(SDL_Texture* texture) {
    return texture ? static_cast<const PictureTraits*>(SDL_GetTextureUserData(texture)) : nullptr;
}

SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token) {
    if (const TextureSlot::Entry* e = entryFor(picture, token)) return e->texture;
    if (storeKnownSolid(picture, token, renderer)) return entryFor(picture, token)->texture;
    Decoded d = decodeFile(picture.path);
    ready(d, isSoftware(renderer));
    SDL_Texture* t = upload(picture, d, renderer);
    return store(picture, token, t, d.traits, renderer);
}

// Runs work(i) for i in 0..n-1 on up to kDecoders threads, this one included.
template <class Work>
void inParallel(std::size_t n, Work work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (std::size_t i; (i = next++) < n;) work(i);
    };
    const auto helpers = static_cast<unsigned>(std::min<std::size_t>(n, kDecoders)) - 1;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i) threads.emplace_back(loop);
    loop();
    for (std::thread& t : threads) t.join();
}

void preparePictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                     const RendererToken& token) {
    std::vector<const Texture*> missing;
    for (const Texture* p : pictures)
        if (p && !entryFor(*p, token) && !storeKnownSolid(*p, token, renderer) &&
            std::find(missing.begin(), missing.end(), p) == missing.end())
            missing.push_back(p);
    if (missing.size() < 2) return;  // one picture decodes as fast where it is drawn
    std::vector<Decoded> decoded(missing.size());
    const bool software = isSoftware(renderer);
    inParallel(missing.size(), [&](std::size_t i) {
        decoded[i] = decodeFile(missing[i]->path);
        ready(decoded[i], software);
    });
    // The renderer is only ever called from this thread; the copies into the textures' memory
    // (the software renderer's own surfaces) are shared out again.
    struct Target {
        SDL_Texture* texture = nullptr;
        void* pixels = nullptr;
        int pitch = 0;
    };
    std::vector<Target> targets(missing.size());
    for (std::size_t i = 0; i < missing.size(); ++i) {
        const Decoded& d = decoded[i];
        if (!d.pixels) continue;
        Target& t = targets[i];
        t.texture = SDL_CreateTexture(renderer, textureFormat(software),
                                      SDL_TEXTUREACCESS_STREAMING, d.width, d.height);
        if (t.texture && SDL_LockTexture(t.texture, nullptr, &t.pixels, &t.pitch) != 0) {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
    }
    inParallel(missing.size(), [&](std::size_t i) {
        const Target& t = targets[i];
        if (!t.texture) return;
        const Decoded& d = decoded[i];
        const std::size_t row = static_cast<std::size_t>(d.width) * 4;
        for (int y = 0; y < d.height; ++y)
            std::memcpy(
                static_cast<unsigned char*>(t.pixels) + static_cast<std::size_t>(y) * t.pitch,
                d.pixels.get() + row * static_cast<std::size_t>(y), row);
    });
    for (std::size_t i = 0; i < missing.size(); ++i) {
        SDL_Texture* t = targets[i].texture;
        if (t) {
            SDL_UnlockTexture(t);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        } else if (decoded[i].pixels) {
            // No streaming texture here: the plain upload.
            t = upload(*missing[i], decoded[i], renderer);
        } else {
            upload(*missing[i], decoded[i], renderer);  // says why it failed
        }
        store(*missing[i], token, t, decoded[i].traits, renderer);
    }
}

}  // namespace engine::sdl
