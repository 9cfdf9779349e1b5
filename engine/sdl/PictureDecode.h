// Pictures decoded from their files straight into the 32-bit byte order a renderer takes, with
// what the pixels are like noted on the way. JPEG with libjpeg-turbo (a large one in bands on
// several threads), the PNGs the pack holds (8-bit RGB and RGBA) with libdeflate, anything else
// with stb_image. Every path gives the same pixels as stb_image would (JPEG: as libjpeg-turbo).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sdl::pixels {
class ClearTexels;
}

namespace engine::sdl {

// The byte order of a pixel in memory: R, G, B, A as in the file, or B, G, R, A (SDL's ARGB8888
// on a little-endian machine, what the software renderer blits from without converting).
enum class PixelOrder { Rgba, Bgra };

// A picture held without its clear margins: its rows are the part of width x height at (x, y)
// of a picture of fullWidth x fullHeight, every other pixel of which is `margin` (a pixel as the
// rows hold it, with alpha 0), so it draws nothing anywhere else.
struct PictureCrop {
    int x = 0, y = 0, width = 0, height = 0, fullWidth = 0, fullHeight = 0;
    std::uint32_t margin = 0;
};

// An opaque picture's pixels held at 3 bytes each: the first three of its 4-byte pixels, the
// alpha (always 255) left out. Its texture is one texel that stands for it and holds none of them.
struct PackedPixels {
    std::unique_ptr<unsigned char, void (*)(void*)> bytes{nullptr, std::free};
    int width = 0, height = 0;
    std::size_t pitch = 0;  // bytes from one row to the next
};

// What decoding found out about a picture, kept as its texture's user data.
struct PictureTraits {
    bool opaque = false;             // every texel: an unfaded copy need not blend
    std::optional<SDL_Color> solid;  // every texel this colour (R, G, B, A): a copy is a fill
    std::optional<PictureCrop> crop;
    std::shared_ptr<const PackedPixels> packed;
    // Made the first time the picture is drawn as a mesh, from its texels.
    mutable std::shared_ptr<const pixels::ClearTexels> clear;
};

// Where a picture's rows go: row y at `base + y * pitch`, 4 bytes a pixel, or 3 (the first three
// of each 4-byte pixel, for a picture that is opaque throughout). `room`, when more than the rows
// take, is how many bytes from `base` the decoder may write while it works.
struct Rows {
    unsigned char* base = nullptr;
    std::size_t pitch = 0;
    int bytesPerPixel = 4;
    std::size_t room = 0;
};
// Asked once a picture's size is known, on the decoding thread; may wait. Rows of `width` x
// `height` (the part `crop` says of a larger picture, when its margins were cropped), or none
// (the picture then keeps pixels of its own). `opaque`: the decoder knows every pixel is opaque
// and takes 3-byte rows as well. Every call for a picture gives the same rows.
using Place = std::function<Rows(int width, int height, const PictureCrop* crop, bool opaque)>;

struct DecodedPicture {
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, std::free};  // rows packed
    bool inPlace = false;       // or the rows went where its Place said
    int width = 0, height = 0;  // of its rows: without its margins, when traits.crop says so
    std::string failure;        // why there are no pixels
    PictureTraits traits;
};

// Margins cropped only when that leaves out at least this share of a picture's pixels.
inline constexpr double kCropAtLeast = 0.1;

// Whether a file is named as a JPEG (.jpg or .jpeg, in any case): what a batch takes it for
// until it is read.
bool namedJpeg(const std::string& path);

// One picture, on the calling thread, into pixels of its own; with `crop`, an RGBA PNG whose
// border is all one clear pixel leaves that border out (traits.crop says where the rows lie).
DecodedPicture decodePicture(const std::string& path, PixelOrder order, bool crop = false);
// The same from a file's bytes.
DecodedPicture decodePictureBytes(const unsigned char* bytes, std::size_t size, PixelOrder order,
                                  bool crop = false);

// A picture asked for by a batch: its file and its size as its header said (0 when unknown),
// whether its clear margins may be left out, the size of the rows it will ask for when that is
// known (decoded before: its rows are then made ahead, while it decodes), and whether its
// decoding's large scratch memory is mapped on its own (given back the moment it is done) or
// taken from the heap (which may hold it free already). `rowsOpaque`: the rows known took 3
// bytes a pixel (see Place).
struct PictureRequest {
    std::string path;
    int width = 0, height = 0;
    bool crop = false;
    int rowsWidth = 0, rowsHeight = 0;
    bool mapScratch = true;
    bool rowsOpaque = false;
};

// Rows of `width` x `height` for request `i` (its whole size, or less with its margins
// cropped), or none; `opaque` as Place's (a JPEG's rows made ahead are).
using PlaceFor = std::function<Rows(std::size_t i, int width, int height, bool opaque)>;

// Several pictures at once on up to `threads` threads, this one included: a large JPEG is cut
// into bands of rows decoded side by side, and the largest pieces go first. Once the others have
// started, this thread asks `placeFor` for the rows of each picture as its decoder wants them
// (a picture of the size its request said, or its cropped part), which the decoder waits for;
// then it joins them. The result is decodePicture's for each request, in place where a place
// was given.
std::vector<DecodedPicture> decodePictures(const std::vector<PictureRequest>& requests,
                                           PixelOrder order, unsigned threads,
                                           const PlaceFor& placeFor = {});

}  // namespace engine::sdl
