// Fuzz target for the particle description reader: any bytes either load or raise an AssetError
// naming the file; a description that loads keeps the limits the emitter relies on and runs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/AssetError.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleEmitter.h"

namespace {

constexpr const char* kName = "fuzz.plist";
constexpr int kSteps = 3;
constexpr double kStepSeconds = 1.0 / 60;

}  // namespace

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
    if (config.maxParticles < 0 || config.maxParticles > kMaxParticlesLimit) std::abort();
    if (!(config.particleLifespan >= 0) || config.textureFileName.empty()) std::abort();
    ParticleEmitter emitter(config, 7);
    for (int i = 0; i < kSteps; ++i) emitter.update(kStepSeconds);
    if (emitter.particles().size() > static_cast<std::size_t>(config.maxParticles)) std::abort();
    for (const Particle& p : emitter.particles())
        if (p.size < 0 || std::isnan(p.size)) std::abort();
    return 0;
}
