// Real scenes shot by the runner at several window sizes and densities, compared as pictures:
// a large window shows the same HUD as the design window, only bigger; a dense shot carries
// detail that the plain shot blown up lacks.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/base/Assets.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first

    int at(int x, int y, int c) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c];
    }
    Image crop(int x0, int y0, int w, int h) const {
        Image out{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * h * 4)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                        static_cast<unsigned char>(at(x0 + x, y0 + y, c));
        return out;
    }
    // Each 2 x 2 block averaged into one pixel.
    Image shrunk() const {
        Image out{width / 2, height / 2, {}};
        out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    int s = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                            at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                    out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                        static_cast<unsigned char>((s + 2) / 4);
                }
        return out;
    }
    // Blown up two by two with linear filtering, as a stretched picture shows.
    Image upscaled() const {
        Image out{2 * width, 2 * height, {}};
        out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const float sx = (static_cast<float>(x) + 0.5f) / 2 - 0.5f;
                const float sy = (static_cast<float>(y) + 0.5f) / 2 - 0.5f;
                const int x0 = static_cast<int>(std::floor(sx)),
                          y0 = static_cast<int>(std::floor(sy));
                const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
                for (int c = 0; c < 4; ++c) {
                    float v = (static_cast<float>(at(x0, y0, c)) * (1 - fx) +
                               static_cast<float>(at(x0 + 1, y0, c)) * fx) *
                                  (1 - fy) +
                              (static_cast<float>(at(x0, y0 + 1, c)) * (1 - fx) +
                               static_cast<float>(at(x0 + 1, y0 + 1, c)) * fx) *
                                  fy;
                    out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                        static_cast<unsigned char>(std::lround(v));
                }
            }
        return out;
    }
};

// The mean difference per colour channel of two pictures of one size.
double meanDifference(const Image& a, const Image& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    double sum = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x)
            for (int c = 0; c < 3; ++c) sum += std::abs(a.at(x, y, c) - b.at(x, y, c));
    return sum / (3.0 * a.width * a.height);
}

// The energy of the differences between neighbouring pixels: sharp edges and fine lines have
// more of it than the same picture blurred or blown up.
double edgeEnergy(const Image& f) {
    double e = 0;
    for (int y = 0; y + 1 < f.height; ++y)
        for (int x = 0; x + 1 < f.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = f.at(x, y, c), dx = f.at(x + 1, y, c) - v, dy = f.at(x, y + 1, c) - v;
                e += dx * dx + dy * dy;
            }
    return e;
}

struct Shot {
    int width, height, scale;
};

class ScreenShotTest : public ::testing::Test {
  protected:
    ScreenShotTest() {
        engine::assets::setRoot(GELARION_ASSET_DIR);
        std::filesystem::create_directories(GELARION_SHOT_DIR);
    }

    // Runs `commands` (touches in design points, mapped to the window) on a fresh store with
    // `sets`, then shoots; the picture is kept in the build tree to look at.
    Image shoot(const std::string& tag, Shot s, const std::string& commands,
                const std::vector<std::pair<std::string, engine::SettingValue>>& sets) {
        RunnerOptions o;
        o.headless = true;
        o.window = {static_cast<float>(s.width), static_cast<float>(s.height)};
        o.scale = s.scale;
        o.seed = 7;
        o.sets = sets;
        // Named by the test too: the tests run side by side, and each removes its file first.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string path = std::string(GELARION_SHOT_DIR) + "/" + test + "-" + tag + "-" +
                                 std::to_string(s.width) + "x" + std::to_string(s.height) + "-" +
                                 std::to_string(s.scale) + ".png";
        std::filesystem::remove(path);
        std::istringstream in(mapped(commands, s) + "shot " + path + "\n");
        std::ostringstream out;
        EXPECT_EQ(runHeadless(o, in, out), 0) << out.str();
        Image img;
        int comp = 0;
        unsigned char* px = stbi_load(path.c_str(), &img.width, &img.height, &comp, 4);
        EXPECT_NE(px, nullptr) << path << "\n" << out.str();
        if (px) {
            img.rgba.assign(px, px + static_cast<std::size_t>(img.width) * img.height * 4);
            stbi_image_free(px);
        }
        EXPECT_EQ(img.width, s.width * s.scale);
        EXPECT_EQ(img.height, s.height * s.scale);
        return img;
    }

    // A serving day of the first machine, 14 s after its card was tapped: the intro is over,
    // the clock runs and the first customers stand at the counter.
    Image day(Shot s) {
        return shoot("day", s, "wait 1\ntap 880 205\nwait 3.5\ntap 180 340\nwait 14\n",
                     {{"IsFirstTime", true},
                      {"showInstruction", true},
                      {"IsFirstAttttttt", 1},
                      {"M1_DayNumber", 4}});
    }

  private:
    // "tap X Y" in design points to the window's points (the buttons use the stretch mapping).
    static std::string mapped(const std::string& commands, Shot s) {
        std::istringstream in(commands);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            float x = 0, y = 0;
            if (std::sscanf(line.c_str(), "tap %f %f", &x, &y) == 2) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "tap %.3f %.3f", x * s.width / 1024.0,
                              y * s.height / 768.0);
                line = buf;
            }
            out += line + "\n";
        }
        return out;
    }
};

// The HUD band across the top of the day: back button, clock, target, coins and score, with
// their numbers (design rows 0..150 from the top, the whole width).
constexpr int kHudTop = 0, kHudHeight = 150;
constexpr int kPiece = 50;
constexpr double kHudMean = 3.0, kHudPiece = 11.0;

TEST_F(ScreenShotTest, HudOfALargeDayShrunkMatchesTheDesignHud) {
    const Image design = day({1024, 768, 1}).crop(0, kHudTop, 1024, kHudHeight);
    const Image large = day({2048, 1536, 1}).crop(0, 2 * kHudTop, 2048, 2 * kHudHeight).shrunk();
    const double mean = meanDifference(large, design);
    EXPECT_LT(mean, kHudMean);
    // Piece by piece, so one wrong label cannot hide in the average: the clock, target, coin
    // and score numbers each sit in their own pieces of the band.
    for (int y0 = 0; y0 < kHudHeight; y0 += kPiece)
        for (int x0 = 0; x0 < 1024; x0 += kPiece) {
            const double d = meanDifference(large.crop(x0, y0, kPiece, kPiece),
                                            design.crop(x0, y0, kPiece, kPiece));
            EXPECT_LT(d, kHudPiece) << "design x " << x0 << ", y " << y0 << " from the top";
        }
}

TEST_F(ScreenShotTest, DenseShotCarriesDetailAnUpscaledPlainShotLacks) {
    const Image plain = day({1024, 768, 1}), dense = day({1024, 768, 2});
    // The same layout: the dense shot shrunk is the plain shot, give or take the edges.
    EXPECT_LT(meanDifference(dense.shrunk(), plain), 4.0);
    // The machine and the HUD: pictures and text drawn at the density are sharper than the
    // plain ones stretched.
    struct Region {
        const char* what;
        int x, y, w, h;  // design points from the top-left
    } regions[] = {{"machine", 390, 120, 260, 380}, {"hud", 180, 20, 800, 90}};
    for (const Region& r : regions) {
        const Image d = dense.crop(2 * r.x, 2 * r.y, 2 * r.w, 2 * r.h);
        const Image u = plain.crop(r.x, r.y, r.w, r.h).upscaled();
        EXPECT_GT(edgeEnergy(d), 1.5 * edgeEnergy(u)) << r.what;
    }
}

}  // namespace
