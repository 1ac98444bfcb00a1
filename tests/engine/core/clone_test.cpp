/*
 * Checks how World::Instantiate copies a tree of objects and how events call their listeners.
 * Linker carries single references, a list of them and an event, all made known through Describe,
 * so the copy can be compared with its source reference by reference. References into the copied
 * tree must land on the copies, while those to outside objects stay as they were.
 */
#include <gtest/gtest.h>

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

class Linker : public Behaviour {
  RB_COMPONENT(Linker, Behaviour)
 public:
  Ref<Object> other;
  Ref<Linker> peer;
  float speed = 2;
  std::vector<Ref<Transform>> points;
  VoidEvent fired;
  int hits = 0;
  void Hit() { ++hits; }
  static void Describe(TypeInfo& t) {
    t.field("other", &Linker::other);
    t.field("peer", &Linker::peer);
    t.field("speed", &Linker::speed);
    t.field("points", &Linker::points);
    t.field("fired", &Linker::fired);
    t.method("Hit", &Linker::Hit);
  }
};
RB_TYPE(Linker)
const bool kLinkerRegistered = (eng::RegisterTypes<Linker>(), true);

TEST(Clone, InternalReferencesPointIntoTheCopy) {
  World w;
  Object* outside = w.CreateObject("outside");
  Object* root = w.CreateObject("root");
  Object* child = w.CreateObject("child", &root->transform());
  auto* a = root->AddComponent<Linker>();
  auto* b = child->AddComponent<Linker>();
  a->other = child;
  a->peer = b;
  a->speed = 7;
  a->points = {Ref<Transform>(&child->transform()), Ref<Transform>(&outside->transform())};
  // Target, component name and method name are plain data here, so the copied event can be aimed
  // at the copied child. Invoking it raises hits there to 1 and leaves b at 0.
  a->fired.persistent.push_back({Ref<Object>(child), "Linker", "Hit", {}});
  b->other = outside;

  Object* copy = w.Instantiate(*root);
  auto* ca = copy->GetComponent<Linker>();
  Object* cchild = &copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(ca->other.get(), cchild);
  EXPECT_EQ(ca->peer.get(), cchild->GetComponent<Linker>());
  EXPECT_EQ(ca->speed, 7);
  EXPECT_EQ(ca->points[0].get(), &cchild->transform());
  EXPECT_EQ(ca->points[1].get(), &outside->transform());
  EXPECT_EQ(cchild->GetComponent<Linker>()->other.get(), outside);
  ca->fired.Invoke();
  EXPECT_EQ(cchild->GetComponent<Linker>()->hits, 1);
  EXPECT_EQ(b->hits, 0);
}

TEST(Events, ListenersAddAndRemoveWhileFiring) {
  Vector2Event e;
  int a = 0, b = 0;
  int idA = 0;
  // The id is known only after AddListener returns, so the lambda reads idA by reference when it
  // fires. The first Invoke adds 3 and removes this listener; the second reaches the other one
  // alone.
  idA = e.AddListener([&](Vec2 v) {
    a += static_cast<int>(v.x);
    e.RemoveListener(idA);
  });
  e.AddListener([&](Vec2) { ++b; });
  e.Invoke({3, 0});
  e.Invoke({3, 0});
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
}

TEST(Events, PersistentCallToMissingTargetIsSkipped) {
  World w;
  VoidEvent e;
  Object* o = w.CreateObject("o");
  e.persistent.push_back({Ref<Object>(o), "Linker", "Hit", {}});
  w.Destroy(o);
  EXPECT_NO_FATAL_FAILURE(e.Invoke());
  // Null target and a method name that Linker does not describe: the check must answer with a
  // message.
  PersistentCall bad{Ref<Object>(), "Linker", "Nope", {}};
  EXPECT_NE(CheckPersistent(bad, ValueKind::None), "");
}

}  // namespace
}  // namespace eng
