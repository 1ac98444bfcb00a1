#pragma once
// Explosives: a fused charge, a countdown grenade, a bomb that goes off on
// touching something alive, a fireball that goes off on any contact, a
// rocket, and the blast they all use. An explosive raises an event; its
// template binds that event to the blast on a child object, to particles and
// to sounds.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/particles.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/items/activation.hpp"

namespace eng {
class Text;
class Rigidbody2D;
}  // namespace eng

namespace game {

// A charge with a fuse: lit, it burns `timer` seconds and goes off.
class TNT : public Activation, public IExplosive, public ISavedState {
  RB_COMPONENT(TNT, Activation)
 public:
  eng::VoidEvent boomEvent;     // the fuse is lit
  eng::VoidEvent boomEndEvent;  // the charge goes off
  bool _isWorking = false;

  static constexpr float kFuseSeconds = 1;

  static void Describe(eng::TypeInfo& t);
  void Activate() override { Activate(kFuseSeconds); }
  void Activate(float timer);
  // Goes off at once unless the fuse already burns (a bullet hitting it).
  void Boom();
  // A burning fuse goes on burning in a loaded save, for the time it had left.
  eng::Json SaveState(const RefWriter& ref) const override;
  void LoadState(const eng::Json& state, const RefReader& find) override;

 private:
  eng::Routine FreeBody();
  eng::Routine Fuse(float seconds);
  double fuseEndsAt_ = -1;  // the scaled game time the charge goes off at, while lit
};

// The blast, on a child of its explosive: one physics step after Boom it
// hurts every HP in its radius, pushes (through a BlastPush beside it) and
// removes the explosive.
class TNTBoom : public eng::Behaviour {
  RB_COMPONENT(TNTBoom, eng::Behaviour)
 public:
  float radius = 3;
  eng::LayerMask mask = eng::LayerMask::All();
  float damage = 100;
  bool canBoom = true;

  static constexpr const char* kNoDamageTag = "NoTntDamage";

  static void Describe(eng::TypeInfo& t);
  void Boom();
  std::string CheckPlacement() const override;

  // The object the blast removes: its explosive (the parent, or its own
  // object when it sits on the explosive itself), else only its own object.
  // Never the container the explosive lies in.
  eng::Object* OwnItem() const;

 private:
  eng::Routine Blast();
};

// Pushes every dynamic body in `radius` away from the blast, harder the
// nearer it is. No body leaves faster than `maxSpeed`, so the solver and the
// joints see ordinary speeds however light a limb is.
class BlastPush : public eng::Behaviour {
  RB_COMPONENT(BlastPush, eng::Behaviour)
 public:
  float radius = 4;
  float force = 6;      // impulse (N·s) at the centre, falling off to 0 at `radius`
  float maxSpeed = 30;  // well under the solver's 100 units/s step limit
  float spin = 360;     // degrees per second of tumble given at a full push
  static constexpr float kMaxSpin = 720;
  eng::LayerMask mask = eng::LayerMask::All();

  static void Describe(eng::TypeInfo& t);
  // Pushes from this object's position now.
  void Push();
  void Push(eng::Vec2 centre);
  // The speed a body of `mass` gains at `distance`, before the cap on its whole speed.
  float SpeedGain(float mass, float distance) const;
};

// Goes off on any contact.
class TNTFireball : public eng::Behaviour, public IExplosive {
  RB_COMPONENT(TNTFireball, eng::Behaviour)
 public:
  eng::VoidEvent boomEndEvent;
  bool _isWorking = false;

  static void Describe(eng::TypeInfo& t);
  void OnCollisionEnter2D(const eng::Collision2D&) override { Boom(); }
  void Boom();
};

// Goes off on touching anything that has health.
class Bomb : public eng::Behaviour, public IExplosive {
  RB_COMPONENT(Bomb, eng::Behaviour)
 public:
  eng::VoidEvent destroyEvent;

  static void Describe(eng::TypeInfo& t);
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
};

// A countdown shown over the grenade, then the blast.
class Grenade : public Activation, public IRunning, public IExplosive {
  RB_COMPONENT(Grenade, Activation)
 public:
  eng::Ref<eng::Text> timer;
  eng::Ref<eng::Object> timerCanvas;
  eng::VoidEvent destroyEvent;
  bool activate = false;  // refuses activation
  float explosionTime = 3;
  bool isCountingDown = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Activate() override { ActivateGrenade(); }
  void ActivateGrenade();
  void Boom();
  bool IsRunning() const override { return isCountingDown; }

  // The label for `remaining` seconds: tenths, halves to the even tenth.
  static std::string Label(float remaining);

 private:
  eng::Routine Countdown();
};

// A rocket that flies along its own up direction and burns out.
class Firework : public Activation {
  RB_COMPONENT(Firework, Activation)
 public:
  float launchForce = 10;
  float destroyDelay = 3;
  eng::Ref<eng::ParticleSystem> effect;
  eng::VoidEvent destroyEvent;
  bool activate = false;
  eng::Ref<eng::Rigidbody2D> rb;

  static constexpr float kFadeSeconds = 3;  // the exhaust fades before the object goes

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void Activate() override;
  void DestroyFirework();
  void DestroyAfterTime();

 private:
  void Fly();
  eng::Routine Later(float seconds, void (Firework::*fn)());
};

// Whether an object is one of the charges above (a rocket is none: it may be
// built into a construction, and has no blast).
inline bool IsExplosive(const eng::Object& o) { return o.GetComponent<IExplosive>() != nullptr; }

}  // namespace game
