// Makes the page's app icons from a picture of the pack: the picture trimmed to what it draws,
// fitted into a square of `size` pixels leaving `margin` (a fraction of the side) free on each
// side, over a plain background colour. Built for node, run at build time:
//   make_icon IN.png OUT.png SIZE MARGIN RRGGBB
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: make_icon IN.png OUT.png SIZE MARGIN RRGGBB\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    const double margin = std::atof(argv[4]);
    const unsigned long rgb = std::strtoul(argv[5], nullptr, 16);
    if (size < 16 || size > 4096 || margin < 0 || margin >= 0.5) {
        std::fprintf(stderr, "make_icon: bad size or margin\n");
        return 2;
    }
    int w = 0, h = 0, comp = 0;
    unsigned char* in = stbi_load(argv[1], &w, &h, &comp, 4);
    if (!in) {
        std::fprintf(stderr, "make_icon: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    // What the picture draws: the box of its pixels that are not (nearly) transparent.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (in[(y * w + x) * 4 + 3] > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left) {
        std::fprintf(stderr, "make_icon: %s draws nothing\n", argv[1]);
        return 1;
    }
    const int cw = right - left + 1, ch = bottom - top + 1;
    const int room = std::max(1, static_cast<int>(size * (1 - 2 * margin)));
    const double scale = std::min(static_cast<double>(room) / cw, static_cast<double>(room) / ch);
    const int fw = std::max(1, static_cast<int>(cw * scale)),
              fh = std::max(1, static_cast<int>(ch * scale));
    std::vector<unsigned char> fitted(static_cast<std::size_t>(fw) * fh * 4);
    if (!stbir_resize_uint8_srgb(in + (top * w + left) * 4, cw, ch, w * 4, fitted.data(), fw, fh,
                                 fw * 4, 4, 3, 0)) {
        std::fprintf(stderr, "make_icon: cannot resize\n");
        return 1;
    }
    stbi_image_free(in);
    std::vector<unsigned char> out(static_cast<std::size_t>(size) * size * 4);
    const unsigned char bg[3] = {static_cast<unsigned char>(rgb >> 16),
                                 static_cast<unsigned char>(rgb >> 8),
                                 static_cast<unsigned char>(rgb)};
    const int ox = (size - fw) / 2, oy = (size - fh) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* o = &out[(static_cast<std::size_t>(y) * size + x) * 4];
            int a = 0;
            const unsigned char* p = nullptr;
            if (x >= ox && x < ox + fw && y >= oy && y < oy + fh) {
                p = &fitted[(static_cast<std::size_t>(y - oy) * fw + (x - ox)) * 4];
                a = p[3];
            }
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<unsigned char>((bg[c] * (255 - a) + (p ? p[c] * a : 0)) / 255);
            o[3] = 255;
        }
    if (!stbi_write_png(argv[2], size, size, 4, out.data(), size * 4)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
