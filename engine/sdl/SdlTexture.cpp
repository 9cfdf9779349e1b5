// Uploading decoded pictures (PictureDecode.h) into SDL textures, one per (picture, renderer).
#include "engine/sdl/SdlTexture.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sdl/SoftwarePixels.h"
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
        std::size_t bytes = 0;                  // of its pixels
    };
    std::vector<Entry> entries;

    TextureSlot() = default;
    TextureSlot(const TextureSlot&) = delete;
    TextureSlot& operator=(const TextureSlot&) = delete;
    ~TextureSlot();
};

// Bytes of picture pixels held by every renderer, and the most held since the heap last handed
// freed memory back. Only the renderers' thread counts them.
std::size_t g_pictureBytes = 0, g_pictureBytesHigh = 0;
bool g_cropMargins = true, g_packOpaque = true;

// Opaque pictures from this many pixels up (a background) are held at 3 bytes a pixel in
// software: a quarter less memory, for a little more work in each copy; smaller ones are not
// worth a whole picture made for each way they might be drawn.
constexpr std::size_t kPackAtLeastPixels = std::size_t{256} * 1024;

// Gone with its picture, or gone already with its renderer: either way no longer held.
void forget(const TextureSlot::Entry& e) {
    g_pictureBytes -= std::min(g_pictureBytes, e.bytes);
}

TextureSlot::~TextureSlot() {
    for (Entry& e : entries) {
        forget(e);
        if (e.texture && !e.owner.expired()) SDL_DestroyTexture(e.texture);
    }
}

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

// One-colour pictures met so far, by file: in software each is kept as one texel (drawing
// fills it, or stretches it alike from any size), so a full-screen veil costs 4 bytes instead
// of a screen's worth, and later screens do not decode its file again. Only the renderers'
// thread reads or writes it.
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
    const PixelOrder order = orderFor(true);
    SDL_Texture* t = SDL_CreateTexture(renderer, formatOf(order), SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) return nullptr;
    const unsigned char bgra[4] = {c.b, c.g, c.r, c.a}, rgba[4] = {c.r, c.g, c.b, c.a};
    SDL_UpdateTexture(t, nullptr, order == PixelOrder::Bgra ? bgra : rgba, 4);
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
    std::erase_if(slot.entries, [](const TextureSlot::Entry& e) {
        if (!e.owner.expired()) return false;
        forget(e);
        return true;
    });
    auto kept = std::make_shared<PictureTraits>(traits);
    std::size_t bytes = 0;
    if (t) {
        SDL_SetTextureUserData(t, kept.get());
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        if (traits.packed)
            bytes = traits.packed->pitch * static_cast<std::size_t>(traits.packed->height);
    }
    slot.entries.push_back({token, t, std::move(kept), bytes});
    g_pictureBytes += bytes;
    g_pictureBytesHigh = std::max(g_pictureBytesHigh, g_pictureBytes);
    return t;
}

// A picture known to be of one colour gets its texel without its file being decoded; true then.
bool storeKnownSolid(const Texture& picture, const RendererToken& token, SDL_Renderer* renderer) {
    const auto& known = solidPictures();
    if (known.empty() || !isSoftware(renderer)) return false;
    const auto it = known.find(fileIdentity(picture.path));
    if (it == known.end()) return false;
    store(picture, token, oneTexel(renderer, *it->second.solid), it->second, renderer);
    return true;
}

// Picture memory a new screen may hold less than the most held since the last hand-back before
// the difference is handed back to the system: screens of about the same size take the memory
// of the one before again, where handing it back and taking it anew would cost a page fault
// every 4 KB.
constexpr std::size_t kKeptFreeBytes = std::size_t{8} << 20;

// A picture this much larger than its file is likely of one colour (a veil): 128 pixels to a
// byte, and from a quarter of a megapixel up, where holding it whole would count.
constexpr std::size_t kLikelyOneColourRatio = 128;
constexpr std::size_t kLikelyOneColourPixels = std::size_t{256} * 1024;

// The colour of a PNG of one colour, read a row at a time (two rows of memory, never the
// picture); none as soon as a pixel differs, or for a file this does not read (another depth,
// a palette, a transparent colour, interlacing, damage): the decoder then decodes it whole.
std::optional<SDL_Color> oneColourPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 33 || std::memcmp(file.data(), kSignature, 8) != 0) return std::nullopt;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
               (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
    };
    if (std::memcmp(&file[12], "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = be32(16), height = be32(20);
    const unsigned depth = file[24], colour = file[25], interlace = file[28];
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        return std::nullopt;
    const std::size_t bpp = colour == 6 ? 4 : 3, rowBytes = std::size_t{width} * bpp;
    std::vector<unsigned char> row(rowBytes + 1), previous(rowBytes, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::optional<SDL_Color> found;
    unsigned char first[4] = {};
    std::uint32_t rows = 0;
    z.next_out = row.data();
    z.avail_out = static_cast<uInt>(row.size());
    bool same = true;
    for (std::size_t at = 8; same && rows < height && at + 12 <= file.size();) {
        const std::uint32_t length = be32(at);
        if (length > file.size() - at - 12) break;
        const unsigned char* type = &file[at + 4];
        if (std::memcmp(type, "tRNS", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            z.next_in = &file[at + 8];
            z.avail_in = length;
            while (same && z.avail_in > 0 && rows < height) {
                const int r = inflate(&z, Z_NO_FLUSH);
                if (r != Z_OK && r != Z_STREAM_END) {
                    same = false;
                    break;
                }
                if (z.avail_out > 0) {
                    if (r == Z_STREAM_END) same = false;  // ends before its last row
                    continue;
                }
                // A whole row: undo its filter against the row above, then compare.
                const unsigned filter = row[0];
                unsigned char* x = row.data() + 1;
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    const int a = i >= bpp ? x[i - bpp] : 0, b = previous[i];
                    const int c = i >= bpp ? previous[i - bpp] : 0;
                    int add = 0;
                    if (filter == 1) add = a;
                    if (filter == 2) add = b;
                    if (filter == 3) add = (a + b) / 2;
                    if (filter == 4) {
                        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                                  pc = std::abs(p - c);
                        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    }
                    if (filter > 4) same = false;
                    x[i] = static_cast<unsigned char>(x[i] + add);
                }
                if (!found) {
                    std::memcpy(first, x, bpp);
                    found = SDL_Color{x[0], x[1], x[2], static_cast<Uint8>(bpp == 4 ? x[3] : 255)};
                }
                for (std::size_t i = 0; same && i < rowBytes; i += bpp)
                    same = std::memcmp(x + i, first, bpp) == 0;
                std::memcpy(previous.data(), x, rowBytes);
                ++rows;
                z.next_out = row.data();
                z.avail_out = static_cast<uInt>(row.size());
            }
        }
        at += 12 + length;
    }
    inflateEnd(&z);
    if (!same || rows != height) return std::nullopt;
    return found;
}

// The rows each picture's file took when it was last decoded for a software renderer (its
// margins left out, or whole; 3 bytes a pixel or 4): the next time they are made ahead, while
// it decodes.
struct RowsSeen {
    int width = 0, height = 0;
    bool opaque = false;
};
std::unordered_map<std::string, RowsSeen>& rowsSeen() {
    static std::unordered_map<std::string, RowsSeen> seen;
    return seen;
}

// What stands for a picture held at 3 bytes a pixel: a texel no copy reads (it is static, so
// the direct drawing cannot lock it either).
SDL_Texture* standIn(SDL_Renderer* renderer) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer, formatOf(orderFor(true)), SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!t) return nullptr;
    const std::uint32_t black = 0xff000000u;
    SDL_UpdateTexture(t, nullptr, &black, 4);
    return t;
}

bool likelyOneColour(const Texture& p) {
    const auto pixels = static_cast<std::size_t>(std::max(p.pixelWidth, 0)) *
                        static_cast<std::size_t>(std::max(p.pixelHeight, 0));
    if (pixels < kLikelyOneColourPixels) return false;
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(p.path, ec);
    return !ec && bytes * kLikelyOneColourRatio < pixels;
}

// Decoding threads at most: a screen has a handful of large pictures.
constexpr unsigned kDecoders = 6;

}  // namespace

void returnFreedPictureMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    g_pictureBytesHigh = g_pictureBytes;
}

std::size_t heldPictureBytes() {
    return g_pictureBytes;
}

void cropClearMargins(bool on) {
    g_cropMargins = on;
}

void packOpaquePictures(bool on) {
    g_packOpaque = on;
}

const PictureTraits* pictureTraits(SDL_Texture* texture) {
    return texture ? static_cast<const PictureTraits*>(SDL_GetTextureUserData(texture)) : nullptr;
}

SDL_Texture* uploadedTexture(const Texture& picture, const RendererToken& token) {
    const TextureSlot::Entry* e = entryFor(picture, token);
    return e ? e->texture : nullptr;
}

SDL_Texture* wholePictureTexture(SDL_Texture* cropped, const PictureCrop& crop,
                                 SDL_Renderer* renderer) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(cropped, &format, nullptr, &w, &h) != 0 || w != crop.width ||
        h != crop.height)
        return nullptr;
    SDL_Texture* whole = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                           crop.fullWidth, crop.fullHeight);
    if (!whole) return nullptr;
    void *to = nullptr, *from = nullptr;
    int toPitch = 0, fromPitch = 0;
    if (SDL_LockTexture(whole, nullptr, &to, &toPitch) != 0) {
        SDL_DestroyTexture(whole);
        return nullptr;
    }
    if (SDL_LockTexture(cropped, nullptr, &from, &fromPitch) != 0) {
        SDL_UnlockTexture(whole);
        SDL_DestroyTexture(whole);
        return nullptr;
    }
    for (int y = 0; y < crop.fullHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(to) +
                                                     static_cast<std::ptrdiff_t>(y) * toPitch);
        std::fill_n(row, crop.fullWidth, crop.margin);
        if (y >= crop.y && y < crop.y + crop.height)
            std::memcpy(row + crop.x,
                        static_cast<const unsigned char*>(from) +
                            static_cast<std::ptrdiff_t>(y - crop.y) * fromPitch,
                        static_cast<std::size_t>(crop.width) * 4);
    }
    SDL_UnlockTexture(cropped);
    SDL_UnlockTexture(whole);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    return whole;
}

SDL_Texture* unpackedPictureTexture(const PackedPixels& packed, SDL_Renderer* renderer) {
    SDL_Texture* whole =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          packed.width, packed.height);
    if (!whole) return nullptr;
    void* to = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(whole, nullptr, &to, &pitch) != 0) {
        SDL_DestroyTexture(whole);
        return nullptr;
    }
    for (int y = 0; y < packed.height; ++y)
        pixels::unpackRow(reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(to) +
                                                           static_cast<std::ptrdiff_t>(y) * pitch),
                          packed.bytes.get() + static_cast<std::size_t>(y) * packed.pitch,
                          static_cast<std::size_t>(packed.width));
    SDL_UnlockTexture(whole);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    return whole;
}

SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token) {
    if (const TextureSlot::Entry* e = entryFor(picture, token)) return e->texture;
    // Decoded straight into its texture, as a screen's pictures are.
    preparePictures({&picture}, renderer, token);
    const TextureSlot::Entry* e = entryFor(picture, token);
    return e ? e->texture : nullptr;
}

void unpackPictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                    const RendererToken& token) {
    for (const Texture* p : pictures) {
        if (!p || !p->backendData) continue;
        for (TextureSlot::Entry& e : static_cast<TextureSlot*>(p->backendData.get())->entries) {
            if (!sameOwner(e.owner, token) || !e.texture || !e.traits || !e.traits->packed)
                continue;
            SDL_Texture* whole = unpackedPictureTexture(*e.traits->packed, renderer);
            if (!whole) continue;  // out of memory: drawn from a whole picture made each time
            auto traits = std::make_shared<PictureTraits>(*e.traits);
            traits->packed.reset();
            SDL_SetTextureUserData(whole, traits.get());
            SDL_DestroyTexture(e.texture);
            forget(e);
            int w = 0, h = 0;
            SDL_QueryTexture(whole, nullptr, nullptr, &w, &h);
            e.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
            g_pictureBytes += e.bytes;
            g_pictureBytesHigh = std::max(g_pictureBytesHigh, g_pictureBytes);
            e.texture = whole;
            e.traits = std::move(traits);
        }
    }
}

std::optional<AheadRequest> aheadRequest(const Texture& picture, SDL_Renderer* renderer,
                                         const RendererToken& token) {
    if (entryFor(picture, token)) return std::nullopt;
    const bool software = isSoftware(renderer);
    // A background's worth is left to its frame's batch, which may hold it at 3 bytes a pixel.
    const auto pixels = static_cast<std::size_t>(std::max(picture.pixelWidth, 0)) *
                        static_cast<std::size_t>(std::max(picture.pixelHeight, 0));
    if (software &&
        (pixels >= kPackAtLeastPixels || likelyOneColour(picture) ||
         (!solidPictures().empty() && solidPictures().contains(fileIdentity(picture.path)))))
        return std::nullopt;
    return AheadRequest{picture.path, orderFor(software), software && g_cropMargins};
}

void preparePictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                     const RendererToken& token, PicturesAhead* ahead, bool pack) {
    const bool software = isSoftware(renderer);
    const PixelOrder order = orderFor(software);
    // Decoded ahead: uploaded, with none of the file's checks below made again.
    auto takeAhead = [&](const Texture& p) {
        std::optional<DecodedPicture> d =
            ahead ? ahead->take({p.path, order, software && g_cropMargins}) : std::nullopt;
        if (d) store(p, token, upload(p, *d, renderer), d->traits, renderer);
        return d.has_value();
    };
    std::vector<const Texture*> missing;
    for (const Texture* p : pictures)
        if (p && !entryFor(*p, token) && !takeAhead(*p) && !storeKnownSolid(*p, token, renderer) &&
            std::find(missing.begin(), missing.end(), p) == missing.end())
            missing.push_back(p);
    // Likely one colour: read a row at a time first, so that when it is, neither its pixels nor
    // a full-size texture to decode them into ever exist.
    if (software)
        std::erase_if(missing, [&](const Texture* p) {
            if (!likelyOneColour(*p)) return false;
            const std::optional<SDL_Color> colour = oneColourPng(p->path);
            if (!colour) return false;
            PictureTraits traits;
            traits.opaque = colour->a == 255;
            traits.solid = colour;
            store(*p, token, oneTexel(renderer, *colour), traits, renderer);
            return true;
        });
    if (missing.empty()) return;
    std::vector<PictureRequest> requests;
    requests.reserve(missing.size());
    // In software a picture's clear margins are left out (the renderer draws it at its place in
    // the whole); a graphics card's textures stay whole.
    // 3 bytes a pixel are the 4-byte pixels' first three only in the order the direct drawing
    // reads.
    pack = pack && software && g_packOpaque && order == PixelOrder::Bgra;
    std::vector<std::string> identities;
    for (const Texture* p : missing) {
        PictureRequest r{p->path, p->pixelWidth, p->pixelHeight, software && g_cropMargins};
        if (r.crop) {
            identities.push_back(fileIdentity(p->path));
            if (auto it = rowsSeen().find(identities.back()); it != rowsSeen().end()) {
                r.rowsWidth = it->second.width, r.rowsHeight = it->second.height;
                r.rowsOpaque = it->second.opaque;
            }
        }
        requests.push_back(std::move(r));
    }
    // The screen left behind freed its pictures just before: when that is at least what this
    // batch holds once decoded (3 bytes a pixel for a picture that will be held so: a JPEG, or
    // one whose rows took them before), its decoding's scratch reuses that memory; otherwise (two
    // screens shown at once, a picture set just switched) it is mapped on its own and given back
    // at once.
    std::size_t batchBytes = 0;
    for (const PictureRequest& r : requests) {
        const std::size_t pixels = static_cast<std::size_t>(std::max(r.width, 0)) *
                                   static_cast<std::size_t>(std::max(r.height, 0));
        const bool packs = pack && pixels >= kPackAtLeastPixels &&
                           (r.rowsWidth > 0 ? r.rowsOpaque : namedJpeg(r.path));
        batchBytes += pixels * (packs ? 3 : 4);
    }
    const bool scratchInHeap = g_pictureBytesHigh >= g_pictureBytes + batchBytes;
    for (PictureRequest& r : requests) r.mapScratch = !scratchInHeap;
    // The renderer is only ever called from this thread. While the others decode, it makes the
    // textures as they ask for them (at the size the header gave, or less its margins; SDL
    // clears each one's memory, which takes a while for a large one) and hands their memory
    // over to be decoded into, then joins the decoding.
    struct Target {
        SDL_Texture* texture = nullptr;
        void* pixels = nullptr;
        int pitch = 0;
        std::shared_ptr<PackedPixels> packed;  // or its rows are these, 3 bytes a pixel
        bool opaque = false;                   // its rows could have been
    };
    std::vector<Target> targets(missing.size());
    auto placeFor = [&](std::size_t i, int width, int height, bool opaque) -> Rows {
        // An accelerated renderer's streaming texture keeps a copy of its pixels in memory for
        // good: a static one is uploaded from the decoded pixels instead, which then go.
        if (!software || width <= 0 || height <= 0) return {};
        Target& t = targets[i];
        t.opaque = opaque;
        const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
        if (pack && opaque && w * h >= kPackAtLeastPixels) {
            // A byte a row to spare: an RGB PNG's filtered rows are inflated into the same
            // memory (see Rows).
            const std::size_t room = (w * 3 + 1) * h;
            auto p = std::make_shared<PackedPixels>();
            p->bytes.reset(static_cast<unsigned char*>(std::malloc(room)));
            if (p->bytes) {
                p->width = width, p->height = height, p->pitch = w * 3;
                t.packed = p;
                return {p->bytes.get(), p->pitch, 3, room};
            }
        }
        t.texture = SDL_CreateTexture(renderer, formatOf(order), SDL_TEXTUREACCESS_STREAMING, width,
                                      height);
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
        const bool packed = targets[i].packed && decoded[i].inPlace;
        if (packed) {
            // One colour all over: its texel instead, as for any other picture.
            if (decoded[i].traits.solid)
                t = oneTexel(renderer, *decoded[i].traits.solid);
            else if ((t = standIn(renderer)))
                decoded[i].traits.packed = std::move(targets[i].packed);
        } else if (t && decoded[i].inPlace) {
            SDL_UnlockTexture(t);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        } else {
            // Not decoded into it (a file of another size than its header said, or damaged).
            if (t) SDL_DestroyTexture(t);
            t = upload(*missing[i], decoded[i], renderer);  // or says why it failed
        }
        targets[i].packed.reset();
        if (decoded[i].inPlace && !identities.empty() && !identities[i].empty())
            rowsSeen()[identities[i]] = {decoded[i].width, decoded[i].height, targets[i].opaque};
        store(*missing[i], token, t, decoded[i].traits, renderer);
    }
    // The screen left behind freed its pictures just before: when this one holds much less,
    // what it did not take again goes back to the system.
    if (g_pictureBytesHigh > g_pictureBytes + kKeptFreeBytes) returnFreedPictureMemory();
}

}  // namespace engine::sdl
