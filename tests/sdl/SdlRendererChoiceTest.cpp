// Choosing the window's renderer: which GL renderer strings mean drawing on the CPU, and which
// device folders mean a graphics card is there at all.
#include "engine/sdl/SdlRendererChoice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "SdlTestSupport.h"

using engine::sdl::hasGpuDevice;
using engine::sdl::isSoftwareGl;

namespace {

TEST(SdlRendererChoiceTest, SoftwareGlIsRecognisedByItsRendererString) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"GDI Generic", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}

TEST(SdlRendererChoiceTest, AGraphicsDeviceIsANodeUnderDriOrAnNvidiaNode) {
    struct Case {
        std::vector<const char*> nodes;  // files made under a fresh dev folder
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/by-path"}, false},
        {{"null", "tty0"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/card0"}, true},
        {{"nvidia0"}, true},
    };
    for (const Case& c : cases) {
        sdltest::AssetDir dir;  // a fresh temp folder
        const auto dev = dir.path() / "dev";
        std::filesystem::create_directories(dev / "dri");
        for (const char* node : c.nodes) std::ofstream(dev / node).put('x');
        EXPECT_EQ(hasGpuDevice(dev), c.gpu) << (c.nodes.empty() ? "(none)" : c.nodes[0]);
    }
    sdltest::AssetDir dir;
    EXPECT_FALSE(hasGpuDevice(dir.path() / "no-such-dev"));
}

}  // namespace
