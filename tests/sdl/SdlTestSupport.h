// Shared fixture for the desktop backend tests: an engine on a small window, an asset folder
// with solid-colour pictures and the label font, and the frame rendered offscreen to pixels
// that can be read at drawing coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/DrawList.h"
#include "engine/core/Engine.h"
#include "engine/core/Layer.h"

namespace sdltest {

inline constexpr const char* kFont = "fonts/LobsterTwo-Bold.otf";

// Writes a w x h PNG of one colour at dir/name.
void writeSolidPicture(const std::filesystem::path& dir, const std::string& name, int w, int h,
                       engine::Color4 c);

// A frame's pixels, addressed like the drawing: origin bottom-left, y up.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgba;  // top row first, 0xRRGGBBAA

    // The pixel covering (x + 0.5, y + 0.5).
    engine::Color4 at(int x, int y) const;
    // How many pixels of the rectangle [x0, x1) x [y0, y1) are not black.
    int litPixels(int x0, int y0, int x1, int y1) const;
};

// An asset folder in a fresh temp directory, set as the asset root while alive.
class AssetDir {
  public:
    AssetDir();
    ~AssetDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::string previousRoot_;
};

class RenderTest : public ::testing::Test {
  protected:
    static constexpr float kWidth = 200, kHeight = 150;
    RenderTest();

    // A running scene with one layer to add content to.
    engine::Layer* layer();
    // The scene's draw list, as the director builds it.
    engine::DrawList drawList();
    // The scene rendered offscreen, at the engine's content scale.
    Frame render();

    AssetDir assets_;
    engine::Engine engine_{{kWidth, kHeight}};
    engine::Layer* layer_ = nullptr;
};

bool near(engine::Color4 a, engine::Color4 b, int tolerance = 3);

// The lines of captured output, without their line ends.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace sdltest
