// The particle simulation behind a particle-system node: emits, moves, ages and fades particles
// from a ParticleConfig. Deterministic for a seed and step sequence; no allocation after
// construction, so the node can update it every frame and draw particles() directly.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/particles/ParticleConfig.h"

namespace engine {

struct Particle {
    Vec2 position;       // relative to the emitter origin, y up
    float size = 0;      // points across, never negative
    float rotation = 0;  // degrees
    Color4 color;        // 0..255 per channel, rounded from the interpolated 0..1 colour

    // The emitter's bookkeeping; the drawing side needs none of it.
    float age = 0, life = 0;                     // seconds; the particle dies at age >= life
    Vec2 velocity;                               // gravity mode, points per second
    float radialAccel = 0, tangentialAccel = 0;  // gravity mode
    float startAngle = 0, radiansPerSecond = 0;  // radius mode
    float startRadius = 0, endRadius = 0;        // radius mode
    float startSize = 0, endSize = 0;
    float startRotation = 0, endRotation = 0;
    ParticleColor startColor, endColor;
};

class ParticleEmitter {
  public:
    ParticleEmitter(const ParticleConfig& config, std::uint32_t seed);

    // A copied vector would lose the reserved capacity and allocate mid-frame; move instead.
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ParticleEmitter(ParticleEmitter&&) = default;
    ParticleEmitter& operator=(ParticleEmitter&&) = default;

    // Ages and moves live particles, drops dead ones, then emits what is due in this step.
    // Particles born inside the step are placed as if born at their exact moment. A step that
    // is not positive (or not a number) does nothing.
    void update(double dtSeconds);

    // Still emitting: not stopped and the duration (if any) not yet over.
    bool active() const;
    // Not emitting and no particle left.
    bool done() const { return !active() && particles_.empty(); }
    // Ends emission; live particles play out.
    void stop() { stopped_ = true; }
    // Back to the state right after construction, random sequence included.
    void reset();

    // Live particles, oldest first. Do not hold on across update(): the contents move.
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    // Particles per second: maxParticles / particleLifespan (0 for a zero lifespan).
    double emissionRate() const { return rate_; }

  private:
    void emit(double dt);
    void spawn(float ageAtStepEnd);
    void move(Particle& p, float dt) const;
    static void refresh(Particle& p);
    float spread(float variance);

    ParticleConfig config_;
    std::size_t capacity_;
    std::uint32_t seed_;
    std::mt19937 rng_;
    std::vector<Particle> particles_;
    double rate_ = 0;
    double elapsed_ = 0;  // seconds since construction or reset
    double owed_ = 0;     // fraction of the next particle already due
    bool stopped_ = false;
};

}  // namespace engine
