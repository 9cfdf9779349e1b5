// An emitter description as authored in particle tools: the property-list (.plist XML) file
// read into plain numbers. Loading checks what the emitter relies on and names the bad key.
#pragma once

#include <string>

namespace engine {

enum class EmitterType { Gravity = 0, Radius = 1 };

// How the particles' texture combines with what is below, from the two GL blend numbers.
enum class ParticleBlend { Alpha, Additive, Premultiplied };

// GL numbers as they appear in the files.
constexpr int kGlZero = 0;
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;

// dst ONE is additive; (ONE, ONE_MINUS_SRC_ALPHA) is premultiplied; anything else draws as alpha.
ParticleBlend blendFromGl(int source, int destination);

// Colour channels 0..1, as the files store them.
struct ParticleColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ParticleColor&) const = default;
};

// Every field defaults to 0 unless noted. Angles in degrees, times in seconds, lengths in
// points. A "variance" v means the value is drawn from [value - v, value + v] per particle.
struct ParticleConfig {
    int maxParticles = 0;  // required; also the emitter's capacity, 0..kMaxParticlesLimit
    float duration = -1;   // seconds of emission; negative emits forever
    EmitterType emitterType = EmitterType::Gravity;  // required

    float angle = 0, angleVariance = 0;  // launch direction (gravity) or start angle (radius)
    float speed = 0, speedVariance = 0;  // gravity mode launch speed

    // Gravity mode accelerations; radial and tangential are relative to the emitter origin.
    float gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;

    // Radius mode: the radius goes from maxRadius to minRadius over a particle's life.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees per second

    float particleLifespan = 0, particleLifespanVariance = 0;  // lifespan required, >= 0
    float startParticleSize = 0, startParticleSizeVariance = 0;
    float finishParticleSize = 0, finishParticleSizeVariance = 0;  // -1: keep the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;

    // Where the authoring tool placed the emitter; the owning node may use it as its position.
    // Particles spawn around the emitter origin within the variance.
    float sourcePositionX = 0, sourcePositionY = 0;
    float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;

    ParticleColor startColor, startColorVariance;
    ParticleColor finishColor, finishColorVariance;

    int blendFuncSource = kGlZero, blendFuncDestination = kGlZero;
    std::string textureFileName;  // required, non-empty; an asset name, not resolved here

    ParticleBlend blend() const { return blendFromGl(blendFuncSource, blendFuncDestination); }
};

// More than this many live particles is a broken file, not an effect.
constexpr int kMaxParticlesLimit = 10000;

// The ranges loading clamps every value to: what a screen can show, with room to spare. Lengths
// in points (a screen is at most a few thousand across), times in seconds, angles in degrees.
constexpr float kMaxParticleSize = 2048;     // start and finish sizes and their variances
constexpr float kMaxParticleLength = 4096;   // positions, radii and their variances
constexpr float kMaxParticleSpeed = 10000;   // speeds, points per second
constexpr float kMaxParticleAccel = 10000;   // gravity, radial, tangential, points per second²
constexpr float kMaxParticleAngle = 3600;    // angles and rotations, and degrees per second
constexpr float kMaxParticleLifespan = 60;   // a particle's life and its variance
constexpr float kMaxEmitterDuration = 3600;  // a negative duration (emit forever) stays -1

// Reads and checks a description file; throws AssetError naming the file (and the bad key).
ParticleConfig loadParticleConfig(const std::string& path);

// The same from text already in memory; nameForErrors goes into the AssetError.
ParticleConfig parseParticleConfig(const std::string& xmlText, const std::string& nameForErrors);

}  // namespace engine
