#pragma once
// A real World stepped headless at 0.02 s, with helpers to build bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng::test {

// Counts every physics message its object receives.
class PhysRecorder : public Behaviour {
  RB_COMPONENT(PhysRecorder, Behaviour)
 public:
  static void Describe(TypeInfo&) {}
  int enters = 0, stays = 0, exits = 0;
  int triggerEnters = 0, triggerStays = 0, triggerExits = 0;
  int jointBreaks = 0;
  Vec2 enterRelativeVelocity;
  Vec2 enterNormal;
  uint64_t enterStep = 0;
  std::string lastOther;
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++enters;
    enterRelativeVelocity = c.relativeVelocity;
    if (!c.contacts.empty()) enterNormal = c.contacts[0].normal;
    enterStep = PhysicsSystem::Of(world()).stepCount();
    lastOther = c.gameObject->name;
  }
  void OnCollisionStay2D(const Collision2D&) override { ++stays; }
  void OnCollisionExit2D(const Collision2D&) override { ++exits; }
  void OnTriggerEnter2D(Collider2D*) override { ++triggerEnters; }
  void OnTriggerStay2D(Collider2D*) override { ++triggerStays; }
  void OnTriggerExit2D(Collider2D*) override { ++triggerExits; }
  void OnJointBreak2D(Component*) override { ++jointBreaks; }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  PhysicsSystem* phys = &PhysicsSystem::Install(world);

  void SetUp() override { Log::Clear(); }

  Object* Make(const std::string& name, Vec2 pos, Transform* parent = nullptr) {
    Object* o = world.CreateObject(name, parent);
    o->transform().SetPosition(Vec3(pos, 0));
    return o;
  }
  // A box collider, with a body of the given kind unless `body` is false.
  Object* MakeBox(const std::string& name, Vec2 pos, Vec2 size, bool body = true,
                  RigidbodyType2D type = RigidbodyType2D::Dynamic) {
    Object* o = Make(name, pos);
    if (body) o->AddComponent<Rigidbody2D>()->bodyType = type;
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  // Static ground whose top face is at y = 0.
  Object* MakeGround(float width = 100) { return MakeBox("Ground", {0, -0.5f}, {width, 1}, false); }
};

}  // namespace eng::test
