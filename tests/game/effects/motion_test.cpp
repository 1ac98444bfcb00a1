/*
 * Poses objects in a small world, steps it by hand and reads back transforms, or the physics
 * ignore pairs, to check the movement components. A component does its work when the world is
 * stepped, so the order inside a test is pose, step, compare, with a tolerance for float error.
 * Looping and StopIgnore are called directly and show their effect without a step.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/effects/motion.hpp"

namespace {

class MotionTest : public ::testing::Test {
 protected:
  eng::World world;
};

TEST_F(MotionTest, LockPositionIgnoresTheParentsRotationButFollowsItsScale) {
  auto* parent = world.CreateObject("parent");
  auto* child = world.CreateObject("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  auto* lock = child->AddComponent<game::LockPosition>();
  parent->transform().SetPosition(eng::Vec2{10, 0});
  parent->transform().SetRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  world.Step();
  // The offset of 1 is doubled by the parent's scale but stays on the x axis: 10 + 1 * 2 = 12. If
  // the rotation counted too, the child would be at (10, 2).
  EXPECT_NEAR(child->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(child->transform().position().y, 0, 1e-4);
  // With the scale left out the bare offset remains: 10 + 1 = 11.
  lock->changeByScale = false;
  world.Step();
  EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
}

TEST_F(MotionTest, LockRotationRestoresTheAngleTakenWhenEnabled) {
  auto* o = world.CreateObject("o");
  o->transform().SetRotation(30);
  o->AddComponent<game::LockRotation>();
  // This turn comes before any step, so the 30 must be taken while the component is being added,
  // not when it first runs.
  o->transform().SetRotation(80);
  world.Step();
  EXPECT_NEAR(o->transform().rotation(), 30, 1e-4);
}

TEST_F(MotionTest, TargetRotationTurnsBackTheShortWay) {
  auto* o = world.CreateObject("o");
  o->transform().SetRotation(170);
  auto* t = o->AddComponent<game::TargetRotation>();
  world.Step();
  EXPECT_NEAR(t->targetRoation, 170, 1e-4);
  o->transform().SetRotation(-170);  // 20 degrees away across the 180 line
  world.Step();
  // -170 is the same direction as 190, so half the way back to 170 is 180. DeltaAngle makes 180
  // and -180 compare equal.
  EXPECT_NEAR(eng::mathf::DeltaAngle(o->transform().rotation(), 180), 0, 1e-3) << "half the way, the short way";
}

TEST_F(MotionTest, MoveToPointsGoesBackAndForth) {
  std::vector<eng::Ref<eng::Transform>> pts;
  for (float x : {0.0f, 1.0f, 2.0f}) {
    auto* p = world.CreateObject("p");
    p->transform().SetPosition(eng::Vec2{x, 0});
    pts.emplace_back(&p->transform());
  }
  auto* o = world.CreateObject("mover");
  auto* m = o->AddComponent<game::MoveToPoints>();
  m->points = pts;
  m->speed = 0.25f;
  std::vector<int> visits;
  for (int i = 0; i < 80; ++i) {
    world.Step();
    // A target is recorded only when it changes, so the steps spent on one leg count once.
    if (visits.empty() || visits.back() != m->_pointNow) visits.push_back(m->_pointNow);
  }
  ASSERT_GE(visits.size(), 5u);
  EXPECT_EQ(std::vector<int>(visits.begin(), visits.begin() + 5), (std::vector<int>{1, 2, 1, 0, 1}));
  EXPECT_LE(o->transform().position().x, 2.0f + 1e-4f);

  m->moving = game::MoveToPoints::MoveType::Looping;
  // With three points, 3 is one past the last index and has to wrap to 0.
  m->_pointNow = 3;
  m->Looping();
  EXPECT_EQ(m->_pointNow, 0);
}

TEST_F(MotionTest, IgnoreCollisionPairsEveryListedCollider) {
  auto* a = world.CreateObject("a");
  auto* ca = a->AddComponent<eng::BoxCollider2D>();
  auto* b = world.CreateObject("b");
  auto* cb = b->AddComponent<eng::BoxCollider2D>();
  auto* bc = world.CreateObject("bChild", &b->transform())->AddComponent<eng::CircleCollider2D>();
  auto* ig = a->AddComponent<game::IgnoreCollision>();
  ig->ignore = {b};
  world.Step();
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(ca, cb));
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(ca, bc));
  // The listed object's colliders are also paired with one another, not just with the owner's.
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(cb, bc));
  ig->StopIgnore(cb);
  EXPECT_FALSE(eng::Physics2D::GetIgnoreCollision(ca, cb));
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(ca, bc));
}

}  // namespace
