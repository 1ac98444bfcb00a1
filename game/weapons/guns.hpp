#pragma once
// Firearms and powered melee: guns that fire bullet objects, the shotgun's
// fan of pellets, the ricochet bullet, the laser beam and the chain saw.
// A gun is an activatable item: the activate tool toggles its firing, and
// while on it fires by itself at its cooldown rate. The laser and the saw
// carry a Gun only as their on/off switch.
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
class Animator;
class LineRenderer;
class ParticleSystem;
class Rigidbody2D;
}  // namespace eng

namespace game {

class CreateSound;

// The character holding `item` (its body jointed to one of the character's
// limbs), or null.
eng::Object* HolderOf(const eng::Object& item);
// Every collider of `o` and its descendants.
std::vector<eng::Collider2D*> CollidersOf(eng::Object& o);
// A bullet of `prefab` beside `shooter`, at `barrel` (or the shooter), its
// countdown started if it is a grenade, flying through the `own` colliders.
eng::Object* SpawnBullet(const eng::Template& prefab, eng::Object& shooter, const eng::Transform* barrel,
                         const std::vector<eng::Collider2D*>& own);
// A looping, stopped audio source with `clip`, added to `o` (a buzz, a beam).
eng::AudioSource* LoopingSource(eng::Object& o, std::shared_ptr<eng::AudioClip> clip);
// Starts or stops a looping source, leaving it be when it already is so.
void RunLoop(eng::AudioSource* a, bool on);

class Gun : public Activation, public IRunning {
  RB_COMPONENT(Gun, Activation)
 public:
  float cooldown = 0.5f;
  float bulletSpeed = 20;
  bool meleeGun = false;
  eng::Ref<eng::Transform> barrel;
  std::shared_ptr<eng::Template> bulletPrefab;
  eng::VoidEvent shootEvent;
  bool working = false;
  eng::Ref<eng::Animator> _animator;
  float _cooldown = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void Activate() override { working = !working; }
  bool IsRunning() const override { return working; }

  virtual void ReadyToShoot() { CreateBullet(0); }
  // One bullet turned `angle` degrees from the gun's direction; the bullet.
  virtual eng::Object* CreateBullet(float angle);
  // One bullet now, whatever `working` and the cooldown say.
  void Shot() { CreateBullet(0); }
};

// Five pellets a volley, `delta` degrees apart.
class ShortGun : public Gun {
  RB_COMPONENT(ShortGun, Gun)
 public:
  float delta = 10;

  static void Describe(eng::TypeInfo& t);
  void ReadyToShoot() override;
};

// Hurts the fighting character it hits and vanishes; bounces off anything
// else. It lives at most `lifetime` seconds, so strays do not pile up.
class Bullet : public eng::Behaviour {
  RB_COMPONENT(Bullet, eng::Behaviour)
 public:
  float damage = 50;
  eng::VoidEvent destroyEvent;
  float lifetime = 4;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
  void OnTriggerEnter2D(eng::Collider2D* other) override;

 private:
  void Hit(eng::Object& target);
  eng::Routine Expire();
  bool spent_ = false;
};

// Keeps its speed and reflects off whatever it touches; sets TNT off and
// opens or shuts a door it hits.
class BulletRicochet : public eng::Behaviour {
  RB_COMPONENT(BulletRicochet, eng::Behaviour)
 public:
  eng::VoidEvent collisionEvents;
  eng::Ref<CreateSound> createSound;
  float bulletSpeed = 10;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Vec2 lastVelocity;
  bool takeTrigger = false;
  float lifetime = 8;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
  // A boss's trigger takes one hit from each bullet.
  void OnTriggerEnter2D(eng::Collider2D* other) override;

  // The velocity after a bounce off a surface of normal `n`, arriving along `last`.
  static eng::Vec2 Reflect(eng::Vec2 last, eng::Vec2 n, float speed);

 private:
  eng::Routine Expire();
};

// A beam along the object's right direction while its Gun is on: it stops
// at the first collider it meets (drawn through everything but a fighting
// character) and hurts a character once a second.
class Laser : public eng::Behaviour {
  RB_COMPONENT(Laser, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> laserPoint;
  bool active = false;
  std::shared_ptr<eng::AudioClip> laserClip;
  float maxLaserLength = 10;
  float damagePerSecond = 10;
  eng::Vector2Event damageEvents;
  double lastCollisionTime = -1e9;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

 private:
  eng::Ref<Gun> gun_;
  eng::Ref<eng::LineRenderer> line_;
  eng::Ref<eng::AudioSource> audio_;
};

class ChainSaw : public eng::Behaviour {
  RB_COMPONENT(ChainSaw, eng::Behaviour)
 public:
  bool active = false;
  std::shared_ptr<eng::AudioClip> laserClip;
  float damage = 10;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

 private:
  eng::Ref<Gun> gun_;
  eng::Ref<eng::AudioSource> audio_;
  eng::Ref<eng::ParticleSystem> smoke_;
};

// On the saw's blade collider: ticks damage at most every 0.2 s while it
// rubs a character.
class ChainSawKnife : public eng::Behaviour {
  RB_COMPONENT(ChainSawKnife, eng::Behaviour)
 public:
  static constexpr float kTickSeconds = 0.2f;
  eng::Ref<ChainSaw> chainSaw;
  eng::Vector2Event damageEvents;
  double lastCollisionTime = -1e9;

  static void Describe(eng::TypeInfo& t);
  void OnCollisionEnter2D(const eng::Collision2D& c) override { Tick(c); }
  void OnCollisionStay2D(const eng::Collision2D& c) override { Tick(c); }

 private:
  void Tick(const eng::Collision2D& c);
};

}  // namespace game
