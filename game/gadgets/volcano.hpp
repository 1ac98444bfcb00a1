#pragma once
// The volcano that bursts, its burning particles, the climb level's goal
// item, and small physics pieces: velocity damping, the knock-back weapon,
// the witch's broomstick and collision exceptions.
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/particles.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/items/activation.hpp"

namespace eng {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng

namespace game {

class CreateParticles;
class CreateSound;
class IgnoreCollision;

// Built like a block, but counted by the item cap as the item it is.
class Vulcan : public Activation, public ICapExempt {
  RB_COMPONENT(Vulcan, Activation)
 public:
  static constexpr const char* kActivateLine = "Vul\xD1\x81" "an Activate";  // a Cyrillic "с"
  eng::Ref<CreateParticles> createParticles;

  static void Describe(eng::TypeInfo& t);
  void Activate() override;
  bool ExemptFromItemCap() const override { return false; }
};

// On the volcano's burning particles: a limb they touch dies, and at most
// `MaxSounds` hit sounds play every `SoundCapResetSpeed` seconds.
class ParticleCollisionVulcano : public eng::Behaviour, public eng::IParticleCollisionListener {
  RB_COMPONENT(ParticleCollisionVulcano, eng::Behaviour)
 public:
  eng::VoidEvent soundEvent;
  float SoundCapResetSpeed = 0.55f;
  int MaxSounds = 3;
  float TimePassed = 0;
  int soundsPlayed = 0;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  void OnParticleCollision(eng::ParticleSystem& system, const std::vector<eng::ParticleCollisionEvent>& events) override;
};

// The climb level's goal: the climber touching it wins the level.
class VulcanItem : public eng::Behaviour {
  RB_COMPONENT(VulcanItem, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void OnTriggerEnter2D(eng::Collider2D* other) override;
};

// Every physics step its body keeps only a share of its speed and spin.
class VelocityMultiplication : public eng::Behaviour {
  RB_COMPONENT(VelocityMultiplication, eng::Behaviour)
 public:
  float velocityK = 1;
  float angularVelocityK = 1;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void FixedUpdate() override;

 private:
  eng::Ref<eng::Rigidbody2D> rb_;
};

// A hero's weapon that knocks an enemy it hits at speed to the side the
// weapon is turned.
class AddForceCollision : public eng::Behaviour {
  RB_COMPONENT(AddForceCollision, eng::Behaviour)
 public:
  static constexpr float kMinSpeed = 5;
  float pushForce = 10;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;

 private:
  eng::Ref<eng::Rigidbody2D> rb_;
};

// The witch's broom: pushes a zombie it sweeps away from the rider and
// hurts its health bar, at most once every `hitCooldown` seconds.
class BroomstickCollision : public eng::Behaviour {
  RB_COMPONENT(BroomstickCollision, eng::Behaviour)
 public:
  float pushForce = 10;
  float damage = 10;
  float hitCooldown = 0.5f;
  eng::Ref<CreateSound> createSound;
  double lastHitTime = -1e9;

  static void Describe(eng::TypeInfo& t);
  void OnTriggerEnter2D(eng::Collider2D* other) override;
};

// Keeps this object's colliders from touching one other collider (a held
// weapon and its holder), through the IgnoreCollision beside it.
class IgnoreCollisionObject : public eng::Behaviour {
  RB_COMPONENT(IgnoreCollisionObject, eng::Behaviour)
 public:
  eng::Ref<eng::Collider2D> colliderForIgnore;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void IgnoreObject(eng::Collider2D* collider);
  // What bindings call: the first collider of `o`.
  void IgnoreObjectOf(eng::Object* o);
};

// On a blood decal: the sprite the damage code tints.
class SparkBody : public eng::Behaviour {
  RB_COMPONENT(SparkBody, eng::Behaviour)
 public:
  eng::Ref<eng::SpriteRenderer> _spriteRenderer;
  static void Describe(eng::TypeInfo& t);
  void Awake() override;
};

}  // namespace game
