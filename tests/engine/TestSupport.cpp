/*
 * Gives an engine test a temporary asset folder of small pictures and a trace recorder for the
 * fixture's lifetime, and drives scenes and touches through the director.
 */
#include "TestSupport.h"

#include <stb/stb_image_write.h>

#include <unistd.h>

#include <atomic>

#include "engine/base/Assets.h"
#include "engine/base/Trace.h"

namespace enginetest {

void writePicture(const std::filesystem::path& dir, const std::string& name, int w, int h) {
    // All four channels are 200, alpha included, so the grey is slightly see-through.
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 200);
    std::filesystem::create_directories((dir / name).parent_path());
    stbi_write_png((dir / name).c_str(), w, h, 4, px.data(), w * 4);
}

EngineTest::EngineTest() {
    static std::atomic<int> n{0};
    // The process id keeps test processes running side by side apart, the counter fixtures within
    // one process.
    assetDir_ = std::filesystem::temp_directory_path() /
                ("gelarion-engine-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(assetDir_);
    writePicture(assetDir_, "box_40x20.png", 40, 20);
    writePicture(assetDir_, "box_10x10.png", 10, 10);
    writePicture(assetDir_, "frame_a.png", 8, 8);
    writePicture(assetDir_, "frame_b.png", 8, 8);
    writePicture(assetDir_, "frame_c.png", 8, 8);
    engine::assets::setRoot(assetDir_.string());
    // The sink holds this fixture's address, so the destructor must put the previous one back.
    previousSink_ = engine::setTraceSink([this](std::string_view k, std::string_view t) {
        traceLines.push_back(std::string(k) + " " + std::string(t));
    });
}

EngineTest::~EngineTest() {
    engine::setTraceSink(previousSink_);
    std::error_code ec;
    // The error_code form keeps a failed delete from throwing out of the destructor.
    std::filesystem::remove_all(assetDir_, ec);
}

engine::Layer* EngineTest::runScene(const std::string& title) {
    auto scene = std::make_unique<engine::Scene>();
    scene->setTitle(title);
    auto* layer = scene->addChild(std::make_unique<engine::Layer>());
    director().runWithScene(std::move(scene));
    return layer;
}

void EngineTest::touch(engine::TouchPhase phase, float x, float y) {
    // Flips y, because the queue takes view coordinates measured from the top: at height 768, y
    // 100 becomes 668.
    director().queueTouch(phase, {x, director().winSize().height - y});
    frames(1);
}

}  // namespace enginetest
