// Drawing at two pixels per point: the frame has twice the pixels each way, pictures come from
// the 2x set and show their own pixels, text is rasterised at the density, and everything lands
// where the same frame at one pixel per point puts it.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>

#include "SdlTestSupport.h"
#include "engine/base/Texture.h"
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

// A checkerboard of single pixels: detail only a picture of this pixel size can hold.
void writeChecker(const std::filesystem::path& dir, const std::string& name, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char v = (x + y) % 2 ? 255 : 60;
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = v, p[1] = v, p[2] = v, p[3] = 255;
        }
    std::filesystem::create_directories((dir / name).parent_path());
    ASSERT_TRUE(stbi_write_png((dir / name).c_str(), w, h, 4, px.data(), w * 4));
}

// The frame blown up two by two with linear filtering, as a stretched picture would show it.
sdltest::Frame upscaled(const sdltest::Frame& f) {
    sdltest::Frame out{2 * f.width, 2 * f.height, {}};
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sx = (x + 0.5f) / 2 - 0.5f, sy = (y + 0.5f) / 2 - 0.5f;
            int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            float fx = sx - x0, fy = sy - y0;
            auto v = [&](int px, int py) { return static_cast<float>(f.at(px, py).r); };
            float r = (v(x0, y0) * (1 - fx) + v(x0 + 1, y0) * fx) * (1 - fy) +
                      (v(x0, y0 + 1) * (1 - fx) + v(x0 + 1, y0 + 1) * fx) * fy;
            auto c = static_cast<std::uint32_t>(std::lround(r));
            out.rgba[static_cast<std::size_t>(out.height - 1 - y) * out.width + x] =
                c << 24 | c << 16 | c << 8 | 255;
        }
    return out;
}

double edgeEnergy(const sdltest::Frame& f) {
    double e = 0;
    for (int y = 0; y + 1 < f.height; ++y)
        for (int x = 0; x + 1 < f.width; ++x) {
            double v = f.at(x, y).r, dx = f.at(x + 1, y).r - v, dy = f.at(x, y + 1).r - v;
            e += dx * dx + dy * dy;
        }
    return e;
}

class SdlDensityTest : public sdltest::RenderTest {
  protected:
    SdlDensityTest() {
        sdltest::writeSolidPicture(assets_.path() / kPictureSet2x, "red_40x20.png", 80, 40,
                                   {255, 0, 0, 255});
        sdltest::writeSolidPicture(assets_.path(), "checker.png", 16, 16, {150, 150, 150, 255});
        writeChecker(assets_.path() / kPictureSet2x, "checker.png", 32, 32);
    }
};

TEST_F(SdlDensityTest, FrameHasTwiceThePixelsAndPicturesLandOnTheirPoints) {
    engine_.setContentScale(2);
    Sprite* s = layer()->addChild(Sprite::create("red_40x20.png"));
    s->setPosition({100, 75});  // covers 80..120 x 65..85 in points
    sdltest::Frame f = render();
    ASSERT_EQ(f.width, 400);
    ASSERT_EQ(f.height, 300);
    EXPECT_TRUE(sdltest::near(f.at(161, 131), {255, 0, 0, 255}));
    EXPECT_TRUE(sdltest::near(f.at(238, 168), {255, 0, 0, 255}));
    EXPECT_EQ(f.litPixels(160, 130, 240, 170), 80 * 40);
    EXPECT_EQ(f.litPixels(0, 0, 400, 300), 80 * 40) << "nothing outside the box";
}

TEST_F(SdlDensityTest, TwoTimesPictureShowsItsOwnPixels) {
    engine_.setContentScale(2);
    Sprite* s = layer()->addChild(Sprite::create("checker.png"));
    s->setPosition({58, 48});  // 50..66 x 40..56 in points: 100..132 x 80..112 in pixels
    sdltest::Frame f = render();
    int exact = 0;
    for (int y = 80; y < 112; ++y)
        for (int x = 100; x < 132; ++x) {
            // The picture's top row is row 0; the frame's y runs up from the bottom.
            int tx = x - 100, ty = 111 - y;
            std::uint8_t want = (tx + ty) % 2 ? 255 : 60;
            if (std::abs(f.at(x, y).r - want) <= 3) ++exact;
        }
    EXPECT_EQ(exact, 32 * 32);
}

TEST_F(SdlDensityTest, TextIsRasterisedAtTheDensity) {
    auto renderText = [&](int scale) {
        engine_.setContentScale(scale);
        Label* l = layer()->addChild(Label::create("Gelarion 42", sdltest::kFont, 24));
        l->setPosition({100, 75});
        sdltest::Frame f = render();
        l->removeFromParent();
        return f;
    };
    const sdltest::Frame one = renderText(1), two = renderText(2);
    ASSERT_EQ(two.width, 2 * one.width);
    // The ink per block of 4 x 4 points matches (glyph edges may fall half a pixel apart)...
    constexpr int kBlock = 4;
    long ink = 0, inkDiff = 0;
    for (int by = 0; by < one.height / kBlock; ++by)
        for (int bx = 0; bx < one.width / kBlock; ++bx) {
            long a = 0, b = 0;
            for (int y = 0; y < kBlock; ++y)
                for (int x = 0; x < kBlock; ++x) a += one.at(bx * kBlock + x, by * kBlock + y).r;
            for (int y = 0; y < 2 * kBlock; ++y)
                for (int x = 0; x < 2 * kBlock; ++x)
                    b += two.at(2 * bx * kBlock + x, 2 * by * kBlock + y).r;
            ink += a;
            inkDiff += std::abs(a - b / 4);
        }
    ASSERT_GT(ink, 255L * 300);
    EXPECT_LT(static_cast<double>(inkDiff) / static_cast<double>(ink), 0.25);
    // ...while the dense frame has sharper edges than the plain frame blown up: more energy in
    // the differences between neighbouring pixels.
    EXPECT_GT(edgeEnergy(two), 1.5 * edgeEnergy(upscaled(one)));
}

}  // namespace
