#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/characters/character_world.hpp"

namespace game::testing {
namespace {

const char* const kBalancedLimbs[] = {"Torso", "Head", "UpperLegFront", "LowerLegFront", "UpperLegBack", "LowerLegBack"};

class Ragdoll : public CharacterWorld {
 protected:
  void SetUp() override {
    CharacterWorld::SetUp();
    Ground();
  }
  // Spawned in the air and left to land; true once it stands.
  bool SpawnAndLand(eng::Vec2 feet = {0, 3}) {
    human = Spawn("Human", feet);
    if (!human) return false;
    pbc = human->GetComponent<PlayerBehaviourController>();
    cc = human->GetComponent<CharacterController>();
    for (int i = 0; i < 250 && !(pbc && pbc->ground); ++i) world.Step();
    return pbc && pbc->ground;
  }
  bool AllBalances(bool enabled) {
    for (auto& b : pbc->_balances)
      if (b && b->enabled() != enabled) return false;
    return !pbc->_balances.empty();
  }
  eng::Object* human = nullptr;
  PlayerBehaviourController* pbc = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(Ragdoll, HangsLimpInTheAirThenLandsAndStandsAtRestingAngles) {
  human = Spawn("Human", {0, 4});
  ASSERT_NE(human, nullptr);
  pbc = human->GetComponent<PlayerBehaviourController>();
  ASSERT_NE(pbc, nullptr);
  world.Step(5);
  EXPECT_FALSE(pbc->ground);
  EXPECT_TRUE(AllBalances(false)) << "airborne limbs must not balance";
  EXPECT_EQ(pbc->_balances.size(), std::size(kBalancedLimbs));

  for (int i = 0; i < 250 && !pbc->ground; ++i) world.Step();
  ASSERT_TRUE(pbc->ground) << "never landed";
  // Stand still to look at the pose alone.
  human->GetComponent<CharacterController>()->Idle();
  StepSeconds(1.0f);
  EXPECT_TRUE(pbc->ground);
  EXPECT_TRUE(AllBalances(true));
  for (const char* name : kBalancedLimbs) {
    eng::Rigidbody2D* rb = Limb(human, name);
    ASSERT_NE(rb, nullptr) << name;
    auto* balance = rb->gameObject().GetComponent<Balance>();
    ASSERT_NE(balance, nullptr) << name;
    EXPECT_NEAR(eng::mathf::DeltaAngle(rb->rotation(), balance->restingAngle), 0, 2.0f) << name;
  }
  EXPECT_GT(Limb(human, "Head")->position().y, Limb(human, "Torso")->position().y);
}

TEST_F(Ragdoll, WalksRightFromRestForTenSecondsWithoutFalling) {
  ASSERT_TRUE(SpawnAndLand({0, 0.02f}));  // put down standing, not moving
  ASSERT_EQ(cc->state, "walk");
  eng::Rigidbody2D* torso = cc->body.get();
  ASSERT_NE(torso, nullptr);
  EXPECT_EQ(torso->gameObject().name, "Torso");
  float startX = torso->position().x;
  int airborne = 0;
  float worstTilt = 0;
  for (int i = 0; i < 500; ++i) {
    world.Step();
    if (!pbc->ground) ++airborne;
    worstTilt = std::max(worstTilt, std::fabs(eng::mathf::DeltaAngle(torso->rotation(), 0)));
  }
  EXPECT_EQ(airborne, 0);
  EXPECT_LT(worstTilt, 10.0f);
  EXPECT_GT(torso->velocity().x, 0.2f);
  EXPECT_GT(torso->position().x - startX, 3.0f);
  EXPECT_GT(Limb(human, "Head")->position().y, torso->position().y);
  // Held limbs carry no spin of their own, or collapsing would fling them.
  for (const char* name : kBalancedLimbs) EXPECT_LT(std::fabs(Limb(human, name)->angularVelocity()), 200.0f) << name;
  for (auto* j : human->GetComponentsInChildren<eng::HingeJoint2D>()) EXPECT_FALSE(j->IsDestroyed());
  EXPECT_EQ(human->GetComponentsInChildren<eng::HingeJoint2D>().size(), 9u);
}

TEST_F(Ragdoll, ChangeBehaviourLeavesARagdollThatNeverStandsAgain) {
  ASSERT_TRUE(SpawnAndLand());
  int raised = 0;
  pbc->unActiveEvent.AddListener([&] { ++raised; });
  eng::Vec2 torsoPoint = cc->body->position();

  pbc->ChangeBehaviour();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(pbc->active);
  EXPECT_TRUE(AllBalances(false));
  // The drag hand picks again at the same point: a limb must answer, not the character itself.
  for (auto* c : eng::Physics2D::OverlapPointAll(torsoPoint, eng::LayerMask::All()))
    EXPECT_EQ(c->gameObject().GetComponent<PlayerBehaviourController>(), nullptr);
  EXPECT_NE(eng::Physics2D::OverlapPoint(torsoPoint, eng::World::Mask({"Entity"})), nullptr);

  StepSeconds(3.0f);
  EXPECT_TRUE(AllBalances(false)) << "ground contact must not revive a collapsed character";
  EXPECT_FALSE(pbc->active);
  EXPECT_EQ(cc->state, "idle");
  cc->Walk();
  world.Step();
  EXPECT_EQ(cc->state, "idle");

  size_t ignored = pbc->ignoreColliders.size();
  pbc->ChangeBehaviour();
  EXPECT_EQ(raised, 2);
  EXPECT_FALSE(pbc->active);
  EXPECT_TRUE(AllBalances(false));
  EXPECT_EQ(pbc->ignoreColliders.size(), ignored);
  // Standing, the torso's centre is 1.4 above the ground; lying, about 0.3.
  EXPECT_LT(Limb(human, "Torso")->position().y, 0.6f) << "a collapsed ragdoll ends up lying down";
  EXPECT_LT(Limb(human, "Head")->position().y, 0.6f);
}

TEST_F(Ragdoll, IdleCharacterStaysPutAndIgnoredBalanceKeepsItsState) {
  human = Spawn("Human", {0, 3});
  ASSERT_NE(human, nullptr);
  pbc = human->GetComponent<PlayerBehaviourController>();
  auto* head = Limb(human, "Head")->gameObject().GetComponent<Balance>();
  pbc->ignoreBalance.emplace_back(head);
  head->SetEnabled(true);
  world.Step(3);
  EXPECT_EQ(pbc->_balances.size(), std::size(kBalancedLimbs) - 1);
  EXPECT_TRUE(head->enabled()) << "an ignored balance keeps the state it was given";
  pbc->ChangeBehaviour();
  EXPECT_TRUE(head->enabled());
}

TEST_F(Ragdoll, SecondSkinSharesTheSkeleton) {
  eng::Object* other = Spawn("Human2", {0, 3});
  ASSERT_NE(other, nullptr);
  auto* p = other->GetComponent<PlayerBehaviourController>();
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 250 && !p->ground; ++i) world.Step();
  EXPECT_TRUE(p->ground);
  EXPECT_EQ(other->transform().GetChild(0)->gameObject().name, "Torso");
  size_t limbs = 0;
  for (auto* child : other->transform().children()) limbs += child->gameObject().GetComponent<eng::Rigidbody2D>() ? 1 : 0;
  EXPECT_EQ(limbs, 10u);
}

}  // namespace
}  // namespace game::testing
