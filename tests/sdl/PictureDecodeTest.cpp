// The decoders give exactly the pixels stb_image gives (for JPEG: libjpeg-turbo decoding the
// whole picture), in either byte order, whichever path a file takes: PNGs built here with every
// filter on every row, JPEGs cut into bands, damaged files, and every picture of the pack.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/sdl/PictureDecode.h"

using namespace engine::sdl;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

void writeFile(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the highest byte first, the byte order PNG uses for lengths, sizes and checksums:
// 0x01020304 becomes 01 02 03 04.
void put32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// Appends one PNG chunk: length, four-letter type, body, checksum. The length counts the body
// alone while the CRC covers type and body together, which is why the two are joined in one buffer
// before they are summed.
void chunk(Bytes& png, const char* type, const Bytes& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, libdeflate_crc32(0, typed.data(), typed.size()));
}

// PNG's Paeth predictor: whichever of left (a), above (b) and above-left (c) lies nearest to a + b
// - c. Ties go to a, then b, and that order is part of the format. With a = 10, b = 20, c = 15 the
// estimate is 15 and the distances are 5, 5 and 0, so c wins; with 5, 5 and 9 the estimate is 1, a
// and b tie at 4, and a wins.
int paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit PNG of `bpp` bytes a pixel (3: RGB, 4: RGBA) whose row y is filtered with
// filterOf(y), its image data split into chunks of `idatSize` bytes.
Bytes makePng(const Bytes& px, int w, int h, int bpp, int (*filterOf)(int), std::size_t idatSize,
              bool colourKey = false) {
    const std::size_t row = static_cast<std::size_t>(w) * bpp;
    Bytes raw;
    // Builds the stream that PNG compresses: for each row one byte naming its filter, then the
    // row's bytes as differences from their prediction. The stream is therefore h bytes longer
    // than the pixels.
    for (int y = 0; y < h; ++y) {
        const int f = filterOf(y);
        raw.push_back(static_cast<unsigned char>(f));
        const unsigned char* cur = &px[row * y];
        for (std::size_t i = 0; i < row; ++i) {
            // The neighbours are the same channel one pixel to the left, one row up, and both.
            // Those outside the picture count as 0, as the format demands, so the first pixel of a
            // row and the whole first row need these guards. They are read from the unfiltered
            // pixels, since a decoder predicts from bytes it has already restored.
            const int a = i >= static_cast<std::size_t>(bpp) ? cur[i - bpp] : 0;
            const int b = y ? cur[i - row] : 0;
            const int c = y && i >= static_cast<std::size_t>(bpp) ? cur[i - row - bpp] : 0;
            // A filter number outside 1 to 4 predicts 0, yet the number itself was already written
            // in front of the row. That lets a caller build a file with filter 5, which PNG does
            // not define.
            const int pred = f == 1   ? a
                             : f == 2 ? b
                             : f == 3 ? (a + b) / 2
                             : f == 4 ? paethOf(a, b, c)
                                      : 0;
            // The difference wraps modulo 256 and the decoder's sum wraps back: a byte of 3
            // predicted as 10 is stored as 249, and 249 + 10 = 259 gives 3 again.
            raw.push_back(static_cast<unsigned char>(cur[i] - pred));
        }
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The buffer starts at the largest size the compressor could need, so the compression cannot
    // run out of room, and is then cut to the bytes really written.
    Bytes z(libdeflate_zlib_compress_bound(c, raw.size()));
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w));
    put32(ihdr, static_cast<std::uint32_t>(h));
    // The rest of the header: 8 bits a channel, colour type 6 (RGBA) or 2 (RGB), then compression,
    // filter method and interlacing, all 0. The per-row filters are named in the data, not here.
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(bpp == 4 ? 6 : 2), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    // For RGB the key is three 16-bit samples, hence a 0 before each byte, and it must stand
    // before the image data. It is the colour of the first pixel, so at least that pixel turns
    // clear when the file is decoded. It needs bpp 3, as PNG forbids this chunk for RGBA.
    if (colourKey) chunk(png, "tRNS", {0, px[0], 0, px[1], 0, px[2]});
    // All pieces belong to one zlib stream and may be cut at any byte, even in the middle of a
    // row. The last piece holds what is left, and an idatSize larger than the stream gives a
    // single chunk.
    for (std::size_t at = 0; at < z.size(); at += idatSize)
        chunk(png, "IDAT",
              Bytes(z.begin() + static_cast<std::ptrdiff_t>(at),
                    z.begin() + static_cast<std::ptrdiff_t>(std::min(z.size(), at + idatSize))));
    chunk(png, "IEND", {});
    return png;
}

// Noise with runs and ramps, so every filter sees carries, ties and both ends of the range.
Bytes somePixels(int w, int h, int bpp, unsigned seed) {
    // The same seed gives the same picture on each run, so a failing case can be repeated.
    std::mt19937 rng(seed);
    Bytes px(static_cast<std::size_t>(w) * h * bpp);
    for (std::size_t i = 0; i < px.size(); ++i) {
        const auto r = static_cast<unsigned>(rng());
        // About a third of the bytes are noise, taken from bits 8 to 15 of the draw and not from
        // the value that made the choice. The others follow a ramp of 7 per byte that wraps, as
        // from 252 at index 36 to 3 at index 37.
        px[i] = r % 3 == 0 ? static_cast<unsigned char>(r >> 8)
                           : static_cast<unsigned char>(i * 7 % 256);
    }
    return px;
}

// stb_image's pixels, in the byte order asked.
Bytes stbPixels(const Bytes& file, PixelOrder order, int* w, int* h) {
    // The 4 asks for four channels whatever the file holds, so RGB and grey pictures come back
    // with alpha 255. An empty result means that stb_image refused the file.
    int comp = 0;
    unsigned char* p =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), w, h, &comp, 4);
    if (!p) return {};
    Bytes px(p, p + static_cast<std::size_t>(*w) * *h * 4);
    stbi_image_free(p);
    // stb_image gives R, G, B, A, so exchanging the first and third byte of each pixel makes B, G,
    // R, A. Green and alpha stay where they are.
    if (order == PixelOrder::Bgra)
        for (std::size_t i = 0; i < px.size(); i += 4) std::swap(px[i], px[i + 2]);
    return px;
}

// Gives an empty vector when there are no pixels, the same answer stbPixels gives for a refused
// file, so the two can be compared directly for files that fail as well.
Bytes pixelsOf(const DecodedPicture& d) {
    if (!d.pixels) return {};
    return Bytes(d.pixels.get(), d.pixels.get() + static_cast<std::size_t>(d.width) * d.height * 4);
}

// The traits worked out the slow way, from R, G, B, A pixels.
PictureTraits expectedTraits(const Bytes& px) {
    PictureTraits t;
    t.opaque = true;
    // Guards the read of px[0] to px[3] below: an empty picture has no colour to report.
    bool solid = !px.empty();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        t.opaque = t.opaque && px[i + 3] == 255;
        // Compares all four channels with those of the first pixel, so two pixels of one colour
        // but different alpha do not count as solid.
        solid = solid &&
                std::equal(px.begin(), px.begin() + 4, px.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (solid) t.solid = SDL_Color{px[0], px[1], px[2], px[3]};
    return t;
}

// Takes the colours in R, G, B, A on both sides, whichever order the pixels were decoded in. The
// ASSERT leaves only this helper when it fails, which is enough to keep the colours below from
// being read out of an empty optional; the calling test goes on.
void expectTraits(const PictureTraits& got, const PictureTraits& want, const std::string& what) {
    EXPECT_EQ(got.opaque, want.opaque) << what;
    ASSERT_EQ(got.solid.has_value(), want.solid.has_value()) << what;
    if (want.solid) {
        EXPECT_EQ(got.solid->r, want.solid->r) << what;
        EXPECT_EQ(got.solid->g, want.solid->g) << what;
        EXPECT_EQ(got.solid->b, want.solid->b) << what;
        EXPECT_EQ(got.solid->a, want.solid->a) << what;
    }
}

// Most tests here run in both orders, because a mistake in the exchange of red and blue would not
// show in one of them.
constexpr PixelOrder kOrders[] = {PixelOrder::Rgba, PixelOrder::Bgra};

class PictureDecodeTest : public ::testing::Test {
  protected:
    // Writing a name again replaces the file, so a loop may use one name for all its cases as long
    // as it is done with the earlier file.
    fs::path write(const std::string& name, const Bytes& b) {
        writeFile(dir_.path() / name, b);
        return dir_.path() / name;
    }
    sdltest::AssetDir dir_;
};

}  // namespace

TEST_F(PictureDecodeTest, PngsOfEveryFilterGiveStbsPixels) {
    struct Case {
        const char* name;
        int w, h, bpp;
        int (*filter)(int);
        std::size_t idat;  // bytes a chunk of image data
    };
    // The lambdas capture nothing, so they convert to the plain function pointer makePng takes. A
    // chunk size of 1 << 20 exceeds the data of these pictures and gives one chunk, while 97 cuts
    // the stream into many. Odd widths, one column and one pixel reach the ends of rows, where
    // code working on several bytes at a time needs a remainder step.
    const Case cases[] = {
        {"none", 37, 9, 4, [](int) { return 0; }, 1 << 20},
        {"sub", 37, 9, 4, [](int) { return 1; }, 1 << 20},
        {"up", 37, 9, 4, [](int) { return 2; }, 1 << 20},
        {"average", 37, 9, 4, [](int) { return 3; }, 1 << 20},
        {"paeth", 37, 9, 4, [](int) { return 4; }, 1 << 20},
        {"every filter in turn", 64, 40, 4, [](int y) { return y % 5; }, 1 << 20},
        {"rgb, every filter", 33, 25, 3, [](int y) { return (y * 3) % 5; }, 1 << 20},
        {"rgb, wide, paeth", 1500, 6, 3, [](int) { return 4; }, 1 << 20},
        {"data in many chunks", 50, 20, 4, [](int y) { return 4 - y % 5; }, 97},
        {"one pixel", 1, 1, 4, [](int) { return 4; }, 1 << 20},
        {"one column", 1, 30, 3, [](int y) { return y % 5; }, 1 << 20},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // Each case gets a seed of its own, so no two share their noise, and a new case is best
        // added at the end to leave the pictures of the others as they are.
        const Bytes file =
            makePng(somePixels(c.w, c.h, c.bpp, seed++), c.w, c.h, c.bpp, c.filter, c.idat);
        const fs::path path = write("p.png", file);
        for (PixelOrder order : kOrders) {
            int w = 0, h = 0;
            const Bytes want = stbPixels(file, order, &w, &h);
            ASSERT_FALSE(want.empty()) << c.name;
            DecodedPicture d = decodePicture(path.string(), order);
            ASSERT_TRUE(d.failure.empty()) << c.name << ": " << d.failure;
            EXPECT_EQ(d.width, c.w) << c.name;
            EXPECT_EQ(d.height, c.h) << c.name;
            // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, which would print thousands
            // of bytes on a failure.
            EXPECT_TRUE(pixelsOf(d) == want) << c.name;
            // The traits name colours as R, G, B, A, so the expected ones are worked out from an
            // RGBA decode even when the picture was decoded as BGRA.
            Bytes rgba = stbPixels(file, PixelOrder::Rgba, &w, &h);
            expectTraits(d.traits, expectedTraits(rgba), c.name);
        }
    }
}

TEST_F(PictureDecodeTest, TraitsSayOpaqueAndSolidInTheColoursOfTheFile) {
    struct Case {
        const char* name;
        unsigned char r, g, b, a;
        bool varied;  // one pixel differs
    };
    const Case cases[] = {
        {"solid opaque", 200, 100, 50, 255, false},
        {"solid see-through", 10, 20, 30, 128, false},
        {"opaque, one pixel apart", 200, 100, 50, 255, true},
    };
    for (const Case& c : cases) {
        Bytes px;
        for (int i = 0; i < 40 * 30; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        // Changes red in pixel 613 (column 13, row 15) by one, 200 to 201. The picture is then no
        // longer solid, by the smallest step there is, yet stays opaque as no alpha is touched.
        if (c.varied) px[std::size_t{4} * 613] ^= 1;
        const fs::path path =
            write("s.png", makePng(
                               px, 40, 30, 4, [](int y) { return y % 5; }, 1 << 20));
        for (PixelOrder order : kOrders) {
            DecodedPicture d = decodePicture(path.string(), order);
            ASSERT_TRUE(d.pixels) << c.name;
            expectTraits(d.traits, expectedTraits(px), c.name);
            // These two check the slow reference as well: had expectedTraits and the decoder the
            // same mistake, the comparison above would pass.
            EXPECT_EQ(d.traits.opaque, c.a == 255) << c.name;
            EXPECT_EQ(d.traits.solid.has_value(), !c.varied) << c.name;
            // The first pixel in memory is in the order asked.
            const bool bgra = order == PixelOrder::Bgra;
            EXPECT_EQ(d.pixels.get()[0], bgra ? c.b : c.r) << c.name;
        }
    }
}

// A PNG with one channel, which makePng cannot build, so stb's writer makes it. The values climb
// by 11 and wrap at 256.
Bytes greyPng(int w, int h) {
    Bytes grey(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<unsigned char>(i * 11);
    Bytes out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            // Appends instead of assigning, so the file comes out whole however many pieces the
            // writer hands over.
            o->insert(o->end(), static_cast<unsigned char*>(data),
                      static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 1, grey.data(), w);
    return out;
}

TEST_F(PictureDecodeTest, PngsTheFastPathLeavesAloneOrDoubtsAreStbs) {
    const int w = 21, h = 13;
    const Bytes px = somePixels(w, h, 3, 7);
    Bytes cut = makePng(
        somePixels(300, 200, 4, 8), 300, 200, 4, [](int y) { return y % 5; }, 1 << 20);
    // Keeps the signature, the header and the length of the image data chunk, but not all the
    // bytes that length promises. The size of the picture can still be read, so the failure comes
    // only with the pixels.
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    // Two kinds of file: those that must still decode and those that must fail. The bad filter
    // stands on row 1 only, after a good row 0, so a decoder meets it when it has already produced
    // pixels.
    const Case cases[] = {
        {"colour key (tRNS)",
         makePng(
             px, w, h, 3, [](int y) { return y % 5; }, 1 << 20, true),
         true},
        {"grey", greyPng(w, h), true},
        {"a filter PNG does not have",
         makePng(
             px, w, h, 3, [](int y) { return y == 1 ? 5 : 2; }, 1 << 20),
         false},
        {"cut in its image data", cut, false},
        {"not a picture at all", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        const fs::path path = write("x.png", c.file);
        int sw = 0, sh = 0;
        const Bytes want = stbPixels(c.file, PixelOrder::Bgra, &sw, &sh);
        // Checks the table against stb_image first. Otherwise a file that stb unexpectedly refused
        // would give two empty results below and count as a match.
        ASSERT_EQ(want.empty(), !c.decodes) << c.name;
        DecodedPicture d = decodePicture(path.string(), PixelOrder::Bgra);
        // For a file that fails both sides are empty, so this also says that no half-decoded
        // pixels are handed out.
        EXPECT_TRUE(pixelsOf(d) == want) << c.name;
        EXPECT_EQ(d.failure.empty(), c.decodes) << c.name << ": " << d.failure;
        if (c.decodes) {
            EXPECT_EQ(d.width, sw) << c.name;
        }
    }
}

Bytes makeJpeg(int w, int h, unsigned seed, bool flat = false) {
    // Smooth shapes with some noise: what a painted background looks like to the coder.
    std::mt19937 rng(seed);
    Bytes px(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
            // A flat picture draws nothing from the generator, so its seed has no effect.
            if (flat) {
                p[0] = 90, p[1] = 160, p[2] = 40;
                continue;
            }
            p[0] = static_cast<unsigned char>((x * 255) / w);
            // Division binds tighter than ^, so the vertical ramp is computed first and the noise
            // of 0 to 15 then flips only its low four bits: a ramp value of 160 ends up between
            // 160 and 175.
            p[1] = static_cast<unsigned char>((y * 255) / h ^ (rng() % 16));
            // A chequerboard of 40-pixel squares with blue at 0 or 200. Its hard edges, and the
            // fine rows of noise in green, make a band that starts with wrong neighbouring rows
            // visible in the result.
            p[2] = static_cast<unsigned char>(((x / 40 + y / 40) % 2) * 200);
        }
    Bytes out;
    // Quality 85: stb writes 4:2:0, as the pack's backgrounds are.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<unsigned char*>(data),
                      static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 3, px.data(), 85);
    return out;
}

TEST_F(PictureDecodeTest, JpegsInBandsGiveTheWholeDecodesPixels) {
    struct Case {
        const char* name;
        int w, h;
        bool flat;
    };
    // The sizes run from one that needs no cutting to several bands. JPEG codes blocks, so the odd
    // sizes such as 1601 x 1203 also leave a partial block at the right and bottom edges.
    const Case cases[] = {
        {"one band", 300, 200, false},
        {"two bands, rows not a whole number of blocks", 1601, 1203, false},
        {"four bands", 2051, 1543, false},
        {"four bands of one colour", 2048, 1536, true},
    };
    unsigned seed = 3;
    for (const Case& c : cases) {
        const fs::path path = write("b.jpg", makeJpeg(c.w, c.h, seed++, c.flat));
        for (PixelOrder order : kOrders) {
            // The reference is the decoder's own whole decode and not stb_image, whose JPEG
            // arithmetic may round differently.
            DecodedPicture whole = decodePicture(path.string(), order);
            ASSERT_TRUE(whole.pixels) << c.name << ": " << whole.failure;
            // A batch of one picture; its size is given with the request, so the work can be
            // divided before the file is decoded.
            std::vector<DecodedPicture> batch =
                decodePictures({{path.string(), c.w, c.h}}, order, 4);
            ASSERT_EQ(batch.size(), 1u);
            EXPECT_TRUE(pixelsOf(batch[0]) == pixelsOf(whole)) << c.name;
            // JPEG has no alpha, so the picture is opaque. The flat one must also still be solid
            // after lossy coding, and the traits joined from several bands must agree with those
            // of the whole, which needs the bands' colours compared with each other.
            EXPECT_TRUE(whole.traits.opaque) << c.name;
            EXPECT_EQ(whole.traits.solid.has_value(), c.flat) << c.name;
            expectTraits(batch[0].traits, whole.traits, c.name);
        }
    }
}

// Row memory wider than the picture with a marker beyond each row, as a texture's may be.
struct Padded {
    int w = 0, h = 0;
    // Bytes from the start of one row to the start of the next, the 12 spare ones included: a
    // width of 30 gives 30 * 4 + 12 = 132.
    std::size_t pitch = 0;
    Bytes memory;
    static constexpr unsigned char kMarker = 0xA5;
    Padded(int width, int height)
        : w(width), h(height), pitch(static_cast<std::size_t>(width) * 4 + 12) {
        // Fills pixels and margins alike with the marker, so marginsKept also holds for a place
        // that was never written to.
        memory.assign(pitch * static_cast<std::size_t>(height), kMarker);
    }
    // Points into memory without owning it, so this object must outlive the decode that writes
    // there.
    Rows rows() { return {memory.data(), pitch}; }
    // The pixels without the spare bytes, in the tight layout pixelsOf gives, so that the two can
    // be compared.
    Bytes packed() const {
        Bytes out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), memory.begin() + static_cast<std::ptrdiff_t>(pitch * y),
                       memory.begin() + static_cast<std::ptrdiff_t>(
                                            pitch * y + static_cast<std::size_t>(w) * 4));
        return out;
    }
    // Finds writes past the end of a row, such as a loop that stores whole groups of pixels and
    // overshoots the last one.
    bool marginsKept() const {
        for (int y = 0; y < h; ++y)
            for (std::size_t i = static_cast<std::size_t>(w) * 4; i < pitch; ++i)
                if (memory[pitch * y + i] != kMarker) return false;
        return true;
    }
};

// Asked to, an RGBA PNG whose border is all its top-left pixel, a clear one, leaves that border
// out when that saves a tenth of it; the rows it keeps are stb's pixels there, and the
// margin is that pixel as the rows hold it. Anything else decodes whole.
TEST_F(PictureDecodeTest, ClearMarginsAreLeftOutWhenAsked) {
    struct Case {
        const char* name;
        int w, h, bpp;
        std::array<unsigned char, 4> margin;
        // x1 and y1 lie one past the part, as do cx1 and cy1, so a width is x1 - x0. Equal values
        // make the part empty, which is how the all-margin case is written.
        int x0, y0, x1, y1;  // the part unlike the margin
        bool odd;            // one margin pixel clear but of another colour, at (1, h - 2)
        bool cropped;
        int cx0, cy0, cx1, cy1;  // the part kept
    };
    // The first case keeps 20 x 20 of 1200 pixels. In the one with too little to leave out, the
    // part is 38 x 29 = 1102 pixels, so cropping would save 98, less than the tenth (120), and the
    // picture stays whole. A picture that is all margin has no part to keep and is decoded whole
    // too.
    const Case cases[] = {
        {"clear black margins", 40, 30, 4, {0, 0, 0, 0}, 9, 6, 29, 26, false, true, 9, 6, 29, 26},
        {"clear white margins",
         40,
         30,
         4,
         {255, 255, 255, 0},
         0,
         3,
         37,
         30,
         false,
         true,
         0,
         3,
         37,
         30},
        {"an odd clear pixel widens the box",
         40,
         30,
         4,
         {0, 0, 0, 0},
         9,
         6,
         29,
         26,
         true,
         true,
         1,
         6,
         29,
         29},
        {"too little to leave out",
         40,
         30,
         4,
         {0, 0, 0, 0},
         1,
         0,
         39,
         29,
         false,
         false,
         0,
         0,
         40,
         30},
        {"an opaque corner",
         40,
         30,
         4,
         {10, 20, 30, 255},
         9,
         6,
         29,
         26,
         false,
         false,
         0,
         0,
         40,
         30},
        {"all margin", 40, 30, 4, {0, 0, 0, 0}, 0, 0, 0, 0, false, false, 0, 0, 40, 30},
        {"rgb", 40, 30, 3, {0, 0, 0, 255}, 9, 6, 29, 26, false, false, 0, 0, 40, 30},
    };
    unsigned seed = 40;
    for (const Case& c : cases) {
        Bytes px = somePixels(c.w, c.h, c.bpp, seed++);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>(y * c.w + x) * c.bpp];
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                // Copies only as many bytes as a pixel has, so for the RGB case the fourth value
                // of the margin is not used.
                if (!inside) std::copy_n(c.margin.begin(), c.bpp, p);
                if (inside && c.bpp == 4) p[3] |= 1;  // never the margin pixel itself
                // Must come after the margin is copied, or the copy would undo it. Alpha stays 0,
                // so the pixel at (1, 28) is clear but unlike the corner, and the box grows from
                // 9..29 by 6..26 to 1..29 by 6..29.
                if (c.odd && x == 1 && y == c.h - 2) p[0] = 77;
            }
        const Bytes file = makePng(
            px, c.w, c.h, c.bpp, [](int y) { return y % 5; }, 1 << 20);
        const fs::path path = write("m.png", file);
        for (PixelOrder order : kOrders) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (order == PixelOrder::Bgra ? ", bgra" : ""));
            int w = 0, h = 0;
            const Bytes all = stbPixels(file, order, &w, &h);
            const DecodedPicture d = decodePicture(path.string(), order, true);
            ASSERT_TRUE(d.failure.empty()) << d.failure;
            // An ASSERT, since the crop is read through the optional further down.
            ASSERT_EQ(d.traits.crop.has_value(), c.cropped);
            EXPECT_EQ(d.width, c.cx1 - c.cx0);
            EXPECT_EQ(d.height, c.cy1 - c.cy0);
            Bytes kept;
            // Cuts the expected part out of the whole stb decode, row by row. The rows are w
            // pixels apart while only cx1 - cx0 of them are copied, and multiplying by 4 turns
            // pixels into bytes.
            for (int y = c.cy0; y < c.cy1; ++y)
                kept.insert(kept.end(), all.begin() + std::ptrdiff_t{y * w + c.cx0} * 4,
                            all.begin() + std::ptrdiff_t{y * w + c.cx1} * 4);
            EXPECT_TRUE(pixelsOf(d) == kept);
            if (c.cropped) {
                const PictureCrop& k = *d.traits.crop;
                EXPECT_EQ(k.x, c.cx0);
                EXPECT_EQ(k.y, c.cy0);
                EXPECT_EQ(k.width, d.width);
                EXPECT_EQ(k.height, d.height);
                EXPECT_EQ(k.fullWidth, c.w);
                EXPECT_EQ(k.fullHeight, c.h);
                // Compares with the first pixel of the decode in the order asked, so the margin is
                // held as the four bytes in memory and not as a fixed R, G, B, A.
                EXPECT_EQ(std::memcmp(&k.margin, all.data(), 4), 0);
                // A clear margin was left out, so the picture can be neither opaque nor of one
                // colour, since what was kept differs from that margin.
                EXPECT_FALSE(d.traits.opaque);
                EXPECT_FALSE(d.traits.solid);
            } else {
                // Whole, with the traits of the whole.
                Bytes rgba = stbPixels(file, PixelOrder::Rgba, &w, &h);
                expectTraits(d.traits, expectedTraits(rgba), c.name);
            }
            // Not asked: whole.
            EXPECT_TRUE(pixelsOf(decodePicture(path.string(), order)) == all);
        }
    }
    // A batch asks for the rows of the part it keeps, and decodes into them.
    const Bytes px = [] {
        // Starts as clear black throughout; the loops then give alpha 200 to columns 20 to 49 and
        // rows 10 to 29, a 30 x 20 part placed at (20, 10).
        Bytes p(std::size_t{64} * 48 * 4, 0);
        for (int y = 10; y < 30; ++y)
            for (int x = 20; x < 50; ++x) p[static_cast<std::size_t>(y * 64 + x) * 4 + 3] = 200;
        return p;
    }();
    const fs::path path = write("b.png", makePng(
                                             px, 64, 48, 4, [](int) { return 4; }, 1 << 20));
    // Has room for the kept part only. Rows asked for by the full 64 x 48 would not fit in it, so
    // the size must be known to be cropped before the place is requested.
    Padded place(30, 20);
    std::vector<DecodedPicture> got = decodePictures(
        {{path.string(), 64, 48, true}}, PixelOrder::Bgra, 2, [&](std::size_t, int w, int h, bool) {
            // Folds both sizes into one number, 3020, so one check covers the two. The same is
            // done with the crop's corner below: 20 and 10 make 2010.
            EXPECT_EQ(w * 100 + h, 30 * 100 + 20);
            return place.rows();
        });
    // Checked before the crop is read, and the message carries the decoder's reason if the picture
    // did not land in its place.
    ASSERT_TRUE(got[0].inPlace) << got[0].failure;
    ASSERT_TRUE(got[0].traits.crop);
    EXPECT_EQ(got[0].traits.crop->x * 100 + got[0].traits.crop->y, 20 * 100 + 10);
    EXPECT_TRUE(place.marginsKept());
}

TEST_F(PictureDecodeTest, ABatchDecodesIntoThePlacesItIsGiven) {
    const fs::path big = write("big.jpg", makeJpeg(2051, 1543, 11));
    const fs::path small = write("small.jpg", makeJpeg(120, 90, 12));
    const fs::path png = write(
        "p.png", makePng(
                     somePixels(64, 48, 4, 13), 64, 48, 4, [](int y) { return y % 5; }, 1 << 20));
    const fs::path rgb = write(
        "q.png", makePng(
                     somePixels(30, 20, 3, 14), 30, 20, 3, [](int y) { return y % 5; }, 1 << 20));
    const fs::path grey = write("g.png", greyPng(17, 9));
    const fs::path broken = write("broken.png", Bytes{'n', 'o'});
    // Mixes a JPEG large enough for bands, a small one, and PNGs of several kinds with a file that
    // fails, so one batch shows that a failure leaves its neighbours intact. Results are matched
    // to requests by index.
    const std::vector<PictureRequest> requests = {
        {big.string(), 2051, 1543},
        {small.string(), 120, 90},
        {png.string(), 64, 48},
        {rgb.string(), 30, 20},
        {grey.string(), 17, 9},
        {broken.string(), 8, 8},
        // The header said another size: decoded into pixels of its own.
        {png.string(), 32, 48},
    };
    for (PixelOrder order : kOrders) {
        std::vector<Padded> places;
        places.reserve(requests.size());
        // Each place has the size its request names and not the size of the file, so the last one
        // has rows for 32 pixels where the picture has 64. Writing there would run over the
        // margins.
        for (const PictureRequest& r : requests) places.emplace_back(r.width, r.height);
        std::vector<DecodedPicture> got =
            decodePictures(requests, order, 3, [&](std::size_t i, int w, int h, bool) {
                EXPECT_EQ(w, requests[i].width);
                EXPECT_EQ(h, requests[i].height);
                return places[i].rows();
            });
        ASSERT_EQ(got.size(), requests.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const std::string what = requests[i].path + " as " + std::to_string(requests[i].width);
            // Decoding the same file by itself, into memory of its own, gives both the expected
            // pixels and the true size.
            DecodedPicture alone = decodePicture(requests[i].path, order);
            const bool sizeAsAsked =
                alone.width == requests[i].width && alone.height == requests[i].height;
            // The broken file must leave neither pixels nor a claim on its place, and must say
            // why. The checks after this need pixels, hence the continue.
            if (!alone.pixels) {
                EXPECT_FALSE(got[i].inPlace) << what;
                EXPECT_FALSE(got[i].pixels) << what;
                EXPECT_FALSE(got[i].failure.empty()) << what;
                continue;
            }
            EXPECT_EQ(got[i].inPlace, sizeAsAsked) << what;
            // Looks for the pixels where they should have landed: in the place if the size
            // matched, otherwise in the result's own memory.
            EXPECT_TRUE((sizeAsAsked ? places[i].packed() : pixelsOf(got[i])) == pixelsOf(alone))
                << what;
            // Holds for a place that was refused too, as its margins still carry the marker from
            // the start.
            EXPECT_TRUE(places[i].marginsKept()) << what;
            expectTraits(got[i].traits, alone.traits, what);
        }
    }
}

// Offered rows of 3 bytes a pixel, the decoders that know every pixel is opaque (JPEG, RGB PNG,
// in bands or whole, the PNG's filtered rows inflated into the same memory) write the first
// three bytes of each pixel they would write at 4; any other keeps pixels of its own.
TEST_F(PictureDecodeTest, OpaquePicturesTakeRowsOfThreeBytesAPixel) {
    struct Case {
        const char* name;
        Bytes file;
        int w, h;
        bool takes;
    };
    const auto filtered = [](int y) { return y % 5; };
    // Two entries are PNGs under a .jpg name at 900 x 900, so the name points to one decoder and
    // the content to another. What counts is the content: the RGB one takes the narrow rows and
    // the RGBA one does not, as its alpha would be lost.
    const Case cases[] = {
        {"big.jpg", makeJpeg(2051, 1543, 31), 2051, 1543, true},
        {"small.jpg", makeJpeg(120, 90, 32), 120, 90, true},
        {"flat.jpg", makeJpeg(64, 32, 33, true), 64, 32, true},
        {"rgb.png", makePng(somePixels(301, 40, 3, 34), 301, 40, 3, filtered, 1 << 20), 301, 40,
         true},
        {"rgb_named.jpg", makePng(somePixels(900, 900, 3, 35), 900, 900, 3, filtered, 1 << 20), 900,
         900, true},
        {"rgba.png", makePng(somePixels(64, 48, 4, 36), 64, 48, 4, filtered, 1 << 20), 64, 48,
         false},
        {"rgba_named.jpg", makePng(somePixels(900, 900, 4, 37), 900, 900, 4, filtered, 1 << 20),
         900, 900, false},
        {"grey.png", greyPng(17, 9), 17, 9, false},
    };
    std::vector<PictureRequest> requests;
    for (const Case& c : cases) requests.push_back({write(c.name, c.file).string(), c.w, c.h});
    for (PixelOrder order : kOrders) {
        // Rows packed tight, with the byte a row to spare after them.
        std::vector<Bytes> memory(requests.size());
        std::vector<DecodedPicture> got =
            decodePictures(requests, order, 3, [&](std::size_t i, int w, int h, bool) {
                const auto pitch = static_cast<std::size_t>(w) * 3;
                // The spare byte a row is room for the filter byte that precedes each row of an
                // inflated PNG: at 301 pixels a row takes 903 + 1 = 904 bytes, and 40 rows take
                // 36160. Assigning one element leaves the buffers of the others where they are, so
                // rows already handed out stay valid.
                memory[i].assign((pitch + 1) * static_cast<std::size_t>(h), 0);
                // Tells the decoder the distance between rows, the 3 bytes a pixel and the full
                // size of the memory, spare bytes included.
                return Rows{memory[i].data(), pitch, 3, memory[i].size()};
            });
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const DecodedPicture alone = decodePicture(requests[i].path, order);
            const Bytes all = pixelsOf(alone);
            ASSERT_FALSE(all.empty());
            EXPECT_EQ(got[i].inPlace, c.takes);
            expectTraits(got[i].traits, alone.traits, c.name);
            // A picture that turns the rows down must still arrive complete, with four bytes a
            // pixel in memory of its own.
            if (!c.takes) {
                EXPECT_TRUE(pixelsOf(got[i]) == all);
                continue;
            }
            // Drops the fourth byte of each pixel. That is alpha in both orders, so one loop
            // serves RGBA and BGRA.
            Bytes three;
            for (std::size_t p = 0; p < all.size(); p += 4)
                three.insert(three.end(), all.begin() + static_cast<std::ptrdiff_t>(p),
                             all.begin() + static_cast<std::ptrdiff_t>(p + 3));
            // Guards the comparison below, which would read past the end if the memory were
            // shorter, or still empty because no rows were asked for.
            ASSERT_GE(memory[i].size(), three.size());
            // Compares only the packed pixels at the front; what is left in the spare bytes behind
            // them does not matter.
            EXPECT_TRUE(std::equal(three.begin(), three.end(), memory[i].begin()));
        }
    }
}

TEST_F(PictureDecodeTest, APngNamedLikeAJpegStillDecodes) {
    // Large enough to be planned in bands, found out when its first band opens it.
    const Bytes px = somePixels(1500, 1000, 4, 21);
    const fs::path path =
        write("odd.jpg", makePng(
                             px, 1500, 1000, 4, [](int y) { return y % 5; }, 1 << 20));
    // The rows are offered before the true format is known, so this also shows that falling back
    // to the PNG decoder still fills the place.
    Padded place(1500, 1000);
    std::vector<DecodedPicture> got =
        decodePictures({{path.string(), 1500, 1000}}, PixelOrder::Rgba, 4,
                       [&](std::size_t, int, int, bool) { return place.rows(); });
    ASSERT_TRUE(got[0].inPlace) << got[0].failure;
    EXPECT_TRUE(place.packed() == pixelsOf(decodePicture(path.string(), PixelOrder::Rgba)));
}

// Every picture the game ships decodes as stb_image decodes it (PNG) or as one whole
// libjpeg-turbo decode does (JPEG, in bands), so no screen looks different for the speed.
TEST_F(PictureDecodeTest, EveryPictureOfThePackDecodesAsBefore) {
    const fs::path pack(GELARION_ASSET_DIR);
    // A wrong directory should stop the test with its path, before the iterator throws on it.
    ASSERT_TRUE(fs::is_directory(pack)) << pack;
    int pngs = 0, jpegs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(pack)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file()) continue;
        const Bytes file = readFile(p);
        if (p.extension() == ".png") {
            int w = 0, h = 0;
            // Only BGRA is compared here; the built pictures above cover both orders.
            const Bytes want = stbPixels(file, PixelOrder::Bgra, &w, &h);
            EXPECT_TRUE(pixelsOf(decodePicture(p.string(), PixelOrder::Bgra)) == want) << p;
            ++pngs;
        } else if (p.extension() == ".jpg") {
            int w = 0, h = 0, comp = 0;
            // Reads the width and height from the header alone, because the request for a batch
            // must state them.
            ASSERT_TRUE(
                stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &comp))
                << p;
            std::vector<DecodedPicture> banded =
                decodePictures({{p.string(), w, h}}, PixelOrder::Bgra, 4);
            EXPECT_TRUE(pixelsOf(banded[0]) ==
                        pixelsOf(decodePicture(p.string(), PixelOrder::Bgra)))
                << p;
            ++jpegs;
        }
    }
    // Without these two checks a pack with no pictures, or with other extensions, would pass
    // although nothing was compared.
    EXPECT_GT(pngs, 0);
    EXPECT_GT(jpegs, 0);
}

TEST_F(PictureDecodeTest, PicturesWiderThanTheLimitAreRefusedBeforeDecoding) {
    // One more than the limit of 4096. The other side is kept tiny, so it is the width alone that
    // gets the picture refused.
    const int wide = 4097;
    const fs::path jpeg = write("wide.jpg", makeJpeg(wide, 8, 31));
    const fs::path png = write("wide.png", makePng(
                                               Bytes(std::size_t{wide} * 2 * 4, 7), wide, 2, 4,
                                               [](int) { return 0; }, 1 << 20));
    for (const fs::path& p : {jpeg, png}) {
        DecodedPicture d = decodePicture(p.string(), PixelOrder::Bgra);
        EXPECT_FALSE(d.pixels) << p;
        EXPECT_NE(d.failure.find("more than 4096 on a side"), std::string::npos)
            << p << ": " << d.failure;
        // The batch takes its own route to the decoders, so the limit is tried there as well: no
        // pixels, and a reason given.
        std::vector<DecodedPicture> batch =
            decodePictures({{p.string(), wide, 8}}, PixelOrder::Bgra, 2);
        EXPECT_FALSE(batch[0].pixels) << p;
        EXPECT_FALSE(batch[0].failure.empty()) << p;
    }
}
