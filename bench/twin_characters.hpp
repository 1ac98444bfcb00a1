#pragma once
// The characters of a Ragbox world, redone in plain Box2D calls on its twin:
// the same collision filtering (layer matrix, a character's own limbs never
// touching each other) and the same per-step work (balancing limbs turned
// toward their resting angle, the walking push, two ground probes per
// character). What is left between the two columns is the engine's own cost.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "bench/raw_world.hpp"

namespace eng {
class World;
class PhysicsSystem;
}  // namespace eng

namespace bench {

class TwinCharacters : public b2ContactFilter {
 public:
  // Clones `physics`'s world with filtering and reads every character of `world`.
  TwinCharacters(eng::World& world, eng::PhysicsSystem& physics);

  b2World& b2() { return *twin_.world; }
  // One step as Ragbox's frame takes it: character work, Box2D step, probes.
  void Step(float dt, int velocityIterations, int positionIterations);
  int characters() const { return static_cast<int>(chars_.size()); }

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

 private:
  struct Limb {
    b2Body* body;
    float restingRad;
    float force;
    float damping;
    float setAngVel = 0;
    bool moved = false;
  };
  struct Probe {
    b2Body* body;
    b2Vec2 local;
  };
  struct Character {
    int16_t group;
    uint32_t groundMask;
    float radius;
    Probe feet[2];
    std::vector<Limb> limbs;
    b2Body* torso = nullptr;
    bool walk = false;
    bool ground = false;
    bool balancing = false;
    bool active = true;
  };
  bool Grounded(const Character& c, b2Vec2 at) const;

  Twin twin_;
  uint32_t layerMatrix_[32];
  std::vector<Character> chars_;
};

}  // namespace bench
