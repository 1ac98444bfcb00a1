// The drag hand: carrying, frozen bodies, throwing and grabbing characters.
#include <cmath>

#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "engine/physics/joints2d.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

namespace RC = eng::RigidbodyConstraints2D;

TEST_F(SandboxScene, ABodyFollowsThePointer) {
  eng::Object* box = Spawn("Crate", {0, 0.5f});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  world.Step(20);
  Down({0, 0.5f});
  EXPECT_EQ(hand->_rig.get(), rb);
  DragTo({0, 0.5f}, {2, 4}, 20);
  // The joint pulls the body behind the pointer, so it gets time to catch up while the pointer
  // rests.
  world.Step(30);
  EXPECT_NEAR(rb->position().x, 2, 0.5f);
  EXPECT_NEAR(rb->position().y, 4, 0.6f);
  Up({2, 4});
  EXPECT_EQ(hand->_rig.get(), nullptr);
  EXPECT_EQ(box->GetComponent<eng::TargetJoint2D>(), nullptr) << "the drag joint goes with the release";
}

TEST_F(SandboxScene, AFrozenBodyIsCarriedWithoutTurningAndFrozenAgain) {
  eng::Object* box = Spawn("Crate", {0, 3});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  box->transform().SetRotation(20);
  rb->SetConstraints(RC::FreezeAll);
  world.Step();
  // Grab off-centre, so a free body would swing.
  Down({0.3f, 3.3f});
  EXPECT_TRUE(hand->freezed);
  // The position is let go for the carrying while the turn stays locked; the grab is off-centre,
  // so a missing lock would show as a change from 20 degrees.
  EXPECT_EQ(rb->constraints(), RC::FreezeRotation);
  DragTo({0.3f, 3.3f}, {3, 5}, 25);
  EXPECT_GT(rb->position().x, 1.5f);
  EXPECT_NEAR(rb->rotation(), 20, 0.5f);
  Up({3, 5});
  // The release puts back the full freeze found at the grab and clears the hand's flag.
  EXPECT_EQ(rb->constraints(), RC::FreezeAll);
  EXPECT_FALSE(hand->freezed);
}

TEST_F(SandboxScene, AnItemsOwnRotationLockOutlastsEveryDrag) {
  eng::Object* box = Spawn("Crate", {0, 3});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  rb->SetConstraints(RC::FreezeRotation);  // as a template that never turns would have it
  world.Step();
  // Two drags, because a release that put back the wrong lock would show in the state the second
  // one starts from.
  for (int drag = 0; drag < 2; ++drag) {
    eng::Vec2 at = rb->position();
    Down(at);
    DragTo(at, at + eng::Vec2{1, 0.5f}, 4);
    Up(at + eng::Vec2{1, 0.5f});
    EXPECT_EQ(rb->constraints(), RC::FreezeRotation) << "after drag " << drag + 1;
  }
}

TEST_F(SandboxScene, AFlingKeepsItsMomentum) {
  eng::Object* ball = Spawn("Ball", {-4, 2});
  auto* rb = ball->GetComponent<eng::Rigidbody2D>();
  world.Step();
  Down({-4, 2});
  DragTo({-4, 2}, {2, 5}, 8);
  eng::Vec2 before = rb->velocity();
  // Without real speed before the release the 80 percent check below would say nothing: 10 before,
  // for example, must leave more than 8.
  ASSERT_GT(before.x, 3) << "the joint pulls the ball along quickly";
  Up({2, 5});
  eng::Vec2 after = rb->velocity();
  EXPECT_GT(after.x, 0.8f * before.x) << "nothing is taken away at release";
  float x = rb->position().x;
  world.Step(10);
  EXPECT_GT(rb->position().x, x + 0.5f) << "the ball flies on";
}

TEST_F(SandboxScene, GrabbingAStandingCharacterCollapsesItAndPicksALimb) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  // A missing template skips the test rather than failing it.
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(30);
  auto* pbc = human->GetComponent<PlayerBehaviourController>();
  ASSERT_NE(pbc, nullptr);
  ASSERT_TRUE(pbc->active);
  // The torso is the reference limb or its sibling: grab at the character's body.
  auto* cc = human->GetComponent<CharacterController>();
  // Without a controller or its body, the first child's position serves instead.
  eng::Vec2 at = cc && cc->body ? cc->body->position() : human->transform().GetChild(0)->position().xy();
  // One press has to do both: make the character limp and take hold of a limb, which must be a
  // direct child of the character.
  Down(at);
  EXPECT_FALSE(pbc->active) << "the character went limp";
  ASSERT_NE(hand->_rig.get(), nullptr) << "a limb was picked in the same touch";
  EXPECT_EQ(hand->_rig->gameObject().parentObject(), human);
  Up(at);
}

TEST_F(SandboxScene, TouchingNothingHidesTheContextButtons) {
  Spawn("Crate", {0, 3});
  world.Step();
  Tap({0, 3});
  // The first tap has to bring the button up, or its absence after the second would prove nothing.
  EXPECT_TRUE(mode->FreezeButtonVisible());
  Tap({5, 5});
  EXPECT_FALSE(mode->FreezeButtonVisible());
  EXPECT_NE(mode->_privateRig.get(), nullptr) << "the last touched body is kept";
}

}  // namespace
}  // namespace game::testing
