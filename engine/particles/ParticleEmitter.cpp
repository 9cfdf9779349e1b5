// Emission, motion and interpolation of particles. Motion integrates constant acceleration
// exactly within a step, so a particle's path does not depend on the frame rate under gravity.
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Absorbs the rounding of summed frame steps, so 60 steps of 1/60 s count as a full second.
constexpr double kEmitSlack = 1e-9;
// A finish size of exactly this keeps the start size, as the files use it.
constexpr float kSizeKeepStart = -1;

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255));
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, std::uint32_t seed)
    : config_(config),
      capacity_(static_cast<std::size_t>(std::max(config.maxParticles, 0))),
      seed_(seed),
      rng_(seed) {
    particles_.reserve(capacity_);
    if (config_.particleLifespan > 0) {
        rate_ = static_cast<double>(config_.maxParticles) / config_.particleLifespan;
    }
}

bool ParticleEmitter::active() const {
    return !stopped_ && (config_.duration < 0 || elapsed_ + kEmitSlack < config_.duration);
}

void ParticleEmitter::reset() {
    particles_.clear();
    rng_.seed(seed_);
    elapsed_ = 0;
    owed_ = 0;
    stopped_ = false;
}

void ParticleEmitter::update(double dtSeconds) {
    if (!(dtSeconds > 0)) return;
    const float dt = static_cast<float>(dtSeconds);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) continue;
        move(p, dt);
        refresh(p);
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(kept), particles_.end());
    emit(dtSeconds);
}

// Particle j of this step (j = 1, 2, ...) is born (j - owed) / rate seconds into it. When more
// are due than fit, the newest get the free slots; the rest are dropped, not saved for later.
void ParticleEmitter::emit(double dt) {
    const bool wasActive = active();
    const double window =
        config_.duration < 0 ? dt : std::clamp(config_.duration - elapsed_, 0.0, dt);
    elapsed_ += dt;
    if (!wasActive || rate_ <= 0) return;

    const double before = owed_;
    const double total = owed_ + rate_ * window;
    const double due = std::floor(total + kEmitSlack);
    owed_ = std::isfinite(total) ? std::clamp(total - due, 0.0, 1.0) : 0.0;
    const auto room = static_cast<double>(capacity_ - particles_.size());
    const auto count = static_cast<std::int64_t>(std::min(due, room));
    for (std::int64_t k = 0; k < count; ++k) {
        const double j = due - static_cast<double>(count - 1 - k);
        const double bornAt = (j - before) / rate_;
        spawn(static_cast<float>(std::max(0.0, dt - bornAt)));
    }
}

float ParticleEmitter::spread(float variance) {
    // Own mapping from 32 bits: standard distributions differ between library vendors.
    const double unit = static_cast<double>(rng_()) / 4294967296.0;  // [0, 1)
    return variance * static_cast<float>(unit * 2.0 - 1.0);
}

void ParticleEmitter::spawn(float ageAtStepEnd) {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.0f, c.particleLifespan + spread(c.particleLifespanVariance));
    if (c.emitterType == EmitterType::Gravity) {
        p.position = {spread(c.sourcePositionVarianceX), spread(c.sourcePositionVarianceY)};
        const float direction = radians(c.angle + spread(c.angleVariance));
        const float speed = c.speed + spread(c.speedVariance);
        p.velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
        p.radialAccel = c.radialAcceleration + spread(c.radialAccelVariance);
        p.tangentialAccel = c.tangentialAcceleration + spread(c.tangentialAccelVariance);
    } else {
        p.startAngle = radians(c.angle + spread(c.angleVariance));
        p.radiansPerSecond = radians(c.rotatePerSecond + spread(c.rotatePerSecondVariance));
        p.startRadius = c.maxRadius + spread(c.maxRadiusVariance);
        p.endRadius = c.minRadius + spread(c.minRadiusVariance);
    }
    p.startSize = std::max(0.0f, c.startParticleSize + spread(c.startParticleSizeVariance));
    p.endSize = c.finishParticleSize == kSizeKeepStart
                    ? p.startSize
                    : std::max(0.0f, c.finishParticleSize + spread(c.finishParticleSizeVariance));
    p.startRotation = c.rotationStart + spread(c.rotationStartVariance);
    p.endRotation = c.rotationEnd + spread(c.rotationEndVariance);
    auto colour = [this](const ParticleColor& base, const ParticleColor& var) {
        return ParticleColor{clamp01(base.r + spread(var.r)), clamp01(base.g + spread(var.g)),
                             clamp01(base.b + spread(var.b)), clamp01(base.a + spread(var.a))};
    };
    p.startColor = colour(c.startColor, c.startColorVariance);
    p.endColor = colour(c.finishColor, c.finishColorVariance);

    // Born and already gone within this step: never shown.
    if (ageAtStepEnd >= p.life) return;
    p.age = ageAtStepEnd;
    move(p, ageAtStepEnd);
    refresh(p);
    particles_.push_back(p);
}

// Expects p.age already advanced by dt.
void ParticleEmitter::move(Particle& p, float dt) const {
    if (config_.emitterType == EmitterType::Radius) {
        // The angle points from the particle to the centre, as the authoring tools preview it.
        const float angle = p.startAngle + p.radiansPerSecond * p.age;
        const float radius = lerp(p.startRadius, p.endRadius, p.age / p.life);
        p.position = {-std::cos(angle) * radius, -std::sin(angle) * radius};
        return;
    }
    Vec2 radial;
    const float distance = std::hypot(p.position.x, p.position.y);
    if (distance > 0) radial = p.position * (1.0f / distance);
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel +
                       Vec2{config_.gravityX, config_.gravityY};
    p.position = p.position + p.velocity * dt + accel * (0.5f * dt * dt);
    p.velocity = p.velocity + accel * dt;
}

void ParticleEmitter::refresh(Particle& p) {
    const float t = p.age / p.life;
    p.size = std::max(0.0f, lerp(p.startSize, p.endSize, t));
    p.rotation = lerp(p.startRotation, p.endRotation, t);
    p.color = {channel(lerp(p.startColor.r, p.endColor.r, t)),
               channel(lerp(p.startColor.g, p.endColor.g, t)),
               channel(lerp(p.startColor.b, p.endColor.b, t)),
               channel(lerp(p.startColor.a, p.endColor.a, t))};
}

}  // namespace engine
