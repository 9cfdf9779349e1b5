/*
 * Builds a scene node from a particle description and draws it. Creation sets up the emitter, then
 * the texture its config names, then a scheduled update that advances the simulation. Drawing only
 * reads the emitter's current particles.
 */
#include "engine/core/ParticleSystem.h"

#include <cmath>
#include <numbers>

#include "engine/base/Assets.h"
#include "engine/core/DrawContext.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// A fixed seed per description keeps runs repeatable without touching the game's random source.
std::uint32_t seedFor(const std::string& file) {
    std::uint32_t h = 2166136261u;
    // FNV-1a over the bytes; unsigned char keeps bytes above 127 from sign-extending into the
    // hash.
    for (unsigned char c : file) h = (h ^ c) * 16777619u;
    return h;
}

Blend toBlend(ParticleBlend b) {
    switch (b) {
        case ParticleBlend::Additive:
            return Blend::Additive;
        case ParticleBlend::Premultiplied:
            return Blend::Premultiplied;
        default:
            return Blend::Alpha;
    }
}
}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    // The seed comes from the name as given, not the resolved path, so it doesn't depend on where
    // assets live.
    return create(loadParticleConfig(assets::path(file)), file);
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config,
                                                       const std::string& file) {
    std::unique_ptr<ParticleSystem> p(new ParticleSystem());
    p->file_ = file;
    p->emitter_.emplace(config, seedFor(file));
    p->texture_ = Engine::current().textures().addImage(p->emitter_->config().textureFileName);
    ParticleSystem* raw = p.get();
    // Captures the object's address because p itself is moved out on return.
    p->schedule("particles", Ticks{0}, [raw](float dt) { raw->emitter_->update(dt); });
    return p;
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const {
    const Blend blend = toBlend(emitter_->config().blend());
    for (const Particle& q : emitter_->particles()) {
        float half = q.size / 2;
        float rad = -q.rotation * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // The quad below is centred on the origin, so particles turn about their own middle.
        Affine local{cs, sn, -sn, cs, q.position.x, q.position.y};
        Color4 c = q.color;
        // Computed as int, then truncated: 200 at opacity 128 gives 100.
        c.a = static_cast<std::uint8_t>(c.a * opacity / 255);
        ctx.quad(texture_.get(), blend, world * local, {{-half, -half}, {q.size, q.size}}, 0, 0, 1,
                 1, c);
    }
}

}  // namespace engine
