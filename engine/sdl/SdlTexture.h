// Pictures on the GPU: decodes a Texture's file once per renderer and keeps the SDL_Texture in
// Texture::backendData, so it lives exactly as long as the engine's Texture (or its renderer).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Texture.h"
#include "engine/sdl/PictureDecode.h"
#include "engine/sdl/PicturesAhead.h"

namespace engine::sdl {

// Alive while its renderer is; textures made for a renderer whose token has expired are left
// alone, since destroying the renderer already freed them.
using RendererToken = std::shared_ptr<const int>;

// The SDL texture of `picture` for this renderer, decoded on first use. Null when the file
// cannot be decoded (said once in the log) or the renderer refuses it.
SDL_Texture* pictureTexture(const Texture& picture, SDL_Renderer* renderer,
                            const RendererToken& token);

// The texture `picture` already has on this renderer, without decoding it; null when none.
SDL_Texture* uploadedTexture(const Texture& picture, const RendererToken& token);

// Hands the memory of freed pictures back to the system: after a switch of picture set, or a
// change to a screen with far fewer pixels, the heap would otherwise keep what was left behind
// resident.
void returnFreedPictureMemory();
// Bytes of picture pixels the renderers hold now (scaled copies and whole pictures apart).
std::size_t heldPictureBytes();
// Whether pictures decoded from now on for a software renderer leave their clear margins out
// (yes unless told otherwise): a comparison can draw the same pictures whole.
void cropClearMargins(bool on);
// Whether large opaque pictures decoded from now on for a software renderer are held at 3 bytes
// a pixel (yes unless told otherwise; see PackedPixels).
void packOpaquePictures(bool on);

// The traits of a picture's texture (or of a scaled copy of one); null for other textures.
const PictureTraits* pictureTraits(SDL_Texture* texture);
// A new texture of the whole picture a texture holds without its margins (`crop`, its traits'),
// the margins put back; null when the renderer refuses it. Its user data is left to the caller.
SDL_Texture* wholePictureTexture(SDL_Texture* cropped, const PictureCrop& crop,
                                 SDL_Renderer* renderer);
// A new texture of a picture held at 3 bytes a pixel, in 4; null when the renderer refuses it.
// Its user data is left to the caller.
SDL_Texture* unpackedPictureTexture(const PackedPixels& packed, SDL_Renderer* renderer);
// Makes sure every picture of `pictures` has its texture on this renderer: the ones it lacks
// are decoded several at once (a new screen's pictures, a picture set switched), then uploaded
// one by one. Pictures it already has cost a lookup. Those `ahead` decoded are taken from it.
// `pack`: large opaque pictures may be held at 3 bytes a pixel (see packOpaquePictures), for a
// renderer that copies them itself.
void preparePictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                     const RendererToken& token, PicturesAhead* ahead = nullptr, bool pack = true);
// Makes the pictures of `pictures` held at 3 bytes a pixel whole 4-byte ones for good: SDL
// draws them from here on (the window is no longer drawn into directly), which a whole picture
// made for every frame would double. Between draws only: their old textures go.
void unpackPictures(const std::vector<const Texture*>& pictures, SDL_Renderer* renderer,
                    const RendererToken& token);
// How preparePictures would decode `picture` for this renderer, to decode it ahead; none when it
// would not decode it (it has its texture, or is known or likely to be of one colour), or would
// hold it otherwise (a background's worth, in software).
std::optional<AheadRequest> aheadRequest(const Texture& picture, SDL_Renderer* renderer,
                                         const RendererToken& token);

}  // namespace engine::sdl
