/*
 * Checks how many particles a system holds as its world is stepped: from bursts, from a steady
 * rate and from direct emission. MakeBurst gives most tests a one-second, non-looping system whose
 * only automatic source is one burst entry. A system ends when its duration is over and its last
 * particle has died, and only then does its stop action run.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"

namespace eng {
namespace {

ParticleSystem* MakeBurst(World& w, int count, int cycles, float interval) {
  auto* o = w.CreateObject("Sparks");
  auto* ps = o->AddComponent<ParticleSystem>();
  // Stopped while it is set up, so that Play starts with all the settings in place.
  ps->Stop();
  ps->looping = false;
  ps->duration = 1;
  ps->rateOverTime = 0;
  // Longer than the one-second duration, so no particle dies while the bursts are still being
  // counted.
  ps->startLifetime = ParticleRange(2, 3);
  ps->bursts = {ParticleBurst{0, count, cycles, interval}};
  ps->Play();
  return ps;
}

TEST(ParticleSystem, BurstsEmitTheirCountsAndParticlesDieAfterTheirLifetime) {
  struct Case { int count, cycles; float interval; int expected; };
  // Cycles repeat the count at the interval: 10 particles at 0, 0.1 and 0.2 s make 30. The latest
  // possible death is in the last case, born at 0.5 s and living 3 s, well before the 4.4 s
  // stepped in all.
  for (auto c : {Case{30, 1, 0.1f, 30}, Case{10, 3, 0.1f, 30}, Case{5, 2, 0.5f, 10}}) {
    World w;
    auto* ps = MakeBurst(w, c.count, c.cycles, c.interval);
    w.StepSeconds(0.9f);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.count << "x" << c.cycles;
    EXPECT_TRUE(ps->isPlaying());
    w.StepSeconds(3.5f);  // past every lifetime: nothing left, not looping, so it ends
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
  }
}

TEST(ParticleSystem, MaxParticlesCapsEmissionAndStopKeepsLiveParticles) {
  World w;
  auto* ps = MakeBurst(w, 50, 1, 0.01f);
  ps->maxParticles = 20;
  ps->Clear();
  ps->Emit(50);
  EXPECT_EQ(ps->particleCount(), 20);
  ps->Stop();
  w.Step();
  EXPECT_EQ(ps->particleCount(), 20);
  EXPECT_FALSE(ps->isEmitting());
}

TEST(ParticleSystem, RateOverTimeAndSameSeedGiveTheSameParticles) {
  auto run = [](uint64_t seed) {
    World w;
    w.random.Seed(seed);
    auto* o = w.CreateObject("Smoke");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startSpeed = ParticleRange(1, 4);
    ps->gravityModifier = 1;
    w.StepSeconds(1.0f);
    return std::make_pair(ps->particleCount(), ps->particles().back().position);
  };
  auto a = run(7), b = run(7);
  // 50 per second for one second, with slack for frame rounding. The positions below are compared
  // exactly, since equal seeds must give equal random draws.
  EXPECT_NEAR(a.first, 50, 2);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST(ParticleSystem, StopActionDestroyRemovesTheObjectOnceDone) {
  World w;
  auto* ps = MakeBurst(w, 3, 1, 0.1f);
  ps->stopAction = ParticleSystemStopAction::Destroy;
  ps->startLifetime = ParticleRange(0.2f);
  w.StepSeconds(1.5f);
  EXPECT_EQ(w.FindByName("Sparks"), nullptr);
}

}  // namespace
}  // namespace eng
