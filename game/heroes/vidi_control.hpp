#pragma once
// The Raverazudo hero: steered with the on-screen stick, it walks, hops over
// blocks, turns its arms to face where it walks, fires its gun while the
// fire button is held or swings its sword once per press, buys health and
// damage upgrades with rewarded adverts, lets the nearest zombie chase it,
// and wins the level when the last zombie (or the boss) dies.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace eng {
class Animator;
class Joystick;
}  // namespace eng

namespace game {

class Balance;
class CharacterController;
class CreateSound;
class DamageUp;
class EnemyControl;
class Gun;
class Healthbar;
class HealthUp;
class Weapon;

// Its level's flow (next, restart, the counter) is LevelController's.
class VidiControl : public LevelController, public IChaseHero {
  RB_COMPONENT(VidiControl, LevelController)
 public:
  VidiControl() { pack = "Raverazudo"; }

  eng::LayerMask groundLayer = eng::LayerMask::All();
  eng::Ref<eng::Joystick> joystick;
  eng::Ref<Weapon> gun;
  float moveSpeed = 5;
  float jumpForce = 5;
  eng::Ref<Balance> frontHand, backHand;
  eng::Ref<CharacterController> characterController;
  eng::Ref<Healthbar> healthbar;
  eng::Ref<eng::Transform> groundPositions;
  eng::Ref<eng::Object> addHealthButton, addWeaponButton;
  eng::Ref<eng::Object> youWinText;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Ref<eng::Rigidbody2D> frontHandRb, backHandRb;
  eng::Vec2 circleOffset;
  float detectionRadius = 0.1f;
  std::vector<eng::Ref<eng::Object>> ironArmor, diamondArmor;

  // Runtime.
  eng::Vec2 moveDirection;
  std::vector<eng::Ref<EnemyControl>> enemies;
  eng::Ref<EnemyControl> activeEnemy;
  eng::Ref<HealthUp> healthUpObject;
  eng::Ref<DamageUp> damageUpObject;
  bool weaponRotateLeft = false;
  bool swordEnable = false;
  bool swordActive = false;
  int damageLevel = 0;
  int healthLevel = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  void StartLevel();
  // Every enemy of the scene, each once: a second call (a scene that starts
  // the level twice) does not list anyone twice.
  void FindAllEnemies();
  void SetNearestEnemyActive();
  void ButtonDown();
  void ButtonUp();
  void ShowAddHealthButton(HealthUp* p);
  void HideAddHealthButton();
  void ShowAddWeaponButton(DamageUp* p);
  void HideAddWeaponButton();
  void ShowAd(const std::string& id);
  void WatchRewardedAds(const std::string& id);
  void PowerUpHealth(float hpX);
  void PowerUpWeapon(float damageX);
  void EnemyDied(EnemyControl* enemy) override;
  void DestroyRaverazudo();
  // The hero died: the restart button, and the hero's body goes.
  void DestroyObject();
  void PlayMusic(int track);
  // Starts a sword swing (what the fire button does for a sword).
  void SwordSwing();

  int HeroKind() const override { return 0; }
  eng::Rigidbody2D* HeroBody() const override { return rb.get(); }
  int EnemyCount() const override;
  bool HasEnemy(const EnemyControl* enemy) const override;
  void TakeHit(float damage) override;

 private:
  eng::Routine Swing();
  void SetArms(float angle);
  Gun* TheGun() const;
  int rewardListener_ = 0;
};

// On the hero's body parts: a zombie that bumps into one is knocked back.
class VidiCollision : public eng::Behaviour {
  RB_COMPONENT(VidiCollision, eng::Behaviour)
 public:
  float repelForce = 10;
  static void Describe(eng::TypeInfo& t);
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
};

// A pickup zone of the hero levels: while the hero's main body stands in it
// the hero offers the zone's upgrade button.
class UpgradePickup : public eng::Behaviour {
  RB_COMPONENT(UpgradePickup, eng::Behaviour)
 public:
  eng::Ref<VidiControl> vidiControl;  // the scene's first hero when not set
  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnTriggerEnter2D(eng::Collider2D* other) override;
  void OnTriggerExit2D(eng::Collider2D* other) override;
  void DestroyObject();

 protected:
  virtual void Offer(VidiControl&, bool) {}
  virtual const char* Kind() const { return "an"; }
};

class HealthUp : public UpgradePickup {
  RB_COMPONENT(HealthUp, UpgradePickup)
 public:
  static void Describe(eng::TypeInfo&) {}

 protected:
  void Offer(VidiControl& hero, bool on) override;
  const char* Kind() const override { return "the health"; }
};

class DamageUp : public UpgradePickup {
  RB_COMPONENT(DamageUp, UpgradePickup)
 public:
  static void Describe(eng::TypeInfo&) {}

 protected:
  void Offer(VidiControl& hero, bool on) override;
  const char* Kind() const override { return "the damage"; }
};

}  // namespace game
