// The built pack against the manifest: every file present and whole, pictures of the listed
// pixel size and format (read from their headers), the font an OpenType file.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(BuiltPack, FontIsOpenType) {
    for (const auto& r : manifest().rows) {
        if (r.kind != gen::AssetKind::Otf) continue;
        EXPECT_EQ(head(r.name, 4), "OTTO") << r.name;
    }
}

}  // namespace
