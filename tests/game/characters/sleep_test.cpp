/*
 * Checks that a still, balanced character lets all its bodies sleep, that a push wakes it and it
 * stands again, and that a walking one stays awake. The fixture tests share the ground from SetUp
 * and count awake bodies after stepping. The determinism test builds its own world twice, with the
 * same seed and steps, and compares the dumps as text.
 */
#include <gtest/gtest.h>

#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "app/runner/state_dump.hpp"
#include "tests/game/characters/character_world.hpp"

namespace game::testing {
namespace {

class Sleep : public CharacterWorld {
 protected:
  void SetUp() override {
    CharacterWorld::SetUp();
    Ground();
  }
  // A standing character that does not walk.
  eng::Object* IdleHuman(eng::Vec2 feet) {
    eng::Object* h = Spawn("Human", feet);
    if (h) h->GetComponent<CharacterController>()->Idle();
    return h;
  }
  // Counts bodies throughout the hierarchy, so 0 means the entire ragdoll sleeps and not just the
  // torso.
  int AwakeLimbs(eng::Object* h) {
    int n = 0;
    for (auto* rb : h->GetComponentsInChildren<eng::Rigidbody2D>()) n += rb->IsAwake() ? 1 : 0;
    return n;
  }
};

TEST_F(Sleep, StillCharacterFallsAsleepStandingAndWakesUprightWhenPushed) {
  eng::Object* h = IdleHuman({0, 0.05f});
  ASSERT_NE(h, nullptr);
  StepSeconds(3);
  EXPECT_EQ(AwakeLimbs(h), 0) << "a balanced, still character sleeps";
  auto* pbc = h->GetComponent<PlayerBehaviourController>();
  EXPECT_TRUE(pbc->ground);
  eng::Rigidbody2D* torso = Limb(h, "Torso");
  EXPECT_NEAR(torso->rotation(), 0, 1);

  torso->AddForce({0.3f, 0}, eng::ForceMode2D::Impulse);  // a push wakes it
  world.Step();
  EXPECT_GT(AwakeLimbs(h), 0);
  StepSeconds(3);
  EXPECT_TRUE(pbc->ground);
  for (const char* limb : {"Torso", "Head", "UpperLegFront", "LowerLegBack"})
    EXPECT_NEAR(Limb(h, limb)->rotation(), 0, 2) << limb << ": balance stood it up again";
}

TEST_F(Sleep, WalkingCharacterNeverSleeps) {
  eng::Object* h = Spawn("Human", {0, 0.05f});
  ASSERT_NE(h, nullptr);
  StepSeconds(3);
  // Compared with the full body count, so one sleeping limb is enough to fail.
  EXPECT_EQ(AwakeLimbs(h), static_cast<int>(h->GetComponentsInChildren<eng::Rigidbody2D>().size()));
  EXPECT_GT(Limb(h, "Torso")->position().x, 0.5f);
}

// Same start, same steps: the same dump, through falling asleep, a shove and waking.
TEST(SleepDeterminism, SameRunGivesTheSameDumpBeforeAndAfterSleeping) {
  auto run = [] {
    eng::Log::Clear();  // the log is the process's: each run dumps only its own lines
    eng::World w;
    w.random.Seed(3);
    eng::PhysicsSystem::Install(w);
    eng::Object* g = w.CreateObject("Ground");
    g->transform().SetPosition(eng::Vec2{0, -0.5f});
    g->AddComponent<eng::BoxCollider2D>()->size = {40, 1};
    auto t = eng::Template::Find("Human");
    std::vector<eng::Object*> people;
    // They start at x = -3, 0 and 3. The first keeps walking and the other two are set idle, so
    // the dumps cover both.
    for (int i = 0; i < 3; ++i) people.push_back(eng::Instantiate(*t, nullptr, eng::Vec2{-3.0f + 3 * i, 0.05f}));
    people[1]->GetComponent<CharacterController>()->Idle();
    people[2]->GetComponent<CharacterController>()->Idle();
    std::vector<std::string> dumps;
    w.Step(150);
    dumps.push_back(eng::DumpState(w).dump());
    // The impulse hits one of the idle people after 150 steps, so the second dump covers the
    // reaction to a shove.
    people[2]->transform().Find("Torso")->gameObject().GetComponent<eng::Rigidbody2D>()->AddForce(
        {-3, 0}, eng::ForceMode2D::Impulse);
    w.Step(150);
    dumps.push_back(eng::DumpState(w).dump());
    return dumps;
  };
  auto a = run(), b = run();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
}

}  // namespace
}  // namespace game::testing
