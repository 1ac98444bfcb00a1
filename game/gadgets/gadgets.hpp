#pragma once
// The sandbox's smaller machines and hazards: a thruster, an automatic
// turret, an electric shocker, a snap trap, a door and a sapling that grows
// into a tree. Most are activatable: the activate tool switches them.
#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/items/activation.hpp"

namespace eng {
class BoxCollider2D;
class ParticleSystem;
class Rigidbody2D;
struct Sprite;
class SpriteRenderer;
}  // namespace eng

namespace game {

class Block;
class Gun;

// Marks the bed item; the volcano climb finds beds by it.
class Bed : public eng::Behaviour {
  RB_COMPONENT(Bed, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
};

// A thruster: while on it pushes its body (or, without one, its parent's)
// along its own up axis.
class Jet : public Activation, public IRunning {
  RB_COMPONENT(Jet, Activation)
 public:
  float liftForce = 10;
  bool active = false;
  eng::Ref<eng::ParticleSystem> effect;
  eng::Ref<eng::Rigidbody2D> blockRigidbody;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void FixedUpdate() override;
  void Activate() override;
  bool IsRunning() const override { return active; }

 private:
  void FindBody();
};

// Turns its head toward the nearest living thing in range and fires when
// nothing stands between.
class Turret : public Activation, public IRunning {
  RB_COMPONENT(Turret, Activation)
 public:
  float rotationSpeed = 2;
  float detectionRadius = 5;
  eng::LayerMask targetLayer = eng::LayerMask::All();
  eng::Ref<eng::Transform> turret;
  float zOffset = 0;
  eng::Ref<eng::Transform> target;
  float initialRotation = 0;
  eng::Ref<eng::Transform> barrel;
  float bulletSpeed = 15;
  float cooldown = 0.5f;
  std::shared_ptr<eng::Template> bulletPrefab;
  eng::VoidEvent shootEvent;
  float _cooldown = 0;
  bool active = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void Activate() override;
  bool IsRunning() const override { return active; }
  // One bullet from the barrel along the head, turned `angle` degrees; the bullet.
  eng::Object* CreateBullet(float angle);

 private:
  eng::Transform& Head() { return turret ? *turret : transform(); }
  void Search();
  void TurnToward(float degrees);
  bool OwnCollider(const eng::Collider2D* c) const;
};

// Beside a Gun that switches it: sparks and a buzz while on, and a shock
// every 0.2 s to a character's limb held in its trigger.
class Shocker : public eng::Behaviour {
  RB_COMPONENT(Shocker, eng::Behaviour)
 public:
  static constexpr float kTickSeconds = 0.2f;
  float damage = 10;
  bool active = false;
  eng::Ref<eng::Object> particle;
  std::shared_ptr<eng::AudioClip> laserClip;
  eng::Vector2Event damageEvents;
  double lastCollisionTime = -1e9;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  // The first touch counts like the steps after it, as a saw blade's does.
  void OnTriggerEnter2D(eng::Collider2D* other) override { OnTriggerStay2D(other); }
  void OnTriggerStay2D(eng::Collider2D* other) override;

 private:
  eng::Ref<Gun> gun_;
  eng::Ref<eng::AudioSource> audio_;
};

// Snaps shut on the first limb of a fighting character that touches it and
// kills that limb; the activate tool opens and shuts it. Unset colliders are
// the object's first box (open) and second box (shut).
class Trap : public Activation, public IRunning {
  RB_COMPONENT(Trap, Activation)
 public:
  eng::VoidEvent destroyEvent;
  bool activate = false;  // shut
  eng::Ref<eng::BoxCollider2D> openCollider;
  eng::Ref<eng::BoxCollider2D> closeCollider;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
  void Activate() override;
  bool IsRunning() const override { return activate; }

 private:
  void Shut();
  void Trigger(const char* name);
};

// A door: shut, its panel stops everyone; open, its frame still answers
// taps and tools but the characters nearby pass through it. `openDoor`
// true is the open (passable) state, shown by the `doorClose` picture:
// the picture to close it from. Unset colliders are the object's first box
// (the frame) and second box (the panel).
class Door : public Activation, public IDoor {
  RB_COMPONENT(Door, Activation)
 public:
  static constexpr float kIgnoreRadius = 2;
  static constexpr float kBuildDelay = 0.5f;
  eng::VoidEvent doorEvent;
  eng::Ref<eng::SpriteRenderer> doorImage;
  std::shared_ptr<eng::Sprite> doorClose;
  std::shared_ptr<eng::Sprite> doorOpen;
  bool openDoor = true;
  eng::LayerMask collisionLayer = eng::LayerMask::All();
  eng::Ref<eng::BoxCollider2D> doorColiderClose;
  eng::Ref<eng::BoxCollider2D> doorColiderOpen;
  eng::Ref<eng::BoxCollider2D> boxCollider1;
  eng::Ref<eng::BoxCollider2D> boxCollider2;
  bool boxColliderEnable = false;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void Activate() override;
  void ToggleDoor() override { Activate(); }
  void BuiltInto(eng::Transform& holder, eng::Vec2 cell) override;

 private:
  eng::Routine BuildColliders(eng::Ref<eng::Transform> holder, eng::Vec2 cell);
};

// A sapling: planted on turf (standing above it) and activated, it grows
// into a tree at the same place and angle.
class Tree : public Activation {
  RB_COMPONENT(Tree, Activation)
 public:
  static constexpr const char* kTurf = "Turf";
  std::shared_ptr<eng::Template> treePrefab;
  bool can = false;

  static void Describe(eng::TypeInfo& t);
  void OnTriggerEnter2D(eng::Collider2D* other) override;
  void Activate() override;
};

// A grown tree: a moment after it appears its blocks go to `parent` (the
// tree's own parent when unset) and stand as blocks of their own.
class TreeObject : public eng::Behaviour {
  RB_COMPONENT(TreeObject, eng::Behaviour)
 public:
  static constexpr float kDelay = 0.05f;
  std::vector<eng::Ref<Block>> blocks;
  eng::Ref<eng::Transform> parent;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void SetParents();

 private:
  eng::Routine Later();
};

}  // namespace game
