/*
 * Repeats the characters' physics work by hand on a cloned Box2D world. The constructor clones the
 * source world, tags the copies with layer and character group, and gathers pointers into the twin
 * for each character. Follow belongs between steps: it removes what the source has lost and copies
 * the characters' decisions, which Step turns into impulses and forces before it steps the world
 * and probes for ground. While the world steps, Box2D calls ShouldCollide and BeginContact, which
 * read the copied layer matrix and the thresholds in body user data.
 */
#include "bench/twin_characters.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/war/war.hpp"

namespace bench {

namespace {
constexpr float kPi = 3.14159265358979f;
// The rotational inertia about the centre of mass, which angular impulses turn.
float Central(const b2Body* b) {
  // GetInertia is taken about the body's origin, so the parallel-axis term comes off: inertia 20,
  // mass 2 and a centre 3 units away give 20 - 2 * 9 = 2.
  b2Vec2 c = b->GetLocalCenter();
  return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}
// The twin keeps each fixture's layer in its user data.
int LayerOf(const b2Fixture* f) { return static_cast<int>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }
}  // namespace

TwinCharacters::TwinCharacters(eng::World& world, eng::PhysicsSystem& physics) {
  for (int l = 0; l < 32; ++l) layerMatrix_[l] = physics.LayerCollisionMask(l).value;
  auto pbcs = world.FindAll<game::PlayerBehaviourController>();
  // Character 0 gets group -1, character 1 gets -2, and so on. Zero is skipped because it means
  // "no group", and a shared negative group keeps two fixtures from colliding.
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
  // The world keeps plain pointers to this object, so it must stay at its address as long as the
  // world lives.
  twin_.world->SetContactFilter(this);
  twin_.world->SetContactListener(this);
  twin_.world->SetDestructionListener(this);

  // What Follow watches: every copied body with its fixtures and joints,
  // and the health threshold of every body that has one.
  for (auto [src, dst] : twin_.bodies) {
    auto* rb = reinterpret_cast<eng::Rigidbody2D*>(const_cast<b2Body*>(src)->GetUserData().pointer);
    FollowedBody fb{rb, src, dst, {}};
    for (const b2Fixture* f = src->GetFixtureList(); f; f = f->GetNext()) {
      auto it = twin_.fixtures.find(f);
      if (it != twin_.fixtures.end()) fb.fixtures.push_back({eng::PhysicsSystem::ColliderOf(f), it->second});
    }
    bodies_.push_back(std::move(fb));
    if (!rb) continue;
    for (auto* j : rb->gameObject().GetComponents<eng::Joint2D>()) {
      auto it = twin_.joints.find(j->joint());
      if (it != twin_.joints.end()) joints_[it->second] = {j, j->joint()};
    }
    if (auto* hp = rb->gameObject().GetComponent<game::HP>()) {
      hurtables_.push_back({hp, hp->minMagnitude});
      // BeginContact casts this back, so a twin body's user data must be null or a Hurtable.
      // Growing a deque at its end leaves earlier elements in place, which keeps these pointers
      // good.
      dst->GetUserData().pointer = reinterpret_cast<uintptr_t>(&hurtables_.back());
    }
  }

  // Gives null for a missing component, one without a body, or a body that was not cloned; feet,
  // limbs and torso all rely on that.
  auto mapped = [&](const eng::Rigidbody2D* rb) -> b2Body* {
    if (!rb || !rb->body()) return nullptr;
    auto it = twin_.bodies.find(rb->body());
    return it == twin_.bodies.end() ? nullptr : it->second;
  };
  for (size_t i = 0; i < pbcs.size(); ++i) {
    auto* p = pbcs[i];
    Character ch;
    ch.pbc = p;
    ch.group = static_cast<int16_t>(-static_cast<int>(i) - 1);
    ch.groundMask = p->whatIsGround.value;
    ch.radius = p->groundRadius;
    for (int k = 0; k < 2; ++k) {
      eng::Transform* foot = k < static_cast<int>(p->groundChecks.size()) ? p->groundChecks[k].get() : nullptr;
      auto* rb = foot ? foot->gameObject().GetComponentInParent<eng::Rigidbody2D>() : nullptr;
      ch.feet[k].body = mapped(rb);
      if (ch.feet[k].body) {
        eng::Vec2 at = foot->position().xy();
        // Stored in the body's own frame, so the probe point moves and turns with the twin body.
        ch.feet[k].local = rb->body()->GetLocalPoint({at.x, at.y});
      }
    }
    for (auto& b : p->_balances) {
      if (!b || !b->rb) continue;
      // The damping is remembered because Step sets it to zero while a limb is being turned;
      // CopyDecisions fills in the two zeros.
      if (b2Body* body = mapped(b->rb.get())) ch.limbs.push_back({body, b.get(), 0, 0, body->GetAngularDamping()});
    }
    if (auto* cc = p->gameObject().GetComponent<game::CharacterController>()) {
      ch.cc = cc;
      ch.torso = mapped(cc->body.get());
    }
    ch.war = p->gameObject().GetComponent<game::PlayerWarController>();
    CopyDecisions(ch);
    chars_.push_back(std::move(ch));
  }
}

void TwinCharacters::CopyDecisions(Character& c) {
  game::PlayerBehaviourController* p = c.pbc.get();
  c.ground = p && p->ground;
  for (auto& l : c.limbs) {
    game::Balance* b = l.balance.get();
    l.balancing = b && b->isActiveAndEnabled();
    // Angle and force keep their old values here, which has no effect because Step skips a limb
    // that is not balancing.
    if (!b) continue;
    l.restingRad = b->restingAngle * kPi / 180.0f;
    l.force = b->force;
  }
  game::CharacterController* cc = c.cc.get();
  c.walk = p && p->active && cc && cc->isActiveAndEnabled() && cc->state == "walk";
  game::PlayerWarController* w = c.war.get();
  bool closingIn = w && w->isActiveAndEnabled() && w->playerWalking && w->inWarMode && w->currentEnemy &&
                   w->playerController && w->playerController->body;
  c.warPush = closingIn ? (w->isEnemyOnLeft ? -2.0f : 2.0f) : 0.0f;
}

// A body Ragbox switched (a frozen preview, a held item) or whose mass
// changed (a lost fixture, an item taken in hand) is switched here too.
void TwinCharacters::MatchBody(const b2Body& src, b2Body& dst) {
  if (src.IsEnabled() != dst.IsEnabled()) dst.SetEnabled(src.IsEnabled());
  if (src.GetType() != dst.GetType()) dst.SetType(src.GetType());
  if (src.GetType() != b2_dynamicBody) return;
  // Compared only after SetType, which recomputes the mass from the fixtures.
  b2MassData want, have;
  src.GetMassData(&want);
  dst.GetMassData(&have);
  if (want.mass > 0 && (want.mass != have.mass || want.I != have.I || want.center != have.center)) dst.SetMassData(&want);
}

void TwinCharacters::Follow() {
  // Joints first: a body's destruction below takes its remaining joints.
  for (auto it = joints_.begin(); it != joints_.end();) {
    eng::Joint2D* j = it->second.joint.get();
    if (j && j->joint() == it->second.src && !j->broken()) {
      ++it;
      continue;
    }
    // Box2D reports only joints that go down with a body, so SayGoodbye is not called here and the
    // entry is erased by hand.
    twin_.world->DestroyJoint(it->first);
    it = joints_.erase(it);
  }
  std::unordered_set<const b2Body*> gone;
  std::erase_if(bodies_, [&](FollowedBody& fb) {
    if (fb.rb.Dangling() || (fb.rb && fb.rb->body() != fb.src)) {
      gone.insert(fb.dst);
      // This calls SayGoodbye for the joints still attached, which erases from joints_; the loop
      // over that map must be finished by now.
      twin_.world->DestroyBody(fb.dst);
      return true;
    }
    std::erase_if(fb.fixtures, [&](const FollowedFixture& f) {
      if (!f.collider.Dangling()) return false;
      fb.dst->DestroyFixture(f.dst);
      return true;
    });
    // Comes after the fixtures, since DestroyFixture recomputes the mass and would overwrite the
    // copied one.
    if (fb.rb) MatchBody(*fb.src, *fb.dst);
    return false;
  });
  for (auto& c : chars_) {
    if (!gone.empty()) {
      // The bodies in gone are already destroyed: compare their addresses, but do not read through
      // them.
      std::erase_if(c.limbs, [&](const Limb& l) { return gone.count(l.body) > 0; });
      for (auto& f : c.feet)
        if (gone.count(f.body)) f.body = nullptr;
      if (gone.count(c.torso)) c.torso = nullptr;
    }
    CopyDecisions(c);
  }
  for (auto& h : hurtables_) {
    game::HP* hp = h.hp.get();
    // No speed reaches infinity, so a dead or missing limb stops counting hits while its Hurtable
    // stays in place for the user data.
    h.minMagnitude = hp && !hp->IsDead() ? hp->minMagnitude : std::numeric_limits<float>::infinity();
  }
}

void TwinCharacters::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  auto* ha = reinterpret_cast<const Hurtable*>(ba->GetUserData().pointer);
  auto* hb = reinterpret_cast<const Hurtable*>(bb->GetUserData().pointer);
  if (!ha && !hb) return;
  // The relative speed at the first contact point, as a limb's health reads it.
  b2Vec2 at = 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
  if (contact->GetManifold()->pointCount > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    at = wm.points[0];
  }
  float speed = (bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at)).Length();
  // Each side is judged by its own threshold, so one contact can count twice: at speed 5,
  // thresholds 4 and 3 add two hits, 4 and 6 add one.
  if (ha && speed >= ha->minMagnitude) ++hardHits_;
  if (hb && speed >= hb->minMagnitude) ++hardHits_;
}

bool TwinCharacters::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
  // Row of a, bit of b: for layers 3 and 5 this reads bit 5 of layerMatrix_[3]. The & 31 keeps
  // index and shift within 32 layers.
  return (layerMatrix_[LayerOf(a) & 31] >> (LayerOf(b) & 31)) & 1u;
}

bool TwinCharacters::Grounded(const Character& c, b2Vec2 at) const {
  struct Q : b2QueryCallback {
    const Character* c;
    b2CircleShape circle;
    b2Transform xf;
    bool hit = false;
    // The query offers fixtures whose boxes touch the probe's box. Returning true goes on to the
    // next one, so own limbs, unmasked layers and near misses are passed over; the first real
    // overlap ends the search.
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
    for (auto& l : c.limbs) {
      if (!l.balancing) continue;
      float r = l.body->GetAngle() * 180.0f / kPi;
      if (game::Balance::AtRest(r, l.restingRad * 180.0f / kPi, l.body->IsAwake())) continue;
      float to = game::Balance::StepToward(r, l.restingRad * 180.0f / kPi, l.force, dt);
      // Takes the short way round: from 10 to 350 degrees the difference 340 becomes -20.
      float d = std::remainder(to - r, 360.0f);
      l.setAngVel = d * kPi / 180.0f / dt;
      // Box2D drops an impulse on a sleeping body when its wake flag is false, so the body is
      // woken first.
      if (!l.body->IsAwake()) l.body->SetAwake(true);
      // Inertia times the missing velocity brings the limb to exactly setAngVel, whatever its spin
      // was; with no damping, the step then turns it by d unless contacts or joints interfere.
      l.body->ApplyAngularImpulse(Central(l.body) * (l.setAngVel - l.body->GetAngularVelocity()), false);
      l.body->SetAngularDamping(0);
      l.moved = true;
    }
    if (c.walk && c.ground && c.torso) {
      c.heading = game::CharacterController::NextHeading(c.heading, c.torso->GetLinearVelocity().x);
      c.torso->ApplyForceToCenter({c.heading * game::CharacterController::kWalkForce, 0}, true);
    }
    if (c.warPush != 0 && c.torso) c.torso->ApplyForceToCenter({c.warPush, 0}, true);
  }
  twin_.world->Step(dt, velocityIterations, positionIterations);
  // The move's velocity was for this step only; then the probes of Update.
  for (auto& c : chars_) {
    for (auto& l : c.limbs) {
      if (!l.moved) continue;
      l.moved = false;
      // Only the added velocity is taken back, so spin from contacts and joints stays: set to 5
      // and ending at 6 leaves 1. A body that fell asleep has zero velocity already and must not
      // get the negative impulse.
      if (l.body->IsAwake()) l.body->ApplyAngularImpulse(-Central(l.body) * l.setAngVel, false);
      l.body->SetAngularDamping(l.damping);
    }
    // Follow replaces the answer with Ragbox's before the next step; the
    // probes are the work Ragbox's characters do here.
    c.ground = false;
    for (auto& f : c.feet)
      if (f.body && Grounded(c, f.body->GetWorldPoint(f.local))) {
        c.ground = true;
        break;
      }
  }
}

}  // namespace bench
