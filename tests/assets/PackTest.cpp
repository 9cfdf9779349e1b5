// The built pack against the manifest: every file present and whole, pictures of the listed
// pixel size and format (read from their headers), the font an OpenType file.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/gen/Manifest.h"

namespace {

namespace fs = std::filesystem;

class BuiltPack : public testing::Test {
  protected:
    void SetUp() override {
        if (!GELARION_PACK_BUILT) GTEST_SKIP() << "the asset pack is not built here";
    }
    static const gen::Manifest& manifest() {
        static const gen::Manifest m = gen::readManifest(GELARION_MANIFEST);
        return m;
    }
    static std::string path(const std::string& name) {
        return std::string(GELARION_ASSET_DIR) + "/" + name;
    }
    static std::string head(const std::string& name, size_t n) {
        std::ifstream f(path(name), std::ios::binary);
        std::string s(n, '\0');
        f.read(s.data(), static_cast<std::streamsize>(n));
        s.resize(static_cast<size_t>(f.gcount()));
        return s;
    }
};

TEST_F(BuiltPack, IsMarkedComplete) {
    EXPECT_TRUE(fs::exists(path(".complete")));
}

TEST_F(BuiltPack, HasEveryFileOfTheManifest) {
    for (const auto& r : manifest().rows) {
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(path(r.name), ec)) << r.name << " is missing";
        EXPECT_GT(fs::file_size(path(r.name), ec), 0u) << r.name << " is empty";
    }
}

TEST_F(BuiltPack, PicturesHaveTheListedSizeAndFormat) {
    const std::string pngMagic = "\x89PNG\r\n\x1a\n";
    const std::string jpgMagic = "\xff\xd8\xff";
    for (const auto& r : manifest().rows) {
        if (!r.isPicture()) continue;
        int w = 0, h = 0, comp = 0;
        ASSERT_TRUE(stbi_info(path(r.name).c_str(), &w, &h, &comp))
            << r.name << ": " << stbi_failure_reason();
        EXPECT_EQ(w, r.width) << r.name;
        EXPECT_EQ(h, r.height) << r.name;
        const std::string& magic = r.kind == gen::AssetKind::Png ? pngMagic : jpgMagic;
        EXPECT_EQ(head(r.name, magic.size()), magic) << r.name << " is not a " << kindName(r.kind);
    }
}

TEST_F(BuiltPack, PicturesAreNotBlank) {
    // A painter that drew nothing leaves a fully transparent canvas; only the hotspots are
    // meant to be almost invisible, and even they are a faint square.
    for (const auto& r : manifest().rows) {
        if (!r.isPicture()) continue;
        int w, h, n;
        unsigned char* px = stbi_load(path(r.name).c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << r.name;
        size_t visible = 0;
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) visible += px[i * 4 + 3] > 16;
        stbi_image_free(px);
        EXPECT_GT(visible, static_cast<size_t>(w) * h / 100) << r.name << " is nearly empty";
    }
}

namespace picture {

// Colour premultiplied by alpha, so transparent texels of any colour count alike; 4 floats a
// texel, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<float> v;
    float at(int x, int y, int c) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return v[(static_cast<size_t>(y) * width + x) * 4 + c];
    }
};

Pixels load(const std::string& file) {
    Pixels px;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &px.width, &px.height, &n, 4);
    if (!data) return px;
    px.v.resize(static_cast<size_t>(px.width) * px.height * 4);
    for (size_t i = 0; i < px.v.size(); i += 4) {
        const float a = data[i + 3];
        for (int c = 0; c < 3; ++c) px.v[i + c] = data[i + c] * a / 255.0f;
        px.v[i + 3] = a;
    }
    stbi_image_free(data);
    return px;
}

// Blown up two by two with linear filtering, as a stretched picture shows.
Pixels upscaled(const Pixels& p) {
    Pixels out{2 * p.width, 2 * p.height, {}};
    out.v.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y) {
        const float sy = (y + 0.5f) / 2 - 0.5f;
        const int y0 = static_cast<int>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < out.width; ++x) {
            const float sx = (x + 0.5f) / 2 - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            for (int c = 0; c < 4; ++c)
                out.v[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    (p.at(x0, y0, c) * (1 - fx) + p.at(x0 + 1, y0, c) * fx) * (1 - fy) +
                    (p.at(x0, y0 + 1, c) * (1 - fx) + p.at(x0 + 1, y0 + 1, c) * fx) * fy;
        }
    }
    return out;
}

// Squared differences between neighbours: the energy of edges and fine lines.
double edgeEnergy(const Pixels& p) {
    double e = 0;
    const size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = 0; y + 1 < p.height; ++y) {
        const float* a = &p.v[static_cast<size_t>(y) * row];
        for (size_t i = 0; i + 4 < row; ++i) {
            const double dx = a[i + 4] - a[i], dy = a[i + row] - a[i];
            e += dx * dx + dy * dy;
        }
    }
    return e;
}

}  // namespace picture

TEST_F(BuiltPack, EverySetHoldsEveryPictureAtItsScale) {
    ASSERT_GE(manifest().sets.size(), 2u) << "the manifest names the 2x set";
    for (const gen::PictureSet& set : manifest().sets) {
        for (const auto& r : manifest().rows) {
            if (!r.isPicture()) continue;
            const std::string name = set.name(r.name);
            int w = 0, h = 0, comp = 0;
            ASSERT_TRUE(stbi_info(path(name).c_str(), &w, &h, &comp))
                << name << ": " << stbi_failure_reason();
            EXPECT_EQ(w, r.width * set.scale) << name;
            EXPECT_EQ(h, r.height * set.scale) << name;
        }
    }
}

// A 2x picture is painted afresh at the finer grid, not blown up from the 1x one: shrunk back
// it matches the 1x picture, and it holds more edge energy than the 1x picture blown up.
TEST_F(BuiltPack, TwoTimesPicturesCarryDetailNotABlownUpPicture) {
    const gen::PictureSet* dense = nullptr;
    for (const gen::PictureSet& set : manifest().sets)
        if (set.scale == 2) dense = &set;
    ASSERT_NE(dense, nullptr);
    int checked = 0;
    for (const auto& r : manifest().rows) {
        if (!r.isPicture()) continue;
        const picture::Pixels one = picture::load(path(r.name));
        const picture::Pixels two = picture::load(path(dense->name(r.name)));
        ASSERT_EQ(two.width, 2 * one.width) << r.name;
        double diff = 0;
        for (int y = 0; y < one.height; ++y)
            for (int x = 0; x < one.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    const double s = two.at(2 * x, 2 * y, c) + two.at(2 * x + 1, 2 * y, c) +
                                     two.at(2 * x, 2 * y + 1, c) + two.at(2 * x + 1, 2 * y + 1, c);
                    diff += std::abs(s / 4 - one.at(x, y, c));
                }
        EXPECT_LT(diff / (4.0 * one.width * one.height), 6.0) << r.name << " differs from 1x";
        const double plain = picture::edgeEnergy(picture::upscaled(one));
        // Pictures of flat colour (the veil, the hotspots) have no edges to sharpen.
        if (plain < 1e3 * one.width * one.height / 1e4) continue;
        ++checked;
        EXPECT_GT(picture::edgeEnergy(two), 1.6 * plain) << r.name << " looks blown up";
    }
    EXPECT_GT(checked, 100);
}

TEST_F(BuiltPack, FontIsOpenType) {
    for (const auto& r : manifest().rows) {
        if (r.kind != gen::AssetKind::Otf) continue;
        EXPECT_EQ(head(r.name, 4), "OTTO") << r.name;
    }
}

}  // namespace
