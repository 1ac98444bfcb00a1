#include <cmath>
#include <vector>

#include "engine/render/particles.hpp"
#include "physics_fixture.hpp"

namespace eng::test {
namespace {

// Hears the hits of the particle system beside it.
class HitRecorder : public Behaviour, public IParticleCollisionListener {
  RB_COMPONENT(HitRecorder, Behaviour)
 public:
  static void Describe(TypeInfo&) {}
  std::vector<ParticleCollisionEvent> hits;
  void OnParticleCollision(ParticleSystem&, const std::vector<ParticleCollisionEvent>& events) override {
    hits.insert(hits.end(), events.begin(), events.end());
  }
};
RB_TYPE(HitRecorder)

class ParticleCollisionTest : public PhysicsTest {
 protected:
  // A spray straight down from (0, 3) onto the ground at y = 0.
  ParticleSystem* Spray(int count, ParticleCollisionMode mode, float x = 0) {
    Object* o = Make("Spray", {x, 3});
    o->transform().SetRotation(180);  // up is down
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Stop();
    ps->Clear();
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->angle = 0;
    ps->startSpeed = ParticleRange(10);
    ps->startLifetime = ParticleRange(5);
    ps->gravityModifier = 1;
    ps->collision = true;
    ps->collisionMode = mode;
    ps->bounce = 1;
    ps->Emit(count);
    recorder = o->AddComponent<HitRecorder>();
    return ps;
  }
  HitRecorder* recorder = nullptr;
};

TEST_F(ParticleCollisionTest, EachModeStopsBouncesOrRemovesTheParticleAndTellsTheListener) {
  struct Case { ParticleCollisionMode mode; int left; };
  MakeGround();
  std::vector<std::pair<ParticleSystem*, HitRecorder*>> sprays;
  const Case cases[] = {{ParticleCollisionMode::Stop, 5}, {ParticleCollisionMode::Bounce, 5}, {ParticleCollisionMode::Die, 0}};
  for (int i = 0; i < 3; ++i) {
    ParticleSystem* ps = Spray(5, cases[i].mode, 10.0f * i);
    sprays.emplace_back(ps, recorder);
  }
  world.Step(20);  // 0.4 s: the ground is under 0.3 s away
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    auto [ps, recorder] = sprays[i];
    ASSERT_EQ(ps->particleCount(), c.left);
    ASSERT_EQ(recorder->hits.size(), 5u) << "one hit each, never a second one through the floor";
    EXPECT_EQ(recorder->hits[0].other->name, "Ground");
    EXPECT_NEAR(recorder->hits[0].intersection.y, 0, 1e-3f);
    EXPECT_NEAR(recorder->hits[0].normal.y, 1, 1e-3f);
    EXPECT_LT(recorder->hits[0].velocity.y, 0);
    for (const Particle& p : ps->particles()) {
      EXPECT_GE(p.position.y, 0) << "nothing falls through";
      if (c.mode == ParticleCollisionMode::Stop) {
        EXPECT_TRUE(p.stopped);
      } else {
        EXPECT_GT(p.position.y, 0.3f) << "sent back up";
      }
    }
  }
}

// Fewer checks a frame than particles: those whose turn is late are tested
// over the whole way they went, so a thin floor still holds every one.
TEST_F(ParticleCollisionTest, ABudgetSmallerThanTheBurstStillCatchesEveryParticle) {
  MakeBox("Floor", {0, -0.05f}, {100, 0.1f}, false);
  ParticleSystem* ps = Spray(200, ParticleCollisionMode::Stop);
  ps->maxCollisionChecks = 16;
  for (int i = 0; i < 30; ++i) world.Frame(0.1f);  // long frames: each one a long way down
  EXPECT_EQ(recorder->hits.size(), 200u);
  for (const Particle& p : ps->particles()) EXPECT_GE(p.position.y, 0);
}

TEST_F(ParticleCollisionTest, TriggersOtherLayersAndTheEmittersOwnColliderLetParticlesThrough) {
  MakeGround();
  Object* trigger = MakeBox("Zone", {0, 1.5f}, {4, 0.5f}, false);
  trigger->GetComponent<BoxCollider2D>()->isTrigger = true;
  MakeBox("Emitter", {0, 3}, {1, 1}, false);  // the spray starts inside it
  ParticleSystem* ps = Spray(3, ParticleCollisionMode::Die);
  world.Step(20);
  EXPECT_EQ(ps->particleCount(), 0);
  ASSERT_EQ(recorder->hits.size(), 3u);
  for (auto& h : recorder->hits) EXPECT_EQ(h.other->name, "Ground");

  ParticleSystem* masked = Spray(3, ParticleCollisionMode::Die);
  masked->collidesWith = LayerMask{1u << 5};
  recorder->hits.clear();
  world.Step(20);
  EXPECT_EQ(masked->particleCount(), 3);
  EXPECT_TRUE(recorder->hits.empty());
}

}  // namespace
}  // namespace eng::test
