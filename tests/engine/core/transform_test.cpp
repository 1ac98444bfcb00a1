/*
 * Checks how poses combine through the hierarchy and how the world finds objects. World poses are
 * set and read back through parents that are turned, scaled or mirrored, and codeStamp is watched
 * to tell moves made by code from poses written by physics.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"

namespace eng {
namespace {

TEST(Transform, ChildFollowsParentPoseAndScale) {
  World w;
  Object* p = w.CreateObject("p");
  Object* c = w.CreateObject("c", &p->transform());
  c->transform().SetLocalPosition({1, 0, 0});
  p->transform().SetPosition(Vec3{2, 3, 0});
  p->transform().SetRotation(90);
  p->transform().SetLocalScale({2, 2, 1});
  // The child's local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and moved by (2,
  // 3), which gives (2, 5).
  Vec3 pos = c->transform().position();
  EXPECT_NEAR(pos.x, 2, 1e-5);
  EXPECT_NEAR(pos.y, 5, 1e-5);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);
}

TEST(Transform, Yaw180MirrorsChildrenAndRotationSense) {
  World w;
  Object* p = w.CreateObject("p");
  Object* c = w.CreateObject("c", &p->transform());
  c->transform().SetLocalPosition({1, 0, 0});
  p->transform().RotateYaw180();
  EXPECT_NEAR(c->transform().position().x, -1, 1e-5);
  EXPECT_TRUE(c->transform().yaw180());
  // Under a mirrored parent the local angle runs the other way, but a world angle that was set
  // must read back unchanged.
  c->transform().SetRotation(30);
  EXPECT_NEAR(c->transform().rotation(), 30, 1e-4);
}

TEST(Transform, SetParentKeepsWorldPose) {
  World w;
  Object* a = w.CreateObject("a");
  Object* b = w.CreateObject("b");
  a->transform().SetPosition(Vec3{5, 0, 0});
  a->transform().SetRotation(45);
  b->transform().SetPosition(Vec3{1, 1, 0});
  b->transform().SetParent(&a->transform());
  EXPECT_NEAR(b->transform().position().x, 1, 1e-4);
  EXPECT_NEAR(b->transform().position().y, 1, 1e-4);
  EXPECT_NEAR(b->transform().rotation(), 0, 1e-3);
  uint64_t before = b->transform().codeStamp();
  a->transform().Translate({1, 0, 0});
  EXPECT_GT(b->transform().codeStamp(), before);  // a moving parent is a code move for the child
}

TEST(Transform, PhysicsWritebackBumpsNoStamp) {
  World w;
  Object* a = w.CreateObject("a");
  uint64_t s = a->transform().codeStamp();
  a->transform().SetWorldPoseFromPhysics({3, 4}, 30);
  // If the writeback counted as a code move, a simulated pose would look like one that has to be
  // pushed into the body again.
  EXPECT_EQ(a->transform().codeStamp(), s);
  EXPECT_NEAR(a->transform().rotation(), 30, 1e-4);
  EXPECT_NEAR(a->transform().position().y, 4, 1e-5);
}

TEST(World, FindFirstIsOldestFirst) {
  World w;
  struct Tag : Behaviour {
    const TypeInfo& Type() const override { return Behaviour::StaticType(); }
  };
  Object* older = w.CreateObject("older");
  Object* newer = w.CreateObject("newer");
  // Components are added in the reverse order of the objects, so the result shows that the
  // object's age decides.
  newer->AddComponent<Tag>();
  older->AddComponent<Tag>();
  EXPECT_EQ(&w.FindFirst<Tag>()->gameObject(), older);
  EXPECT_EQ(w.FindAll<Tag>().size(), 2u);
  EXPECT_EQ(w.FindByPath("older"), older);
}

}  // namespace
}  // namespace eng
