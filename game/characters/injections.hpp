#pragma once
// Syringes: a needle that changes the character whose limb it touches
// (bigger, smaller, enraged, collapsed, zombie, cured), then sticks in the
// limb and pays its stars; the zombie mark; and the zombie walker that
// replaces the characters it bumps into by new walkers.
#include <memory>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/characters/zombie.hpp"

namespace game {

class Inject : public eng::Behaviour {
  RB_COMPONENT(Inject, eng::Behaviour)
 public:
  static constexpr int kStars = 5;
  // Repeated growing or shrinking stops at 1.3^±5 of the limb's size, and
  // its gravity never turns upward: past that a limb's collider degenerates
  // and falls through the world.
  static constexpr float kStep = 1.3f;
  static constexpr int kMaxSteps = 5;
  static constexpr float kGravityStep = 0.2f;

  static void Describe(eng::TypeInfo& t);
  void OnTriggerEnter2D(eng::Collider2D* other) override;

  // The needle's test and effect; false when `entity` is not for this kind.
  virtual bool TryInject(eng::Object& entity) { return false; }
  virtual void Activate(eng::Object& entity);
  virtual void ChangeModeObject();
  virtual void inject(eng::Object& entity);

  // False for a kinematic body, which the syringe stops touching instead.
  bool Reachable(eng::Object& entity);
  bool IsLiveEntity(eng::Object& entity);
  bool IsZombieEntity(eng::Object& entity);
  void PlaySoundInject();
  // Bindable forms, for scenes and scripts: the object is the touched limb.
  void InjectBinding(eng::Object* entity) {
    if (entity) TryInject(*entity);
  }
  bool IsLiveEntityBinding(eng::Object* entity) { return entity && IsLiveEntity(*entity); }
  bool IsZombieEntityBinding(eng::Object* entity) { return entity && IsZombieEntity(*entity); }
  void ActivateBinding(eng::Object* entity) {
    if (entity) Activate(*entity);
  }
  void injectBinding(eng::Object* entity) {
    if (entity) inject(*entity);
  }

  bool spent() const { return spent_; }

 protected:
  // Scales `limb` by `factor` within the clamp and moves its gravity by
  // `gravityDelta`; nothing changes once the clamp is reached.
  static void Resize(eng::Object& limb, float factor, float gravityDelta);
  // After `seconds`, gives the character `skin` and marks it a zombie or
  // takes the mark away (the cure also writes the save store first).
  eng::Routine ChangeSkin(eng::Ref<eng::Object> player, float seconds, std::shared_ptr<eng::Template> skin, bool zombie);

 private:
  eng::Routine SoundInject();
  bool spent_ = false;
};

class BigEntity : public Inject {
  RB_COMPONENT(BigEntity, Inject)
 public:
  static void Describe(eng::TypeInfo&) {}
  bool TryInject(eng::Object& entity) override;
};

class SmallEntity : public Inject {
  RB_COMPONENT(SmallEntity, Inject)
 public:
  static void Describe(eng::TypeInfo&) {}
  bool TryInject(eng::Object& entity) override;
};

class RageEntity : public Inject {
  RB_COMPONENT(RageEntity, Inject)
 public:
  static constexpr float kRageForce = 1000;
  static void Describe(eng::TypeInfo&) {}
  bool TryInject(eng::Object& entity) override;
};

class VormundEntity : public Inject {
  RB_COMPONENT(VormundEntity, Inject)
 public:
  static void Describe(eng::TypeInfo&) {}
  bool TryInject(eng::Object& entity) override;
};

class ZombieEntity : public Inject {
  RB_COMPONENT(ZombieEntity, Inject)
 public:
  std::shared_ptr<eng::Template> zombiePrefab;
  float timeToMakeZombie = 3;

  static void Describe(eng::TypeInfo& t);
  bool TryInject(eng::Object& entity) override;
};

class PeopleEntity : public Inject {
  RB_COMPONENT(PeopleEntity, Inject)
 public:
  std::shared_ptr<eng::Template> PeoplePrefab;
  float timeToMakePeople = 3;

  static void Describe(eng::TypeInfo& t);
  bool TryInject(eng::Object& entity) override;
};

// Marks syringe items (the help screen's injector hint; a catapult points
// one along the pull).
class Injector : public eng::Behaviour, public ILaunchAim {
  RB_COMPONENT(Injector, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  float LaunchAngleOffset() const override { return 0; }
};

// On a zombie walker: a character it bumps into becomes a new walker.
class ZombieBehaviour : public eng::Behaviour, public IWalkerConverter {
  RB_COMPONENT(ZombieBehaviour, eng::Behaviour)
 public:
  std::shared_ptr<eng::Template> zombiePrefab;

  static void Describe(eng::TypeInfo& t);
  void makeZombie(eng::Object* player);
  void Convert(eng::Object* character) override { makeZombie(character); }
};

}  // namespace game
