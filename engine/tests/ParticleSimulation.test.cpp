#include "engine/scene/ParticleSimulation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using eng::Particle;
using eng::ParticleDescription;
using eng::ParticleSimulation;
using eng::Ticks;

constexpr Ticks kFrame = 1000; // 1/60 s

// Everything varies, so that the seed shows in every field.
ParticleDescription varied()
{
    ParticleDescription d;
    d.maxParticles = 120;
    d.emissionRate = 60;
    d.life = 1.2;
    d.lifeVariance = 0.3;
    d.angleVariance = 180;
    d.speed = 80;
    d.speedVariance = 30;
    d.gravityY = -40;
    d.positionVarianceX = 10;
    d.positionVarianceY = 6;
    d.startSizeVariance = 4;
    d.endSize = 4;
    d.endSizeVariance = 2;
    d.startColorVariance = {0.1f, 0.1f, 0.1f, 0.0f};
    d.endSpin = 180;
    return d;
}

// Long-lived particles, so that only emission changes the count.
ParticleDescription immortal(double rate, int cap = 10000)
{
    ParticleDescription d;
    d.emissionRate = rate;
    d.maxParticles = cap;
    d.life = 3600;
    return d;
}

void run(ParticleSimulation& sim, int frames, Ticks dt = kFrame, float x = 0, float y = 0)
{
    for (int i = 0; i < frames; ++i) sim.advance(dt, x, y);
}

TEST(ParticleSimulationTest, SameSeedSameParticlesOtherSeedOthers)
{
    ParticleSimulation a(varied(), 7);
    ParticleSimulation b(varied(), 7);
    ParticleSimulation c(varied(), 8);
    for (int frame = 0; frame < 150; ++frame) {
        // Uneven steps and a moving emitter: the whole call sequence is what must repeat.
        const Ticks dt = 500 + (frame % 3) * 750;
        const float x = static_cast<float>(frame);
        a.advance(dt, x, -x);
        b.advance(dt, x, -x);
        c.advance(dt, x, -x);
    }
    ASSERT_FALSE(a.particles().empty());
    ASSERT_FALSE(c.particles().empty());
    EXPECT_EQ(a.particles(), b.particles());
    EXPECT_NE(a.particles(), c.particles());
    const Particle& newestA = a.particles().back();
    const Particle& newestC = c.particles().back();
    EXPECT_NE(newestA.x, newestC.x);
    EXPECT_NE(newestA.vx, newestC.vx);
    EXPECT_NE(newestA.life, newestC.life);
}

TEST(ParticleSimulationTest, EmitsExactlyWhatTheRateOwes)
{
    struct Case {
        double rate;
        int frames;
        Ticks dt;
        std::size_t expected;
    };
    const Case cases[] = {
        {60, 60, 1000, 60},     // one per 1/60 s frame
        {60, 600, 1000, 600},   // no drift over ten seconds
        {30, 60, 1000, 30},
        {7.5, 60, 1000, 7},     // half a particle carried over...
        {7.5, 120, 1000, 15},   // ...and paid out later
        {0.001, 1, 60000 * 1000, 1},
        {60, 7, 60000, 420},    // big steps owe many at once
        {100, 6000, 7, 70},     // 42000 ticks in tiny steps
        {60, 3, 0, 0},          // zero steps do nothing
        {60, 3, -1000, 0},
        {0, 600, 1000, 0},
    };
    for (const Case& c : cases) {
        ParticleSimulation sim(immortal(c.rate), 1);
        run(sim, c.frames, c.dt);
        EXPECT_EQ(sim.particles().size(), c.expected) << c.rate << "/s, " << c.frames << " x " << c.dt;
    }
}

TEST(ParticleSimulationTest, LiveParticlesNeverExceedTheCap)
{
    ParticleSimulation capped(immortal(1000, 50), 1);
    for (int frame = 0; frame < 120; ++frame) {
        capped.advance(kFrame, 0, 0);
        ASSERT_LE(capped.particles().size(), 50u) << frame;
    }
    EXPECT_EQ(capped.particles().size(), 50u);

    // One huge step neither overflows nor overshoots.
    ParticleSimulation huge(immortal(100000, 10000), 1);
    huge.advance(INT64_MAX, 0, 0);
    EXPECT_EQ(huge.particles().size(), 10000u);

    // Dead particles make room again: the steady count is rate x life, held under the cap.
    ParticleDescription d = immortal(60, 40);
    d.life = 0.5;
    ParticleSimulation refill(d, 1);
    run(refill, 300);
    EXPECT_EQ(refill.particles().size(), 30u);
}

TEST(ParticleSimulationTest, EmitterStopsAfterItsDurationAndDiesWithItsLastParticle)
{
    ParticleDescription d;
    d.duration = 1.0;
    d.emissionRate = 10;
    d.life = 0.5;
    ParticleSimulation sim(d, 1);
    int stoppedEmitting = -1;
    int lastActive = -1;
    std::size_t peak = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        sim.advance(kFrame, 0, 0);
        peak = std::max(peak, sim.particles().size());
        if (stoppedEmitting < 0 && !sim.isEmitting()) stoppedEmitting = frame;
        if (sim.isActive()) lastActive = frame;
    }
    // Emission ends at 1 s (frame 60); the particle born then lives 30 frames more.
    EXPECT_EQ(stoppedEmitting, 60);
    EXPECT_EQ(lastActive, 89);
    EXPECT_EQ(peak, 5u);

    // A step that crosses the end emits only for its part before the end.
    ParticleDescription timed = immortal(60);
    timed.duration = 0.5;
    ParticleSimulation once(timed, 1);
    once.advance(60000, 0, 0);
    EXPECT_EQ(once.particles().size(), 30u);
    EXPECT_FALSE(once.isEmitting());

    // stopEmitting() ends a forever emitter; its particles run out their lives.
    ParticleDescription forever;
    forever.life = 0.1;
    forever.emissionRate = 60;
    ParticleSimulation stopped(forever, 1);
    run(stopped, 10);
    stopped.stopEmitting();
    EXPECT_FALSE(stopped.isEmitting());
    EXPECT_TRUE(stopped.isActive());
    const std::size_t before = stopped.particles().size();
    run(stopped, 1);
    EXPECT_LT(stopped.particles().size(), before);
    run(stopped, 4);
    EXPECT_TRUE(stopped.isActive()); // the last one, born on frame 10, is 5 frames old
    run(stopped, 1);
    EXPECT_FALSE(stopped.isActive());
}

TEST(ParticleSimulationTest, ParticlesStayPutWhenTheEmitterMoves)
{
    ParticleDescription d = immortal(60);
    d.speed = 50;
    d.angleVariance = 180;
    d.positionVarianceX = 5;
    d.positionVarianceY = 5;
    ParticleSimulation still(d, 3);
    ParticleSimulation moved(d, 3);
    run(still, 30);
    run(moved, 30);
    const std::vector<Particle> earlier = moved.particles();

    run(still, 10, kFrame, 0, 0);
    run(moved, 10, kFrame, 500, 300);
    ASSERT_EQ(still.particles().size(), 40u);
    ASSERT_EQ(moved.particles().size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        const Particle& p = moved.particles()[i];
        if (i < earlier.size()) {
            EXPECT_EQ(p, still.particles()[i]) << i;
            EXPECT_TRUE(p.x != earlier[i].x || p.y != earlier[i].y) << i; // they do move, on their own
        } else {
            // Newcomers start at the emitter's new place, plus at most one frame of motion.
            EXPECT_NEAR(p.x, 500.0f, 5.0f + 50.0f * 10 / 60) << i;
            EXPECT_NEAR(p.y, 300.0f, 5.0f + 50.0f * 10 / 60) << i;
        }
    }
}

TEST(ParticleSimulationTest, ParticlesFollowTheirAngleSpeedAndGravity)
{
    struct Case {
        float angle;
        float speed;
        float gravityX, gravityY;
        float x, y; // after one second
    };
    const Case cases[] = {
        {0, 60, 0, 0, 60, 0},
        {90, 60, 0, 0, 0, 60},   // y is up
        {180, 60, 0, 0, -60, 0},
        {-90, 60, 0, 0, 0, -60},
        {45, 100, 0, 0, 70.7107f, 70.7107f},
        {0, 0, 0, -40, 0, -20},  // x = g t^2 / 2, whatever the frame rate
        {90, 20, 10, -40, 5, 0},
    };
    for (const Case& c : cases) {
        ParticleDescription d = immortal(60, 1);
        d.angle = c.angle;
        d.speed = c.speed;
        d.gravityX = c.gravityX;
        d.gravityY = c.gravityY;
        ParticleSimulation sim(d, 1);
        sim.advance(kFrame, 10, 20); // spawns the one particle at the emitter
        run(sim, 60, kFrame, -999, -999);
        ASSERT_EQ(sim.particles().size(), 1u);
        const Particle& p = sim.particles().front();
        EXPECT_NEAR(p.x - 10, c.x, 1e-3f) << c.angle;
        EXPECT_NEAR(p.y - 20, c.y, 1e-3f) << c.angle;
    }
}

TEST(ParticleSimulationTest, SizeColourAndSpinReachTheirEndValuesOverALife)
{
    ParticleDescription d;
    d.maxParticles = 1;
    d.emissionRate = 60;
    d.life = 1.0;
    d.startSize = 10;
    d.endSize = 4;
    d.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    d.endColor = {0.0f, 0.5f, 0.3f, 0.0f};
    d.startSpin = 0;
    d.endSpin = 180;
    ParticleSimulation sim(d, 1);
    sim.advance(kFrame, 0, 0);
    run(sim, 30);
    ASSERT_EQ(sim.particles().size(), 1u);
    const Particle half = sim.particles().front();
    EXPECT_NEAR(half.size, 7.0f, 1e-4f);
    EXPECT_NEAR(half.rotation, 90.0f, 1e-3f);
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.g, 0.7f, 1e-4f);
    EXPECT_NEAR(half.b, 0.3f, 1e-4f);
    EXPECT_NEAR(half.a, 0.5f, 1e-4f);
    EXPECT_EQ(half.age, 30 * kFrame);
    EXPECT_EQ(half.life, eng::kTicksPerSecond);

    run(sim, 29);
    const Particle last = sim.particles().front();
    EXPECT_EQ(last.age, 59 * kFrame);
    EXPECT_NEAR(last.size, 4.0f + 6.0f / 60, 1e-3f);
    EXPECT_NEAR(last.a, 1.0f / 60, 1e-4f);
    // The next frame ends its life, and the cap of one lets its successor in.
    run(sim, 1);
    ASSERT_EQ(sim.particles().size(), 1u);
    EXPECT_EQ(sim.particles().front().age, 0);
}

} // namespace
