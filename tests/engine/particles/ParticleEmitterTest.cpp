// The particle simulation: motion against the kinematics, emission counts and duration, the
// capacity limit, interpolation over life and determinism per seed.
#include "engine/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace engine {
namespace {

// Advances emitters by chosen time steps and compares their particles with positions, sizes and
// counts worked out by hand. The configs come from steadyGravity, where nothing varies and each
// value can be predicted, or from noisy, where seeds can be told apart. Particles are born at
// maxParticles / particleLifespan per second, the first one a full interval after the start, so
// ages run behind the emitter's clock. Tests read the first particle through front(), which holds
// while it is still alive.
constexpr double kFrame = 1.0 / 60;

// One particle every 0.1 s, each living 1 s, no randomness anywhere.
ParticleConfig steadyGravity() {
    ParticleConfig c;
    c.maxParticles = 10;
    c.particleLifespan = 1;
    c.emitterType = EmitterType::Gravity;
    c.angle = 30;
    c.speed = 100;
    c.gravityX = 12;
    c.gravityY = -50;
    c.textureFileName = "dot.png";
    return c;
}

// Everything random, to tell seeds apart.
ParticleConfig noisy() {
    // With a lifespan of 1 and a variance of 0.5 no particle lives longer than 1.5 s, which the
    // waiting time in the stop and reset test relies on.
    ParticleConfig c = steadyGravity();
    c.maxParticles = 200;
    c.particleLifespanVariance = 0.5f;
    c.angleVariance = 180;
    c.speedVariance = 40;
    c.radialAcceleration = -20;
    c.radialAccelVariance = 10;
    c.tangentialAccelVariance = 30;
    c.sourcePositionVarianceX = 5;
    c.sourcePositionVarianceY = 5;
    c.startParticleSize = 10;
    c.startParticleSizeVariance = 4;
    c.rotationEndVariance = 90;
    c.startColor = {0.5f, 0.5f, 0.5f, 1};
    c.startColorVariance = {0.5f, 0.5f, 0.5f, 0};
    return c;
}

void run(ParticleEmitter& e, double seconds, double step = kFrame) {
    // Rounding absorbs division error that could otherwise lose the last step. It also means the
    // time run is a whole number of steps: 0.03 s at 1/60 runs two, about 0.033 s.
    const long steps = std::lround(seconds / step);
    for (long i = 0; i < steps; ++i) e.update(step);
}

// Compares exactly, without a tolerance, and in order, because equal seeds and steps must give
// identical results and not merely close ones.
bool sameParticles(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].position == b[i].position) || a[i].size != b[i].size ||
            a[i].rotation != b[i].rotation || !(a[i].color == b[i].color) || a[i].age != b[i].age ||
            a[i].life != b[i].life) {
            return false;
        }
    }
    return true;
}

TEST(ParticleEmitter, GravityParticleFollowsTheKinematics) {
    // The frame rate must not matter: constant acceleration is integrated exactly.
    for (double step : {kFrame, 1.0 / 30, 0.037}) {
        SCOPED_TRACE(step);
        ParticleConfig c = steadyGravity();
        ParticleEmitter e(c, 7);
        const float direction = 30 * std::numbers::pi_v<float> / 180;
        const Vec2 v0{100 * std::cos(direction), 100 * std::sin(direction)};
        double t = 0;
        bool seen = false;
        // The first particle is born at 0.1 s and dies at 1.1 s. Stopping here keeps it at the
        // front for every step size.
        while (t < 1.05) {
            e.update(step);
            t += step;
            if (e.particles().empty()) continue;
            seen = true;
            const Particle& first = e.particles().front();
            // A birth may fall inside a step, and the particle then moves only for the rest of it.
            // With steps of 0.037 the third update ends at 0.111 s, so its age is 0.011.
            const double age = t - 0.1;  // the first particle is due after 1 / rate
            ASSERT_NEAR(first.age, age, 1e-4);
            EXPECT_NEAR(first.position.x, v0.x * age + 0.5 * 12 * age * age, 1e-3);
            EXPECT_NEAR(first.position.y, v0.y * age - 0.5 * 50 * age * age, 1e-3);
        }
        // Without this the test would pass even if no particle were ever born.
        EXPECT_TRUE(seen);
    }
}

TEST(ParticleEmitter, RadialAndTangentialAccelerationActFromTheOrigin) {
    ParticleConfig c = steadyGravity();
    c.angle = 0;
    c.gravityX = c.gravityY = 0;
    // The config is changed again after each construction, so every emitter has to keep its own
    // copy.
    ParticleEmitter plain(c, 1);
    c.radialAcceleration = 200;
    ParticleEmitter outward(c, 1);
    c.radialAcceleration = 0;
    c.tangentialAcceleration = 200;
    ParticleEmitter turning(c, 1);
    // After 0.6 s the first particle is 0.5 s old and, without acceleration, 50 units out. An
    // acceleration of 200 adds roughly 25 more, so the margins of 5 below are wide.
    for (ParticleEmitter* e : {&plain, &outward, &turning}) run(*e, 0.6);

    const Particle& p = plain.particles().front();
    EXPECT_NEAR(p.position.x, 100 * p.age, 1e-3);
    EXPECT_NEAR(p.position.y, 0, 1e-6);
    // Pushed away from the origin along its own line.
    EXPECT_GT(outward.particles().front().position.x, p.position.x + 5);
    EXPECT_NEAR(outward.particles().front().position.y, 0, 1e-6);
    // Bent anticlockwise, y up.
    EXPECT_GT(turning.particles().front().position.y, 5);
}

TEST(ParticleEmitter, RadiusParticleSpiralsFromMaxToMinRadius) {
    ParticleConfig c;
    c.maxParticles = 4;
    c.particleLifespan = 2;  // one particle every 0.5 s
    c.emitterType = EmitterType::Radius;
    c.angle = 0;
    c.maxRadius = 100;
    c.minRadius = 20;
    c.rotatePerSecond = 90;
    c.textureFileName = "dot.png";
    ParticleEmitter e(c, 3);
    run(e, 1.5);
    const Particle& first = e.particles().front();
    ASSERT_NEAR(first.age, 1.0, 1e-4);
    const float angle = 90 * std::numbers::pi_v<float> / 180;
    // The first particle is 1 s into a life of 2 s, so the radius is halfway from 100 to 20, which
    // is 60. It has turned 90 degrees and sits near (0, -60).
    const float radius = 100 + (20 - 100) * 0.5f;
    // The angle points from the particle to the centre.
    EXPECT_NEAR(first.position.x, -std::cos(angle) * radius, 1e-3);
    EXPECT_NEAR(first.position.y, -std::sin(angle) * radius, 1e-3);
}

TEST(ParticleEmitter, EmitsAtMaxParticlesOverLifespan) {
    struct Case {
        double step;
        double seconds;
        std::size_t expected;
    };
    // 100 particles living 4 s: 25 per second.
    const Case cases[] = {{kFrame, 1.0, 25}, {kFrame, 2.0, 50}, {1.0 / 30, 1.0, 25},
                          {0.25, 3.0, 75},   {kFrame, 0.03, 0}, {2.0, 2.0, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " x " + std::to_string(c.seconds));
        ParticleConfig config = steadyGravity();
        config.maxParticles = 100;
        config.particleLifespan = 4;
        ParticleEmitter e(config, 1);
        EXPECT_DOUBLE_EQ(e.emissionRate(), 25);
        run(e, c.seconds, c.step);
        EXPECT_EQ(e.particles().size(), c.expected);
    }
}

TEST(ParticleEmitter, DurationEndsEmissionAndDoneWhenTheLastDies) {
    ParticleConfig c = steadyGravity();
    c.maxParticles = 100;
    c.particleLifespan = 1;  // 100 per second
    c.duration = 0.5f;
    ParticleEmitter e(c, 1);
    std::size_t most = 0;
    for (int frame = 1; frame < 30; ++frame) {
        EXPECT_TRUE(e.active());
        e.update(kFrame);
        most = std::max(most, e.particles().size());
    }
    // After 29 frames 0.483 s have passed, so 48 of the births, one every 0.01 s, have come due.
    EXPECT_EQ(most, 48u);
    e.update(kFrame);  // reaches 0.5 s
    EXPECT_FALSE(e.active());
    // The fiftieth birth falls exactly on the end of the duration and still counts.
    EXPECT_EQ(e.particles().size(), 50u);
    // This brings the clock to 1.0 s, just before the particle born at 0.01 s dies at 1.01 s.
    run(e, 0.5);
    EXPECT_EQ(e.particles().size(), 50u);  // none born since, none old enough to die
    double t = 1.0;
    // The last was born at 0.5 s and lives to 1.5 s.
    for (; t < 1.48; t += kFrame) {
        e.update(kFrame);
        EXPECT_FALSE(e.done());
        EXPECT_FALSE(e.particles().empty());
    }
    run(e, 0.05);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_TRUE(e.done());
}

TEST(ParticleEmitter, StopLetsParticlesPlayOutAndResetStartsOver) {
    ParticleEmitter e(noisy(), 11);
    run(e, 0.5);
    // A copy, because the emitter goes on changing its own list.
    const std::vector<Particle> early = e.particles();
    ASSERT_FALSE(early.empty());
    e.stop();
    EXPECT_FALSE(e.active());
    EXPECT_FALSE(e.done());
    const std::size_t before = e.particles().size();
    e.update(kFrame);
    EXPECT_LE(e.particles().size(), before);
    run(e, 2);  // longer than any life
    EXPECT_TRUE(e.done());

    e.reset();
    EXPECT_TRUE(e.active());
    EXPECT_TRUE(e.particles().empty());
    run(e, 0.5);
    // An exact match needs reset to restart the random sequence from the seed as well as clear the
    // particles and the clock.
    EXPECT_TRUE(sameParticles(e.particles(), early));
}

TEST(ParticleEmitter, SameSeedSameParticlesOtherSeedOthers) {
    ParticleEmitter a(noisy(), 42), b(noisy(), 42), other(noisy(), 43);
    for (int frame = 0; frame < 120; ++frame) {
        // Mixed step lengths check that determinism does not depend on an even frame rate. All
        // emitters get the same steps, since only equal histories have to match.
        const double step = frame % 3 == 0 ? 1.0 / 30 : kFrame;
        for (ParticleEmitter* e : {&a, &b, &other}) e->update(step);
        ASSERT_TRUE(sameParticles(a.particles(), b.particles())) << "frame " << frame;
    }
    ASSERT_FALSE(a.particles().empty());
    EXPECT_FALSE(sameParticles(a.particles(), other.particles()));
}

TEST(ParticleEmitter, NeverExceedsMaxParticlesNorAllocates) {
    ParticleConfig c = noisy();
    c.maxParticles = 50;
    c.particleLifespan = 1;
    c.particleLifespanVariance = 0.9f;  // long-lived ones crowd out the schedule
    ParticleEmitter e(c, 5);
    // A reference to the emitter's own list, so the size, address and capacity read later are the
    // live ones.
    const std::vector<Particle>& particles = e.particles();
    const Particle* storage = particles.data();
    const std::size_t capacity = particles.capacity();
    EXPECT_GE(capacity, 50u);
    std::size_t most = 0;
    // The long steps outlast whole lives, up to 1.9 s here. Particles that are born and die within
    // one step must not be left in the list, which the age check proves.
    for (double step : {kFrame, 0.5, kFrame, 5.0, 1.0 / 30, 100.0}) {
        for (int i = 0; i < 90; ++i) {
            e.update(step);
            ASSERT_LE(particles.size(), 50u);
            for (const Particle& p : particles) ASSERT_LT(p.age, p.life);
            most = std::max(most, particles.size());
        }
    }
    EXPECT_EQ(most, 50u);
    // An unchanged address and capacity show that the list never grew into new memory.
    EXPECT_EQ(particles.data(), storage);
    EXPECT_EQ(particles.capacity(), capacity);
}

TEST(ParticleEmitter, SizeColourAndRotationFollowLife) {
    ParticleConfig c = steadyGravity();
    c.maxParticles = 4;
    c.particleLifespan = 4;  // one per second
    c.startParticleSize = 10;
    c.finishParticleSize = 30;
    c.rotationStart = 0;
    c.rotationEnd = 90;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    ParticleEmitter e(c, 1);
    run(e, 2);  // the first is a quarter through its life
    const Particle& p = e.particles().front();
    ASSERT_NEAR(p.age, 1.0, 1e-4);
    EXPECT_NEAR(p.size, 15, 1e-3);
    EXPECT_NEAR(p.rotation, 22.5, 1e-3);
    // A quarter of the way, red and alpha are 0.75 * 255 = 191.25 and blue is 63.75, so the
    // channels are rounded to 191 and 64, not cut.
    EXPECT_EQ(p.color, (Color4{191, 0, 64, 191}));

    c.finishParticleSize = -1;  // keeps the start size
    ParticleEmitter keep(c, 1);
    run(keep, 2);
    EXPECT_FLOAT_EQ(keep.particles().front().size, 10);
}

TEST(ParticleEmitter, VariedValuesStayInRange) {
    ParticleConfig c = noisy();
    c.startParticleSize = 1;
    // Sizes are drawn from -4 to 6, and the negative ones have to be raised to zero.
    c.startParticleSizeVariance = 5;  // would go negative
    c.finishParticleSize = 0;
    c.startColorVariance = {2, 2, 2, 2};
    ParticleEmitter e(c, 9);
    for (int i = 0; i < 120; ++i) {
        e.update(kFrame);
        for (const Particle& p : e.particles()) {
            ASSERT_GE(p.size, 0);
            ASSERT_LT(p.age, p.life);
            ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
        }
    }
}

TEST(ParticleEmitter, DegenerateInputsEmitNothing) {
    ParticleConfig zeroLife = steadyGravity();
    // The emission rate divides by the lifespan, so zero needs a case of its own.
    zeroLife.particleLifespan = 0;
    ParticleConfig zeroCount = steadyGravity();
    zeroCount.maxParticles = 0;
    ParticleConfig zeroDuration = steadyGravity();
    zeroDuration.duration = 0;
    for (const ParticleConfig& c : {zeroLife, zeroCount, zeroDuration}) {
        ParticleEmitter e(c, 1);
        run(e, 1);
        EXPECT_TRUE(e.particles().empty());
    }
    ParticleEmitter idle(zeroDuration, 1);
    // With a zero duration the emitter is finished as soon as it is built, before any update.
    EXPECT_FALSE(idle.active());
    EXPECT_TRUE(idle.done());

    // Steps that are not positive change nothing.
    ParticleEmitter e(steadyGravity(), 1);
    run(e, 0.5);
    const std::vector<Particle> before = e.particles();
    // NaN fails every ordered comparison, so a guard that only rejects step <= 0 would let it
    // through and spoil all ages and positions.
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) e.update(step);
    EXPECT_TRUE(sameParticles(e.particles(), before));
    EXPECT_TRUE(e.active());
}

}  // namespace
}  // namespace engine
