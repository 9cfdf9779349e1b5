// Pictures and texts on the GPU side: uploaded once per renderer and kept with the engine's
// texture, text textures kept per label until they change or go unused, and PNG output.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>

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

}  // namespace
