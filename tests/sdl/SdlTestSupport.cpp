/*
 * Gives rendering tests a temporary asset folder, a scene to fill and pixels to check. The folder
 * is the engine's asset root while its AssetDir lives, and the fixture writes its pictures there
 * before a test body runs. Tests add to the layer, then render() turns the director's draw list
 * into a Frame to read back.
 */
#include "SdlTestSupport.h"

#include <stb/stb_image_write.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "engine/base/Assets.h"
#include "engine/sdl/SdlScreenshot.h"

namespace sdltest {

void writeSolidPicture(const std::filesystem::path& dir, const std::string& name, int w, int h,
                       engine::Color4 c) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    std::filesystem::create_directories((dir / name).parent_path());
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(stbi_write_png((dir / name).c_str(), w, h, 4, px.data(), w * 4)) << name;
}

engine::Color4 Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are stored top first while y counts up from the bottom: with height 20, y = 0 reads row
    // 19. Red sits in the highest byte.
    std::uint32_t p = rgba[static_cast<std::size_t>(height - 1 - y) * width + x];
    return {static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
            static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

// The upper bounds are exclusive, alpha is ignored, and points outside the picture count as unlit.
int Frame::litPixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            engine::Color4 c = at(x, y);
            if (c.r > 0 || c.g > 0 || c.b > 0) ++n;
        }
    return n;
}

AssetDir::AssetDir() : previousRoot_(engine::assets::root()) {
    static std::atomic<int> n{0};
    // The process id keeps parallel test runs apart, the counter several folders within one
    // process.
    path_ = std::filesystem::temp_directory_path() /
            ("gelarion-sdl-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path_ / "fonts");
    std::filesystem::copy_file(GELARION_TEST_FONT, path_ / kFont,
                               std::filesystem::copy_options::overwrite_existing);
    engine::assets::setRoot(path_.string());
}

AssetDir::~AssetDir() {
    engine::assets::setRoot(previousRoot_);
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ec);
}

RenderTest::RenderTest() {
    writeSolidPicture(assets_.path(), "red_40x20.png", 40, 20, {255, 0, 0, 255});
    writeSolidPicture(assets_.path(), "green_20x20.png", 20, 20, {0, 255, 0, 255});
    writeSolidPicture(assets_.path(), "blue_20x50.png", 20, 50, {0, 0, 255, 255});
}

engine::Layer* RenderTest::layer() {
    if (!layer_) {
        auto scene = std::make_unique<engine::Scene>();
        // Keep the plain pointer before the scene is moved away; later calls return this same
        // layer.
        layer_ = scene->addChild(std::make_unique<engine::Layer>());
        engine_.director().runWithScene(std::move(scene));
    }
    return layer_;
}

engine::DrawList RenderTest::drawList() {
    engine::DrawList list;
    engine_.director().buildDrawList(list);
    return list;
}

Frame RenderTest::render() {
    engine::DrawList list = drawList();
    Frame f{engine::sdl::pixelWidth(list), engine::sdl::pixelHeight(list), {}};
    std::string error;
    EXPECT_TRUE(engine::sdl::renderToPixels(list, f.rgba, &error)) << error;
    return f;
}

bool near(engine::Color4 a, engine::Color4 b, int tolerance) {
    // Channels widen to int, so 3 - 5 is -2 and doesn't wrap.
    auto d = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b) && d(a.a, b.a);
}

}  // namespace sdltest
