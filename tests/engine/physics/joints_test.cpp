/*
 * Steps hinge, fixed, target and wheel joints in a live world and compares the pose, angle,
 * reaction force or speed that results with a worked value. Each test builds its bodies with the
 * fixture's helpers, sets the joint up before the first step, then reads transforms and joint
 * state back. The tables of cases share one world, so each pass destroys its object immediately
 * before the next is built in the same place.
 */
#include "tests/engine/physics/physics_fixture.hpp"

#include <cmath>

namespace eng::test {

// A 2 x 0.2 bar hinged to the world at its left end, left to fall.
TEST_F(PhysicsTest, HingeLimitsHold) {
  struct Case {
    float min, max;
    bool useLimits, mirrored;
    float restBodyAngle;  // counter-clockwise, world
  } cases[] = {
      {0, 45, true, false, -45},
      {0, 20, true, false, -20},
      {0, 45, false, false, -90},
      {0, 45, true, true, 45},  // a mirrored bar swings the other way, with mirrored limits
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max << (c.useLimits ? " limited" : " free") << (c.mirrored ? " mirrored" : ""));
    Object* bar = Make("Bar", {0, 0});
    // The half turn puts local anchor (-1, 0) at world x = +1, so the bar hangs from its right end
    // and falls counter-clockwise.
    bar->transform().SetLocalYaw180(c.mirrored);
    auto* rb = bar->AddComponent<Rigidbody2D>();
    rb->angularDrag = 5;  // settle quickly
    bar->AddComponent<BoxCollider2D>()->size = {2, 0.2f};
    auto* hinge = bar->AddComponent<HingeJoint2D>();
    hinge->anchor = {-1, 0};
    hinge->useLimits = c.useLimits;
    hinge->limits = {c.min, c.max};
    // Largest swing over all 300 steps, so an overshoot past the limit is caught even if the bar
    // settles back later.
    float worst = 0;
    for (int i = 0; i < 300; ++i) {
      world.Step(1);
      worst = std::max(worst, std::fabs(rb->rotation()));
    }
    if (c.useLimits) {
      EXPECT_NEAR(rb->rotation(), c.restBodyAngle, 2.0f);
      EXPECT_LT(worst, c.max + 3.0f);
      // The joint angle reads +max either way round, while the body's rotation changes sign: -45
      // for the plain bar, +45 for the mirrored one.
      EXPECT_NEAR(hinge->jointAngle(), c.max, 2.0f);
    } else {
      EXPECT_GT(worst, 80.0f);  // without limits it swings right down
    }
    // The hinge point stays where it was made.
    Vec2 pivot = bar->transform().TransformPoint({-1, 0});
    EXPECT_NEAR(pivot.x, c.mirrored ? 1.0f : -1.0f, 0.02f);
    EXPECT_NEAR(pivot.y, 0, 0.02f);
    world.DestroyImmediate(bar);
  }
}

TEST_F(PhysicsTest, JointBreaksPastItsBreakForceOnly) {
  struct Case {
    float breakForce;
    bool breaks;
  } cases[] = {{5, true}, {9, true}, {11, false}, {50, false}};  // weight: 1 kg x 9.81
  for (auto& c : cases) {
    SCOPED_TRACE(c.breakForce);
    Object* weight = MakeBox("Weight", {0, 0}, {0.5f, 0.5f});
    auto* rec = weight->AddComponent<PhysRecorder>();
    auto* joint = weight->AddComponent<FixedJoint2D>();
    joint->breakForce = c.breakForce;
    world.Step(50);
    EXPECT_EQ(rec->jointBreaks, c.breaks ? 1 : 0);
    EXPECT_EQ(weight->GetComponent<FixedJoint2D>() == nullptr, c.breaks);
    EXPECT_EQ(weight->transform().position().y < -1.0f, c.breaks);
    // A broken joint has been removed from its object, so the pointer is read only where the joint
    // held.
    if (!c.breaks) {
      EXPECT_NEAR(joint->reactionForce().Length(), 9.81f, 0.3f);
    }
    world.DestroyImmediate(weight);
  }
}

TEST_F(PhysicsTest, HingeConnectsTwoBodiesAndGoesQuietWhenOneIsDestroyed) {
  Object* top = MakeBox("Top", {0, 0}, {0.5f, 0.5f}, true, RigidbodyType2D::Static);
  Object* limb = MakeBox("Limb", {0, -1}, {0.2f, 1});
  auto* hinge = limb->AddComponent<HingeJoint2D>();
  hinge->connectedBody = top->GetComponent<Rigidbody2D>();
  // The limb is 1 tall and centred at y = -1, so this anchor is its top end, at world y = -0.5.
  hinge->anchor = {0, 0.5f};
  world.Step(50);
  EXPECT_NEAR(limb->transform().position().y, -1, 0.05f);
  EXPECT_NEAR(hinge->connectedAnchor.y, -0.5f, 1e-3);  // auto-configured in the top's space
  world.Destroy(top);
  world.Step(30);
  EXPECT_LT(limb->transform().position().y, -2.0f);  // falls: not pinned to the world
}

TEST_F(PhysicsTest, TargetJointPullsTheAnchorToTheTarget) {
  Object* box = MakeBox("Box", {0, 0}, {1, 1});
  box->GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto* tj = box->AddComponent<TargetJoint2D>();
  EXPECT_EQ(tj->maxForce, 1000);
  EXPECT_EQ(tj->frequency, 5);
  EXPECT_EQ(tj->dampingRatio, 1);
  tj->autoConfigureTarget = false;
  tj->SetTarget({3, 2});
  world.Step(150);
  EXPECT_NEAR(box->transform().position().x, 3, 0.05f);
  EXPECT_NEAR(box->transform().position().y, 2, 0.05f);
  world.Destroy(tj);
  world.Step(1);
  EXPECT_EQ(box->GetComponent<TargetJoint2D>(), nullptr);
}

TEST_F(PhysicsTest, WheelJointDrivesTheWheel) {
  MakeGround();
  Object* chassis = MakeBox("Chassis", {0, 1.5f}, {2, 0.4f});
  // Keeps the chassis level, so the motor's torque turns the wheel and not the chassis.
  chassis->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  Object* wheel = Make("Wheel", {0, 0.5f});
  auto* wrb = wheel->AddComponent<Rigidbody2D>();
  wheel->AddComponent<CircleCollider2D>()->radius = 0.5f;
  wheel->GetComponent<CircleCollider2D>()->friction = 1;
  auto* wj = chassis->AddComponent<WheelJoint2D>();
  wj->connectedBody = wrb;
  // 1.5 - 1 = 0.5, the height of the wheel's centre.
  wj->anchor = {0, -1};
  wj->useMotor = true;
  wj->motor = {-360, 1000};
  world.Step(100);
  // At 360 degrees a second a wheel of radius 0.5 rolls about 3.1 units a second; 1 unit in 2
  // seconds leaves room for spinning up.
  EXPECT_GT(chassis->transform().position().x, 1.0f);  // clockwise wheel rolls right
  EXPECT_NEAR(wrb->angularVelocity(), -360, 40);
}

}  // namespace eng::test
