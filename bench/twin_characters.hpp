#pragma once
// The characters of a Ragbox world, redone in plain Box2D calls on its twin.
//
// The twin does the work itself, in plain Box2D: the same collision
// filtering (layer matrix, a character's own limbs never touching each
// other), balancing limbs turned toward their resting angle, the walking
// push, two ground probes per character, and the hard-contact check of every
// limb's health (the relative speed of a beginning contact against the
// limb's threshold).
//
// What it copies from Ragbox, outside the timed steps (Follow), so that both
// worlds keep doing the same physics instead of drifting into two scenes:
// the bodies, fixtures and joints Ragbox destroyed or broke since the last
// step (dead limbs, broken armor, torn joints) go in the twin too, and each
// character's decisions are taken over: which limbs balance, their resting
// angles and force, whether it walks (or closes in on a rival at war) and
// stands on ground. Bodies Ragbox
// creates after the clone (bullets, fragments, spawned items) have no twin.
// What is left between the two columns is the engine's own cost.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "bench/raw_world.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class World;
class PhysicsSystem;
class Rigidbody2D;
class Collider2D;
class Joint2D;
}  // namespace eng
namespace game {
class Balance;
class CharacterController;
class HP;
class PlayerBehaviourController;
class PlayerWarController;
}  // namespace game

namespace bench {

class TwinCharacters : public b2ContactFilter, public b2ContactListener, public b2DestructionListener {
 public:
  // Clones `physics`'s world with filtering and reads every character of `world`.
  TwinCharacters(eng::World& world, eng::PhysicsSystem& physics);

  b2World& b2() { return *twin_.world; }
  // Catches up with Ragbox's world as it stands before its next step: what
  // it destroyed goes here too, and the characters' decisions are copied.
  void Follow();
  // One step as Ragbox's frame takes it: character work, Box2D step, probes.
  void Step(float dt, int velocityIterations, int positionIterations);
  int characters() const { return static_cast<int>(chars_.size()); }
  // Beginning contacts hard enough to hurt a limb, so far.
  int hardHits() const { return hardHits_; }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void BeginContact(b2Contact* contact) override;
  // Box2D takes a body's joints with it.
  void SayGoodbye(b2Joint* joint) override { joints_.erase(joint); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  // Box2D reuses a destroyed body's memory, so a Ragbox body is known by its
  // component as well: gone when the component is, or holds another body.
  struct FollowedFixture {
    eng::Ref<eng::Collider2D> collider;
    b2Fixture* dst;
  };
  struct FollowedBody {
    eng::Ref<eng::Rigidbody2D> rb;  // null for the static ground, which stays
    const b2Body* src;
    b2Body* dst;
    std::vector<FollowedFixture> fixtures;
  };
  struct FollowedJoint {
    eng::Ref<eng::Joint2D> joint;
    const b2Joint* src;
  };
  // A limb's health threshold, kept in its twin body's user data.
  struct Hurtable {
    eng::Ref<game::HP> hp;
    float minMagnitude;
  };
  struct Limb {
    b2Body* body;
    eng::Ref<game::Balance> balance;
    float restingRad;
    float force;
    float damping;
    bool balancing = false;
    float setAngVel = 0;
    bool moved = false;
  };
  struct Probe {
    b2Body* body;
    b2Vec2 local;
  };
  struct Character {
    eng::Ref<game::PlayerBehaviourController> pbc;
    eng::Ref<game::CharacterController> cc;
    eng::Ref<game::PlayerWarController> war;
    int16_t group;
    uint32_t groundMask;
    float radius;
    Probe feet[2];
    std::vector<Limb> limbs;
    b2Body* torso = nullptr;
    bool walk = false;
    bool ground = false;
    float heading = 1;  // the walking direction, kept as the controller keeps it
    float warPush = 0;  // a fighter closing in on its rival: the sideways force on its torso
  };
  bool Grounded(const Character& c, b2Vec2 at) const;
  void CopyDecisions(Character& c);
  static void MatchBody(const b2Body& src, b2Body& dst);

  Twin twin_;
  uint32_t layerMatrix_[32];
  std::vector<Character> chars_;
  std::vector<FollowedBody> bodies_;
  std::unordered_map<b2Joint*, FollowedJoint> joints_;  // by the twin's joint
  std::deque<Hurtable> hurtables_;                      // stable: body user data points here
  int hardHits_ = 0;
};

}  // namespace bench
