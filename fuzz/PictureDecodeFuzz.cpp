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
    // Small pictures only: under the sanitizers a large one may fail to allocate in one decoder
    // and not in the other, which is no difference in how they read it.
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp) &&
        static_cast<long long>(w) * h > (1 << 20))
        return 0;
    const bool png = size > 8 && data[0] == 0x89 && data[1] == 'P';
    // The header the fast path reads, whatever stb makes of the rest.
    if (png && size >= 24) {
        const auto be = [&](std::size_t at) {
            return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
                   std::uint32_t{data[at + 2]} << 8 | data[at + 3];
        };
        if (static_cast<unsigned long long>(be(16)) * be(20) > (1u << 20)) return 0;
    }
    unsigned char* want =
        png ? stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4) : nullptr;
    // Whole, and with clear margins left out: the part kept is stb's pixels there.
    for (bool crop : {false, true})
        for (PixelOrder order : {PixelOrder::Rgba, PixelOrder::Bgra}) {
            const DecodedPicture d = decodePictureBytes(data, size, order, crop);
            if (d.inPlace || (d.pixels != nullptr) == !d.failure.empty()) std::abort();
            if (!png) continue;
            if ((want != nullptr) != (d.pixels != nullptr)) std::abort();
            if (!want) continue;
            const PictureCrop whole{0, 0, w, h, w, h, 0};
            const PictureCrop k = d.traits.crop.value_or(whole);
            if (d.traits.crop && !crop) std::abort();
            if (k.fullWidth != w || k.fullHeight != h || d.width != k.width ||
                d.height != k.height || k.x < 0 || k.y < 0 || k.x + k.width > w ||
                k.y + k.height > h)
                std::abort();
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) {
                    const unsigned char* a =
                        want + (static_cast<std::size_t>(y + k.y) * w + x + k.x) * 4;
                    const unsigned char* b =
                        d.pixels.get() + (static_cast<std::size_t>(y) * d.width + x) * 4;
                    const bool swap = order == PixelOrder::Bgra;
                    if (b[0] != a[swap ? 2 : 0] || b[1] != a[1] || b[2] != a[swap ? 0 : 2] ||
                        b[3] != a[3])
                        std::abort();
                }
        }
    stbi_image_free(want);
    return 0;
}
