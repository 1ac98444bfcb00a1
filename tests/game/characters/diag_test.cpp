/*
 * Prints how a character or a single hinged bar moves, to be judged by eye, with no expectations
 * of its own. Both tests carry the DISABLED_ prefix, so gtest skips them unless disabled tests are
 * asked for. The first applies overrides from environment variables before the first step, then
 * steps and prints rows of body and limb state. The second watches the spin that MoveRotation
 * leaves on a hinged body.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "tests/game/characters/character_world.hpp"
namespace game::testing {
namespace {
class Diag : public CharacterWorld {};
TEST_F(Diag, DISABLED_Walk) {
  Ground();
  eng::Object* h = Spawn(getenv("TEMPL") ? getenv("TEMPL") : "Human", {0, getenv("Y") ? (float)atof(getenv("Y")) : 3.0f});
  auto* pbc = h->GetComponent<PlayerBehaviourController>();
  auto* cc = h->GetComponent<CharacterController>();
  if (getenv("IDLE")) cc->Idle();
  for (auto* c : h->GetComponentsInChildren<eng::Collider2D>()) {
    if (getenv("FRIC")) c->friction = atof(getenv("FRIC"));
    // Runs after FRIC, so FOOT wins on the lower legs while FRIC still covers the other colliders.
    if (getenv("FOOT") && c->gameObject().name.starts_with("LowerLeg")) c->friction = atof(getenv("FOOT"));
  }
  for (auto* r : h->GetComponentsInChildren<eng::Rigidbody2D>()) {
    if (getenv("DRAG")) r->drag = atof(getenv("DRAG"));
  }
  // A limb is picked when its name occurs anywhere in NOBAL, so "Head,Torso" picks both. Listing
  // it in ignoreBalance as well as disabling it keeps the controller from switching it back on.
  if (getenv("NOBAL")) for (auto* b : h->GetComponentsInChildren<Balance>()) if (std::string(getenv("NOBAL")).find(b->gameObject().name) != std::string::npos) pbc->ignoreBalance.emplace_back(b), b->SetEnabled(false);
  // Without COLLAPSE this is -1, which i never equals.
  int collapseAt = getenv("COLLAPSE") ? atoi(getenv("COLLAPSE")) : -1;
  const char* limbs[] = {"Torso","Head","UpperLegFront","LowerLegFront","UpperLegBack","LowerLegBack","UpperArmFront","LowerArmFront"};
  int n = getenv("STEPS") ? atoi(getenv("STEPS")) : 600;
  for (int i = 0; i < n; ++i) {
    if (i == collapseAt) pbc->ChangeBehaviour();
    world.Step();
    if (i % (getenv("EVERY") ? atoi(getenv("EVERY")) : 25) == 0) {
      auto* t = cc->body.get();
      printf("%4d g=%d x=%6.2f y=%5.2f vx=%6.3f |", i, pbc->ground, t->position().x, t->position().y, t->velocity().x);
      for (auto* l : limbs) { auto* rb = Limb(h, l); printf(" %s:%.1f@%.3f,%.3f v%.3f w%.1f", l, rb->rotation(), rb->position().x, rb->position().y, rb->velocity().x, rb->angularVelocity()); }
      printf("\n");
    }
  }
  for (auto* j : h->GetComponentsInChildren<eng::HingeJoint2D>()) printf("joint %s\n", j->gameObject().name.c_str());
}
}
}
namespace game::testing { namespace {
TEST_F(Diag, DISABLED_MoveRotationSpin) {
  eng::Object* a = world.CreateObject("Anchor");
  auto* ra = a->AddComponent<eng::Rigidbody2D>(); ra->bodyType = eng::RigidbodyType2D::Static;
  eng::Object* b = world.CreateObject("Bar");
  b->transform().SetPosition(eng::Vec2{1, 0});
  auto* rb = b->AddComponent<eng::Rigidbody2D>();
  b->AddComponent<eng::BoxCollider2D>()->size = {2, 0.2f};
  auto* j = b->AddComponent<eng::HingeJoint2D>(); j->connectedBody = ra; j->anchor = {-1, 0};
  for (int i = 1; i <= 100; ++i) { rb->MoveRotation(0); world.Step(); if (i % 25 == 0) printf("step %d rot %.2f angVel %.1f\n", i, rb->rotation(), rb->angularVelocity()); }
  // One step without MoveRotation shows the spin the bar keeps once nothing drives it.
  world.Step(); printf("released: rot %.2f angVel %.1f\n", rb->rotation(), rb->angularVelocity());
}
}}
