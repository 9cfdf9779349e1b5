// Pictures and texts on the GPU side: uploaded once per renderer and kept with the engine's
// texture, text textures kept per label until they change or go unused, and PNG output.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../engine/services/TraceRecorder.h"
#include "SdlTestSupport.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlTexture.h"

using namespace engine;

namespace {

class SdlResourcesTest : public sdltest::RenderTest {};

TEST_F(SdlResourcesTest, PictureIsUploadedOncePerRendererAndLivesWithItsTexture) {
    auto picture = engine_.textures().addImage("red_40x20.png");
    sdl::OffscreenTarget a(8, 8), b(8, 8);
    ASSERT_TRUE(a.ok() && b.ok());
    auto tokenA = std::make_shared<const int>(0), tokenB = std::make_shared<const int>(0);
    SDL_Texture* first = sdl::pictureTexture(*picture, a.renderer().get(), tokenA);
    ASSERT_NE(first, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(first, nullptr, nullptr, &w, &h);
    // A one-colour picture is held as one texel by the software renderer.
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(sdl::pictureTexture(*picture, a.renderer().get(), tokenA), first);
    // Another renderer gets its own, and the first one's stays.
    SDL_Texture* other = sdl::pictureTexture(*picture, b.renderer().get(), tokenB);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(sdl::pictureTexture(*picture, a.renderer().get(), tokenA), first);
}

// JPEG pictures go through libjpeg-turbo, the rest through stb_image; both land as the same
// RGBA texture, and a damaged file of either kind is an empty slot, said once, never a crash.
TEST_F(SdlResourcesTest, PicturesOfEachKindDecodeAndDamagedOnesAreSkipped) {
    std::vector<unsigned char> rgb(std::size_t{64} * 32 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 250, rgb[i + 1] = 40, rgb[i + 2] = 30;
    ASSERT_TRUE(stbi_write_jpg((assets_.path() / "red.jpg").c_str(), 64, 32, 3, rgb.data(), 95));
    const auto jpg = std::filesystem::file_size(assets_.path() / "red.jpg");
    std::filesystem::copy_file(assets_.path() / "red.jpg", assets_.path() / "cut.jpg");
    std::filesystem::resize_file(assets_.path() / "cut.jpg", jpg / 3);
    std::filesystem::copy_file(assets_.path() / "red_40x20.png", assets_.path() / "cut.png");
    std::filesystem::resize_file(assets_.path() / "cut.png", 60);

    sdl::OffscreenTarget t(8, 8);
    auto token = std::make_shared<const int>(0);
    struct Case {
        const char* name;
        int width;  // 0: not decodable
        Color4 colour;
    } cases[] = {{"red.jpg", 64, {250, 40, 30, 255}},
                 {"red_40x20.png", 40, {255, 0, 0, 255}},
                 {"cut.jpg", 0, {}},
                 {"cut.png", 0, {}}};
    for (bool together : {false, true}) {
        std::vector<std::shared_ptr<const Texture>> pictures;
        std::vector<const Texture*> raw;
        for (const Case& c : cases) {
            // Headers alone pass the cache; the pixels are the backend's business.
            auto p = std::make_shared<Texture>();
            p->name = c.name;
            p->path = (assets_.path() / c.name).string();
            pictures.push_back(p);
            raw.push_back(p.get());
        }
        if (together) sdl::preparePictures(raw, t.renderer().get(), token);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const Case& c = cases[i];
            SDL_Texture* tex = sdl::pictureTexture(*raw[i], t.renderer().get(), token);
            if (c.width == 0) {
                EXPECT_EQ(tex, nullptr) << c.name;
                continue;
            }
            ASSERT_NE(tex, nullptr) << c.name;
            int w = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &w, nullptr);
            const sdl::PictureTraits* traits = sdl::pictureTraits(tex);
            ASSERT_NE(traits, nullptr) << c.name;
            // A one-colour picture is held as one texel by the software renderer.
            EXPECT_EQ(w, traits->solid ? 1 : c.width) << c.name;
            // Drawn over the whole target, the middle pixel shows the picture's colour.
            SDL_RenderCopy(t.renderer().get(), tex, nullptr, nullptr);
            std::vector<std::uint32_t> px;
            t.readPixels(px);
            const std::uint32_t p = px[4 * 8 + 4];
            EXPECT_TRUE(sdltest::near(
                {static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
                 static_cast<std::uint8_t>(p >> 8), 255},
                c.colour, 6))
                << c.name << (together ? " decoded together" : " decoded alone");
        }
    }
}

TEST_F(SdlResourcesTest, PicturesOutliveOrPredeceaseTheirRendererSafely) {
    auto* s = layer()->addChild(Sprite::create("red_40x20.png"));
    s->setPosition({100, 75});
    DrawList list = drawList();
    {
        // The renderer goes first: the picture's slot must not free its texture again.
        sdl::OffscreenTarget t(200, 150);
        t.renderer().draw(list);
    }
    const Texture* picture = list.commands.at(0).texture;
    ASSERT_NE(picture->backendData, nullptr);
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(sdl::renderToPixels(list, px));
    // The picture goes first: its texture is freed while the renderer lives.
    sdl::OffscreenTarget t(200, 150);
    t.renderer().draw(list);
    list.clear();
    s->removeFromParent();
    engine_.textures().removeAllTextures();
    engine_.releaseRetired();
    t.renderer().draw(drawList());
}

TEST_F(SdlResourcesTest, UndecodablePictureIsSkipped) {
    std::filesystem::copy_file(assets_.path() / "red_40x20.png", assets_.path() / "soon.png");
    auto* s = layer()->addChild(Sprite::create("soon.png"));
    s->setPosition({100, 75});
    // Only the header survives: the size is known, the pixels are not.
    std::filesystem::resize_file(assets_.path() / "soon.png", 40);
    engine::testing::TraceRecorder trace;
    sdl::OffscreenTarget t(200, 150);
    ::testing::internal::CaptureStderr();
    t.renderer().draw(drawList());
    t.renderer().draw(drawList());
    auto log = sdltest::lines(::testing::internal::GetCapturedStderr());
    std::vector<std::uint32_t> px;
    t.readPixels(px);
    for (std::uint32_t p : px) ASSERT_EQ(p, 0x000000ffu);
    EXPECT_TRUE(trace.texts("log").empty());
    ASSERT_EQ(log.size(), 1u);  // said once, not every frame
    EXPECT_NE(log[0].find("soon.png"), std::string::npos) << log[0];
}

TEST_F(SdlResourcesTest, TextTextureIsKeptUntilChangedOrUnused) {
    auto* label = layer()->addChild(Label::create("Cone", sdltest::kFont, 30));
    label->setPosition({100, 75});
    sdl::OffscreenTarget t(200, 150);
    sdl::TextCache& cache = t.renderer().text();

    DrawList list = drawList();
    TextItem item = list.texts.at(0);
    const sdl::TextCache::Rendered* first = cache.get(item, 1);
    ASSERT_NE(first, nullptr);
    SDL_Texture* texture = first->texture;
    EXPECT_NEAR(first->height, item.box.height, 2);
    EXPECT_EQ(cache.get(item, 1)->texture, texture);  // same revision: cached
    EXPECT_EQ(cache.textureCount(), 1u);

    label->setString("Cones");
    list = drawList();
    const sdl::TextCache::Rendered* changed = cache.get(list.texts.at(0), 1);
    ASSERT_NE(changed, nullptr);
    EXPECT_GT(changed->width, first->width - 1);
    EXPECT_EQ(cache.textureCount(), 1u);

    // Twice the pixels on a high-density screen, the same size in drawing units.
    const sdl::TextCache::Rendered* dense = cache.get(list.texts.at(0), 2);
    ASSERT_NE(dense, nullptr);
    int w = 0;
    SDL_QueryTexture(dense->texture, nullptr, nullptr, &w, nullptr);
    EXPECT_NEAR(static_cast<float>(w), 2 * dense->width, 1);

    for (std::uint64_t i = 0; i < sdl::TextCache::kUnusedFrames; ++i) cache.endFrame();
    EXPECT_EQ(cache.textureCount(), 1u);
    cache.endFrame();
    EXPECT_EQ(cache.textureCount(), 0u);
}

TEST_F(SdlResourcesTest, TextInAMissingFontIsSkipped) {
    TextItem item;
    item.text = "Waffle";
    item.font = "/nonexistent/font.otf";
    item.size = 20;
    item.key = 7;
    item.revision = 1;
    sdl::OffscreenTarget t(50, 50);
    EXPECT_EQ(t.renderer().text().get(item, 1), nullptr);
    EXPECT_EQ(t.renderer().text().get(item, 1), nullptr);
}

TEST_F(SdlResourcesTest, ScreenshotIsAPngOfTheViewSize) {
    auto* s = layer()->addChild(Sprite::create("green_20x20.png"));
    s->setPosition({10, 140});  // top-left corner of the view
    const std::string path = (assets_.path() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(sdl::writeScreenshot(drawList(), path, &error)) << error;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 150);
    // PNG rows run top down: the sprite is in the first rows.
    auto pixel = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * w + x) * 4; };
    EXPECT_EQ(pixel(5, 5)[1], 255);
    EXPECT_EQ(pixel(5, 5)[0], 0);
    EXPECT_EQ(pixel(5, 5)[3], 255);
    EXPECT_EQ(pixel(5, 145)[1], 0);
    stbi_image_free(px);
}

TEST_F(SdlResourcesTest, ScreenshotReportsWhatWentWrong) {
    std::string error;
    DrawList empty;
    EXPECT_FALSE(sdl::writeScreenshot(empty, (assets_.path() / "a.png").string(), &error));
    EXPECT_NE(error.find("empty view"), std::string::npos) << error;

    error.clear();
    EXPECT_FALSE(
        sdl::writeScreenshot(drawList(), (assets_.path() / "no/such/dir.png").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

// An 8-bit PNG, `channels` 3 or 4, its rows filtered by turns with each of the five filters
// and compressed hard, as a packer would write a veil.
void writeFilteredPng(const std::filesystem::path& path, int side, int channels,
                      const std::vector<unsigned char>& px) {
    const std::size_t row = static_cast<std::size_t>(side) * channels;
    std::vector<unsigned char> filtered;
    for (int y = 0; y < side; ++y) {
        const unsigned filter = static_cast<unsigned>(y % 5);
        filtered.push_back(static_cast<unsigned char>(filter));
        const unsigned char* x = &px[row * y];
        const unsigned char* up = y > 0 ? &px[row * (y - 1)] : nullptr;
        for (std::size_t i = 0; i < row; ++i) {
            const int a = i >= static_cast<std::size_t>(channels) ? x[i - channels] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= static_cast<std::size_t>(channels) ? up[i - channels] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                      pc = std::abs(p - c);
            const int predicted[5] = {0, a, b, (a + b) / 2,
                                      pa <= pb && pa <= pc ? a
                                      : pb <= pc           ? b
                                                           : c};
            filtered.push_back(static_cast<unsigned char>(x[i] - predicted[filter]));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<unsigned char> data(size);
    ASSERT_EQ(
        compress2(data.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), 9),
        Z_OK);
    data.resize(size);
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<unsigned char>& body) {
        const auto n = static_cast<std::uint32_t>(body.size());
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<unsigned char>(n >> (8 * k)));
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<unsigned char>(crc >> (8 * k)));
    };
    const auto s = static_cast<std::uint32_t>(side);
    std::vector<unsigned char> header;
    for (int rep = 0; rep < 2; ++rep)
        for (int k = 3; k >= 0; --k) header.push_back(static_cast<unsigned char>(s >> (8 * k)));
    header.insert(header.end(), {8, static_cast<unsigned char>(channels == 4 ? 6 : 2), 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", data);
    chunk("IEND", {});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

// A large picture that compresses to next to nothing is read a row at a time first: when it is
// of one colour it becomes its texel without ever being held whole, and one pixel off anywhere
// sends it to the decoder like any other picture, which gives the pixels stb_image gives.
TEST_F(SdlResourcesTest, ALargeOneColourFileBecomesItsTexelAndAnyOtherIsDecodedWhole) {
    constexpr int kSide = 1024;
    constexpr std::size_t kNone = ~std::size_t{0}, kLast = std::size_t{kSide} * kSide - 1;
    struct Case {
        const char* name;
        int channels;
        std::size_t oddPixel;
        bool oneColour;
    } cases[] = {
        {"rgba.png", 4, kNone, true},
        {"rgb.png", 3, kNone, true},
        {"last_pixel_off.png", 4, kLast, false},
        {"first_pixel_off.png", 3, 0, false},
        {"middle_pixel_off.png", 4, kLast / 2 + 7, false},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> px(std::size_t{kSide} * kSide * c.channels);
        for (std::size_t i = 0; i < px.size(); i += c.channels) {
            px[i] = 10, px[i + 1] = 20, px[i + 2] = 30;
            if (c.channels == 4) px[i + 3] = 200;
        }
        if (c.oddPixel != kNone) px[c.oddPixel * c.channels + 1] = 21;
        writeFilteredPng(assets_.path() / c.name, kSide, c.channels, px);
        // Small enough to be taken for one colour at first sight.
        ASSERT_LT(std::filesystem::file_size(assets_.path() / c.name) * 128,
                  std::size_t{kSide} * kSide)
            << c.name;
    }
    sdl::OffscreenTarget t(8, 8);
    auto token = std::make_shared<const int>(0);
    std::vector<std::shared_ptr<const Texture>> pictures;
    std::vector<const Texture*> raw;
    for (const Case& c : cases) {
        pictures.push_back(engine_.textures().addImage(c.name));
        raw.push_back(pictures.back().get());
    }
    sdl::preparePictures(raw, t.renderer().get(), token);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const Case& c = cases[i];
        SDL_Texture* tex = sdl::pictureTexture(*raw[i], t.renderer().get(), token);
        ASSERT_NE(tex, nullptr) << c.name;
        int w = 0, h = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
        const sdl::PictureTraits* traits = sdl::pictureTraits(tex);
        ASSERT_NE(traits, nullptr) << c.name;
        EXPECT_EQ(traits->solid.has_value(), c.oneColour) << c.name;
        EXPECT_EQ(traits->opaque, c.channels == 3) << c.name;
        if (c.oneColour) {
            EXPECT_EQ(w * h, 1) << c.name;
            EXPECT_EQ(traits->solid->r, 10) << c.name;
            EXPECT_EQ(traits->solid->g, 20) << c.name;
            EXPECT_EQ(traits->solid->b, 30) << c.name;
            EXPECT_EQ(traits->solid->a, c.channels == 4 ? 200 : 255) << c.name;
            continue;
        }
        // Decoded whole: every texel as stb_image reads the file; an opaque one this large at 3
        // bytes a pixel, its alpha left out.
        EXPECT_EQ(traits->packed != nullptr, c.channels == 3) << c.name;
        if (traits->packed) w = traits->packed->width;
        ASSERT_EQ(w, kSide) << c.name;
        int sw = 0, sh = 0, comp = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> ref(
            stbi_load((assets_.path() / c.name).c_str(), &sw, &sh, &comp, 4), stbi_image_free);
        ASSERT_NE(ref, nullptr) << c.name;
        void* px = traits->packed ? traits->packed->bytes.get() : nullptr;
        int pitch = traits->packed ? static_cast<int>(traits->packed->pitch) : 0;
        const int bytes = traits->packed ? 3 : 4;
        if (!traits->packed) {
            ASSERT_EQ(SDL_LockTexture(tex, nullptr, &px, &pitch), 0) << c.name;
        }
        int differ = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const auto* got = static_cast<const unsigned char*>(px) +
                                  static_cast<std::ptrdiff_t>(y) * pitch +
                                  static_cast<std::ptrdiff_t>(x) * bytes;
                const unsigned char* want = ref.get() + (std::size_t{kSide} * y + x) * 4;
                // ARGB8888: B, G, R, A in memory here.
                differ += got[0] != want[2] || got[1] != want[1] || got[2] != want[0] ||
                          (bytes == 4 && got[3] != want[3]);
            }
        if (!traits->packed) SDL_UnlockTexture(tex);
        EXPECT_EQ(differ, 0) << c.name;
    }
}

}  // namespace
