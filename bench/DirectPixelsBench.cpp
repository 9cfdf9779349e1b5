// The desktop's direct drawing into a window-sized XRGB8888 target, piece by piece. The wave
// effect's mesh: the serving day's info sign and the main menu's sound button, each a 15 x 10
// grid under the waves, drawn three ways: the triangles one by one, gathered over the mesh's box
// (MeshBuffer) and walked a row of cells at a time (fillCells); all three give the same pixels.
// And the "Day 15" card stretched as it pulses.
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Smoke.h"
#include "engine/base/DrawList.h"
#include "engine/core/DrawContext.h"
#include "engine/sdl/SoftwarePixels.h"

namespace {

namespace px = engine::sdl::pixels;

struct Picture {
    std::vector<std::uint32_t> texels;  // ARGB8888, as the direct drawing reads them
    int width = 0, height = 0;
};

Picture load(const std::string& name, int scale) {
    Picture p;
    const std::string path = std::string(GELARION_ASSET_DIR) + (scale == 2 ? "/2x/" : "/") + name;
    int channels = 0;
    unsigned char* rgba = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!rgba) return p;
    p.texels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (std::size_t i = 0; i < p.texels.size(); ++i) {
        const unsigned char* c = rgba + 4 * i;
        p.texels[i] = (std::uint32_t{c[3]} << 24) | (std::uint32_t{c[0]} << 16) |
                      (std::uint32_t{c[1]} << 8) | c[2];
    }
    stbi_image_free(rgba);
    return p;
}

// A picture and a 1024x768-point window's pixels to draw it into.
struct Canvas {
    Picture picture;
    std::vector<std::uint32_t> pixels;
    px::Target target{};
    px::Source source{};
};

// False (the benchmark skipped) when the picture is not in the assets.
bool setUp(Canvas& c, benchmark::State& state, const std::string& name, int scale) {
    c.picture = load(name, scale);
    if (c.picture.texels.empty()) {
        state.SkipWithError("picture not found");
        return false;
    }
    const int w = 1024 * scale, h = 768 * scale;
    c.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff406080u);
    c.target = {c.pixels.data(), w, 0, 0, w, h};
    c.source = {c.picture.texels.data(), c.picture.width, c.picture.width, c.picture.height};
    return true;
}

struct Mesh {
    const char* picture;
    float x, y, w, h;  // the picture's box in points, y up
};
const Mesh kMeshes[] = {
    {"Information_1_1-ipad.png", 625 - 150, 475 - 55, 300, 110},  // the serving day's info sign
    {"BT_Sound_On_1_2-ipad.png", 125 - 45, 700 - 45, 90, 90},     // the main menu's sound button
};

// The mesh's cells at a moment of the wave, six corners each, in target pixels and texels.
std::vector<px::Corner> cellsAt(const Mesh& mesh, const Picture& picture, float time, int scale) {
    engine::WaveField field;
    field.time = time;
    field.waves = 18;
    field.amplitude = 15;
    field.gridX = 15;
    field.gridY = 10;
    field.view = {1024, 768};
    engine::DrawList list;
    engine::DrawContext context{list, &field};
    context.quad(nullptr, engine::Blend::Alpha, engine::Affine{},
                 {{mesh.x, mesh.y}, {mesh.w, mesh.h}}, 0, 0, 1, 1, {255, 255, 255, 255});
    std::vector<px::Corner> corners;
    const auto s = static_cast<float>(scale);
    for (const engine::DrawVertex& v : list.vertices)
        corners.push_back({v.x * s, (768 - v.y) * s, v.u * static_cast<float>(picture.width),
                           v.v * static_cast<float>(picture.height)});
    return corners;
}

enum Path { kOneByOne, kGathered, kCells };

void BM_WaveMeshPixels(benchmark::State& state) {
    const Mesh& mesh = kMeshes[state.range(0)];
    const auto path = static_cast<Path>(state.range(1));
    const int scale = static_cast<int>(state.range(2));
    Canvas canvas;
    if (!setUp(canvas, state, mesh.picture, scale)) return;
    const Picture& picture = canvas.picture;
    const px::Target& target = canvas.target;
    const px::Source& source = canvas.source;
    // A second of the wave, a frame at a time.
    std::vector<std::vector<px::Corner>> frames;
    frames.reserve(60);
    for (int f = 0; f < 60; ++f)
        frames.push_back(cellsAt(mesh, picture, static_cast<float>(f) / 3600.0f, scale));
    std::vector<std::uint32_t> scratch;
    px::MeshBuffer gathered;
    px::CellScratch cellScratch;
    std::size_t frame = 0;
    for (auto _ : state) {
        const std::vector<px::Corner>& corners = frames[frame++ % frames.size()];
        const std::size_t triangles = corners.size() / 3;
        if (path == kCells) {
            px::fillCells(target, corners.data(), triangles / 2, source, {}, px::Mode::Blend,
                          cellScratch);
        } else if (path == kGathered) {
            float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
            for (const px::Corner& c : corners)
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y),
                y1 = std::max(y1, c.y);
            gathered.begin(target,
                           {static_cast<int>(x0) - 1, static_cast<int>(y0) - 1,
                            static_cast<int>(x1) + 2, static_cast<int>(y1) + 2},
                           {}, px::Mode::Blend);
            for (std::size_t k = 0; k < triangles; ++k) gathered.add(&corners[3 * k], source);
            gathered.flush();
        } else {
            for (std::size_t k = 0; k < triangles; ++k)
                px::fillTriangle(target, &corners[3 * k], source, {}, px::Mode::Blend, scratch);
        }
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}
BENCHMARK(BM_WaveMeshPixels)
    ->ArgNames({"mesh", "path", "scale"})
    ->ArgsProduct({{0, 1}, {kOneByOne, kGathered, kCells}, {1, 2}})
    ->Iterations(bench::counted(3000))
    ->Unit(benchmark::kMicrosecond);

// The sound button's cells as the menu draws them (its clear cells left out), with the caches
// as warm as a loop leaves them and, with `cold`, as a frame 16 ms after the last finds them:
// between frames (untimed) 16 MiB are written, more than the core's own caches hold.
void BM_WaveMeshCellsCold(benchmark::State& state) {
    const Mesh& mesh = kMeshes[1];
    const bool cold = state.range(0) != 0;
    const int scale = static_cast<int>(state.range(1));
    Canvas canvas;
    if (!setUp(canvas, state, mesh.picture, scale)) return;
    const px::ClearTexels clear(canvas.source);
    std::vector<std::vector<px::Corner>> frames;
    frames.reserve(60);
    for (int f = 0; f < 60; ++f)
        frames.push_back(cellsAt(mesh, canvas.picture, static_cast<float>(f) / 3600.0f, scale));
    std::vector<std::uint8_t> elsewhere(cold ? std::size_t{16} << 20 : 0);
    px::CellScratch cellScratch;
    std::size_t frame = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            std::fill(elsewhere.begin(), elsewhere.end(), static_cast<std::uint8_t>(frame));
            benchmark::DoNotOptimize(elsewhere.data());
            state.ResumeTiming();
        }
        const std::vector<px::Corner>& corners = frames[frame++ % frames.size()];
        px::fillCells(canvas.target, corners.data(), corners.size() / 6, canvas.source, {},
                      px::Mode::Blend, cellScratch, &clear);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}
BENCHMARK(BM_WaveMeshCellsCold)
    ->ArgNames({"cold", "scale"})
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Iterations(bench::counted(1000))
    ->Unit(benchmark::kMicrosecond);

// The day's card as it pulses: stretched a tenth larger, blended over the day.
void BM_StretchedCard(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Canvas canvas;
    if (!setUp(canvas, state, "Alert_Text_1_15-ipad.png", scale)) return;
    const Picture& picture = canvas.picture;
    const px::Target& target = canvas.target;
    const px::Source& source = canvas.source;
    const int w = target.x1, h = target.y1;
    const int cw = picture.width * 11 / 10, ch = picture.height * 11 / 10;
    const px::Box to{(w - cw) / 2, (h - ch) / 2, (w + cw) / 2, (h + ch) / 2};
    px::StretchScratch scratch;
    for (auto _ : state) {
        px::stretchRect(target, to, source, {0, 0, picture.width, picture.height}, false, {},
                        px::Mode::Blend, scratch);
        benchmark::DoNotOptimize(canvas.pixels.data());
    }
}
BENCHMARK(BM_StretchedCard)
    ->ArgNames({"scale"})
    ->Arg(1)
    ->Arg(2)
    ->Iterations(bench::counted(1000))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
