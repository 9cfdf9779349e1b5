// Fuzz target for the picture decoders: any bytes decode or give a reason, never both, and a PNG
// decodes to exactly what stb_image makes of it, in either byte order (the fast path may only
// ever hand a file on to stb, never read it differently).
#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/sdl/PictureDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::sdl;
    // stb_image takes an int size, and the pack's pictures are far smaller.
    if (size > (1u << 22)) return 0;
    int w = 0, h = 0, comp = 0;
    // As the texture cache does: a header of a picture too large to load is refused before.
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp) &&
        (w > 4096 || h > 4096 || static_cast<long long>(w) * h > (1 << 22)))
        return 0;
    const bool png = size > 8 && data[0] == 0x89 && data[1] == 'P';
    unsigned char* want =
        png ? stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4) : nullptr;
    for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
        const DecodedPicture d = decodePictureBytes(data, size, order);
        if (d.inPlace || (d.pixels != nullptr) == !d.failure.empty()) std::abort();
        if (!png) continue;
        if ((want != nullptr) != (d.pixels != nullptr)) std::abort();
        if (!want) continue;
        if (d.width != w || d.height != h) std::abort();
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* a = want + i * 4;
            const unsigned char* b = d.pixels.get() + i * 4;
            const bool swap = order == PixelOrder::Bgra;
            if (b[0] != a[swap ? 2 : 0] || b[1] != a[1] || b[2] != a[swap ? 0 : 2] || b[3] != a[3])
                std::abort();
        }
    }
    stbi_image_free(want);
    return 0;
}
