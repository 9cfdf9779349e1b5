// Fuzz target for drawing particle descriptions: a description that loads runs for a second and
// a half of frames in a scene, and every few frames is drawn by the software renderer. It must
// stay within 512 MB of address space (set here unless a sanitizer owns the address space; the
// fuzzer's -rss_limit_mb and -malloc_limit_mb cover that build) and no frame may take longer than
// a generous limit: a hang or a runaway allocation is the fault we look for.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/base/AssetError.h"
#include "engine/base/Assets.h"
#include "engine/base/DrawList.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/ParticleSystem.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/services/SettingsStore.h"

#if defined(__SANITIZE_ADDRESS__)
#define GELARION_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GELARION_FUZZ_ASAN 1
#endif
#endif

namespace {

constexpr const char* kName = "fuzz.plist";
constexpr const char* kTexture = "fuzz_particle.png";
constexpr int kTextureSide = 32;
constexpr int kFrames = 90;
constexpr int kDrawEvery = 30;
constexpr engine::Size kView{64, 48};
constexpr auto kFrameLimit = std::chrono::seconds(10);

// A soft round dot, written once into a folder of its own that serves as the asset root.
void writeTexture(const std::filesystem::path& dir) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kTextureSide) * kTextureSide * 4);
    const float centre = (kTextureSide - 1) / 2.0f;
    for (int y = 0; y < kTextureSide; ++y)
        for (int x = 0; x < kTextureSide; ++x) {
            float dx = (x - centre) / centre, dy = (y - centre) / centre;
            float fall = 1.0f - (dx * dx + dy * dy);
            unsigned char* p = &rgba[static_cast<std::size_t>(y * kTextureSide + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(fall > 0 ? 255 * fall : 0);
        }
    std::string file = (dir / kTexture).string();
    if (!stbi_write_png(file.c_str(), kTextureSide, kTextureSide, 4, rgba.data(), kTextureSide * 4))
        std::abort();
}

}  // namespace

#if !defined(GELARION_FUZZ_ASAN)
namespace {
constexpr std::uint64_t kAddressSpaceBytes = std::uint64_t{512} << 20;
}  // namespace

// A library that checks its allocations (SDL does) turns a runaway request into a quiet failure
// under the address-space limit; any single request past the limit is the fault itself, so it
// stops the run here. (The fuzzer's -malloc_limit_mb does the same in the sanitizer build.)
// glibc's own entry points, reserved names by nature.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* old, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)

namespace {
void checkRequest(std::size_t bytes) {
    if (bytes <= kAddressSpaceBytes) return;
    std::fprintf(stderr, "an allocation of %zu bytes, past the limit of %llu\n", bytes,
                 static_cast<unsigned long long>(kAddressSpaceBytes));
    std::abort();
}
}  // namespace

extern "C" void* malloc(std::size_t size) {
    checkRequest(size);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) checkRequest(SIZE_MAX);
    checkRequest(count * size);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* old, std::size_t size) {
    checkRequest(size);
    return __libc_realloc(old, size);
}
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#if !defined(GELARION_FUZZ_ASAN)
    rlimit limit{kAddressSpaceBytes, kAddressSpaceBytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::perror("setrlimit");
#endif
    auto dir = std::filesystem::temp_directory_path() /
               ("gelarion-fuzz-draw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeTexture(dir);
    engine::assets::setRoot(dir.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ParticleConfig config;
    try {
        config = parseParticleConfig(text, kName);
    } catch (const AssetError& error) {
        if (error.file() != kName) std::abort();
        return 0;
    }
    config.textureFileName = kTexture;

    MemorySettingsStore store;
    HeadlessBackend backend(kView);
    Host host(backend, store);
    FrameDriver driver(host);
    auto scene = std::make_unique<Scene>();
    auto particles = ParticleSystem::create(config, kName);
    particles->setPosition({kView.width / 2, kView.height / 2});
    scene->addChild(std::move(particles));
    host.engine().director().runWithScene(std::move(scene));

    std::vector<std::uint32_t> pixels;
    DrawList list;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        driver.frames(1);
        if (frame % kDrawEvery == 0) {
            host.engine().director().buildDrawList(list);
            std::string error;
            if (!sdl::renderToPixels(list, pixels, &error)) std::abort();
        }
        if (std::chrono::steady_clock::now() - start > kFrameLimit) {
            std::fprintf(stderr, "frame %d took longer than %lld s\n", frame,
                         static_cast<long long>(kFrameLimit.count()));
            std::abort();
        }
    }
    return 0;
}
