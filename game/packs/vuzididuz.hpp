#pragma once
// The Vuzididuz hero: walks and hops like the Raverazudo hero, with two
// zombies chasing at a time, and earns points from the damage he deals.
// Points (or rewarded adverts) buy the next weapon of an ordered list and
// more health; the points and both upgrade levels carry over between levels.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace eng {
class Animator;
class FixedJoint2D;
class Joystick;
class Text;
}  // namespace eng

namespace game {

class Balance;
class CharacterController;
class EnemyControl;
class Gun;
class Healthbar;
class IgnoreCollisionObject;
class Weapon;

// Two nearest of `enemies` to `from` by strict comparisons, walked in order:
// a nearer one than the best pushes the best to second place. Either may be null.
void NearestTwo(const std::vector<eng::Ref<EnemyControl>>& enemies, eng::Vec2 from, eng::Ref<EnemyControl>& first,
                eng::Ref<EnemyControl>& second);
// Forgets a dead enemy in whichever of the two slots holds it.
void ClearSlot(EnemyControl* dead, eng::Ref<EnemyControl>& first, eng::Ref<EnemyControl>& second);

class VuzididuzControl : public LevelController, public IChaseHero, public IWeaponSide {
  RB_COMPONENT(VuzididuzControl, LevelController)
 public:
  VuzididuzControl() { pack = "Vuzididuz"; }

  eng::LayerMask groundLayer = eng::LayerMask::All();
  eng::Ref<eng::Joystick> joystick;
  eng::Ref<Weapon> gun;
  float moveSpeed = 5;
  float jumpForce = 5;
  eng::Ref<Balance> frontHand, backHand;
  eng::Ref<CharacterController> characterController;
  eng::Ref<Healthbar> healthbar;
  eng::Ref<eng::Transform> groundPositions;
  eng::Ref<eng::Object> youWinText;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Ref<eng::Rigidbody2D> frontHandRb, backHandRb;
  eng::Vec2 circleOffset;
  float detectionRadius = 0.1f;
  eng::Ref<eng::Transform> handPositionToolsRight, handPositionToolsLeft;
  eng::Ref<eng::Transform> handPositionSwordRight, handPositionSwordLeft;
  eng::Ref<eng::FixedJoint2D> frontHandJoint, backHandJoint;
  eng::Ref<eng::Animator> adNotAvailablePanel;
  eng::Ref<IgnoreCollisionObject> ignoreCollisionObject;
  eng::Ref<eng::Object> upWeaponButton, upHealthButton;
  std::vector<eng::Ref<eng::Object>> weapons;
  eng::Ref<eng::Text> _moneyText;
  int costUpWeapon = 100;
  int costUpHealth = 100;
  eng::Ref<eng::Text> _costUpWeaponText, _costUpHealthText;
  eng::Ref<eng::Object> _canUpWeaponIcon, _dontCanUpWeaponIcon, _canUpHealthIcon, _dontCanUpHealthIcon;
  // A developer's shortcut: Space raises the health level for free. Off in every shipped scene.
  bool debugFreeHealth = false;

  // Runtime.
  eng::Vec2 moveDirection;
  std::vector<eng::Ref<EnemyControl>> enemies;
  eng::Ref<EnemyControl> activeEnemy1, activeEnemy2;
  bool weaponRotateLeft = false;
  bool swordEnable = false;
  bool swordActive = false;
  float score = 0;
  int weaponLevelCameramen = 0;
  int healthLevelCameramen = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  void StartLevel();
  void FindAllEnemies();
  void SetNearestEnemyActive();
  void ButtonDown();
  void ButtonUp();
  void ShowAd(const std::string& id);
  void WatchRewardedAds(const std::string& id);
  void UpWeaponButtonClick();
  void UpHealthButtonClick();
  void SetWeaponLevel(int level);
  void SetHealthLevel(int level);
  void TextDamage(float damage);
  void DestroyVidi();
  void DestroyObject();
  void LoadNextLevel();
  void CheckCostWeapon();
  void CheckCostHealth();
  void PlayMusic(int track);
  void EnemyDied(EnemyControl* enemy) override;

  int HeroKind() const override { return 1; }
  eng::Rigidbody2D* HeroBody() const override { return rb.get(); }
  int EnemyCount() const override;
  bool HasEnemy(const EnemyControl* enemy) const override;
  void TakeHit(float damage) override;
  bool WeaponRotateLeft() const override { return weaponRotateLeft; }

  // The weapon in hand now (weapons[weaponLevelCameramen], or the starting one).
  Weapon* HeldWeapon() const;
  // Where the held weapon sits: the sword points at weapon levels 3 and 7.
  eng::Transform* HandPoint() const;

 private:
  Gun* TheGun() const;
  void ShowScore();
  void StoreScore();
  void SetArms(float angle);
  eng::Routine Swing();
  eng::Ref<Weapon> held_;
  int rewardListener_ = 0;
};

}  // namespace game
