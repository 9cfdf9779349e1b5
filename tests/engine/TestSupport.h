// Shared fixture for engine tests: an engine on a 1024x768 headless window, an asset folder with
// plain pictures of known sizes, and a recorder of trace lines.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AssetError.h"
#include "engine/base/Trace.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessBackend.h"

namespace enginetest {

// Writes a solid PNG of w x h into dir/name.
void writePicture(const std::filesystem::path& dir, const std::string& name, int w, int h);

class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override;

    // Runs n frames of exactly 1/60 s.
    void frames(int n) { driver_.frames(n); }
    engine::Engine& eng() { return host_.engine(); }
    engine::Director& director() { return eng().director(); }
    // A running scene holding one layer, returned for adding content.
    engine::Layer* runScene(const std::string& title = "Test");
    // A touch in drawing coordinates, delivered at the next frame; one frame then passes.
    void touch(engine::TouchPhase phase, float x, float y);
    std::vector<std::string> traceLines;  // "kind text"

    std::filesystem::path assetDir_;
    engine::MemorySettingsStore store_;
    engine::HeadlessBackend backend_{{1024, 768}};
    engine::Host host_{backend_, store_};
    engine::FrameDriver driver_{host_};
    engine::TraceSink previousSink_;
};

// A headless backend that draws: it counts the frames presented and the last one's vertices.
class DrawingBackend : public engine::HeadlessBackend {
  public:
    using engine::HeadlessBackend::HeadlessBackend;
    bool drawsFrames() const override { return true; }
    void present(const engine::DrawList& list) override {
        ++presented;
        vertices = list.vertices.size();
    }
    int presented = 0;
    std::size_t vertices = 0;
};

}  // namespace enginetest
