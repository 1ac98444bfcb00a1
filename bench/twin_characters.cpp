#include "bench/twin_characters.hpp"

#include <cmath>
#include <unordered_map>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"

namespace bench {

namespace {
constexpr float kPi = 3.14159265358979f;
// The twin keeps each fixture's layer in its user data.
float Central(const b2Body* b) {
  b2Vec2 c = b->GetLocalCenter();
  return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}
int LayerOf(const b2Fixture* f) { return static_cast<int>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
}  // namespace

TwinCharacters::TwinCharacters(eng::World& world, eng::PhysicsSystem& physics) {
  for (int l = 0; l < 32; ++l) layerMatrix_[l] = physics.LayerCollisionMask(l).value;
  auto pbcs = world.FindAll<game::PlayerBehaviourController>();
  std::unordered_map<const eng::Collider2D*, int16_t> groupOf;
  for (size_t i = 0; i < pbcs.size(); ++i)
    for (auto* c : pbcs[i]->gameObject().GetComponentsInChildren<eng::Collider2D>(true))
      groupOf[c] = static_cast<int16_t>(-static_cast<int>(i) - 1);
  twin_ = CloneWorld(physics.b2(), [&](const b2Fixture* f) {
    FixtureTag t;
    const eng::Collider2D* c = eng::PhysicsSystem::ColliderOf(f);
    t.user = c ? static_cast<uintptr_t>(c->gameObject().layer()) : 0;
    auto it = groupOf.find(c);
    if (it != groupOf.end()) t.filter.groupIndex = it->second;
    return t;
  });
  twin_.world->SetContactFilter(this);

  auto mapped = [&](const eng::Rigidbody2D* rb) -> b2Body* {
    if (!rb || !rb->body()) return nullptr;
    auto it = twin_.bodies.find(rb->body());
    return it == twin_.bodies.end() ? nullptr : it->second;
  };
  for (size_t i = 0; i < pbcs.size(); ++i) {
    auto* p = pbcs[i];
    Character ch;
    ch.group = static_cast<int16_t>(-static_cast<int>(i) - 1);
    ch.groundMask = p->whatIsGround.value;
    ch.radius = p->groundRadius;
    ch.active = p->active && p->ragdollEnable;
    ch.ground = p->ground;
    for (int k = 0; k < 2; ++k) {
      eng::Transform* foot = k < static_cast<int>(p->groundChecks.size()) ? p->groundChecks[k].get() : nullptr;
      auto* rb = foot ? foot->gameObject().GetComponentInParent<eng::Rigidbody2D>() : nullptr;
      ch.feet[k].body = mapped(rb);
      if (ch.feet[k].body) {
        eng::Vec2 at = foot->position().xy();
        ch.feet[k].local = rb->body()->GetLocalPoint({at.x, at.y});
      }
    }
    for (auto& b : p->_balances) {
      if (!b || !b->rb) continue;
      if (b2Body* body = mapped(b->rb.get())) {
        ch.limbs.push_back({body, b->restingAngle * kPi / 180.0f, b->force, body->GetAngularDamping()});
        ch.balancing = b->enabled();
      }
    }
    if (auto* cc = p->gameObject().GetComponent<game::CharacterController>()) {
      ch.torso = mapped(cc->body.get());
      ch.walk = cc->state == "walk";
    }
    chars_.push_back(std::move(ch));
  }
}

bool TwinCharacters::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
  return (layerMatrix_[LayerOf(a) & 31] >> (LayerOf(b) & 31)) & 1u;
}

bool TwinCharacters::Grounded(const Character& c, b2Vec2 at) const {
  struct Q : b2QueryCallback {
    const Character* c;
    b2CircleShape circle;
    b2Transform xf;
    bool hit = false;
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetFilterData().groupIndex == c->group) return true;
      if (!((c->groundMask >> (LayerOf(f) & 31)) & 1u)) return true;
      if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
      hit = true;
      return false;
    }
  } q;
  q.c = &c;
  q.circle.m_radius = c.radius;
  q.xf.Set(at, 0);
  b2AABB box{{at.x - c.radius, at.y - c.radius}, {at.x + c.radius, at.y + c.radius}};
  twin_.world->QueryAABB(&q, box);
  return q.hit;
}

void TwinCharacters::Step(float dt, int velocityIterations, int positionIterations) {
  // What the characters' FixedUpdate does: balance, then the walking push.
  for (auto& c : chars_) {
    if (c.balancing) {
      for (auto& l : c.limbs) {
        float r = l.body->GetAngle() * 180.0f / kPi;
        if (game::Balance::AtRest(r, l.restingRad * 180.0f / kPi, l.body->IsAwake())) continue;
        float to = game::Balance::StepToward(r, l.restingRad * 180.0f / kPi, l.force, dt);
        float d = std::remainder(to - r, 360.0f);
        l.setAngVel = d * kPi / 180.0f / dt;
        if (!l.body->IsAwake()) l.body->SetAwake(true);
        l.body->ApplyAngularImpulse(Central(l.body) * (l.setAngVel - l.body->GetAngularVelocity()), false);
        l.body->SetAngularDamping(0);
        l.moved = true;
      }
    }
    if (c.walk && c.ground && c.torso) {
      float vx = c.torso->GetLinearVelocity().x;
      c.torso->ApplyForceToCenter({vx > -game::CharacterController::kRestSpeed ? game::CharacterController::kWalkForce
                                                                               : -game::CharacterController::kWalkForce,
                                   0},
                                  true);
    }
  }
  twin_.world->Step(dt, velocityIterations, positionIterations);
  // The move's velocity was for this step only; then the probes of Update.
  for (auto& c : chars_) {
    for (auto& l : c.limbs) {
      if (!l.moved) continue;
      l.moved = false;
      if (l.body->IsAwake()) l.body->ApplyAngularImpulse(-Central(l.body) * l.setAngVel, false);
      l.body->SetAngularDamping(l.damping);
    }
    c.ground = false;
    for (auto& f : c.feet)
      if (f.body && Grounded(c, f.body->GetWorldPoint(f.local))) {
        c.ground = true;
        break;
      }
    if (c.active) c.balancing = c.ground;
  }
}

}  // namespace bench
