#pragma once
// War mode: a tap turns the placed characters against each other. Each
// fighter walks to its nearest rival and punches or swings what it holds; a
// gun holder aims and fires once its rival is close enough. The war ends when
// one or no fighter is left standing.
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/graphic.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class CharacterController;
class Gun;
class PutEntityInHands;
class PlayerBehaviourController;
class PlayerWarController;

class WarButton : public eng::Behaviour {
  RB_COMPONENT(WarButton, eng::Behaviour)
 public:
  eng::Color activeButtonColor{1, 0.35f, 0.25f, 1};
  eng::Ref<eng::Image> outlineImage;
  eng::Ref<eng::Image> logoImage;
  eng::Ref<eng::Text> helpText;
  eng::Ref<eng::Transform> playerSpawnParent;
  eng::Color defaultLogoColor = eng::Color::White();
  bool isWarReady = false;
  bool inWarMode = false;
  std::vector<CharacterController*> allPlayers;

  static constexpr float kTranslucent = 0.294f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void OnButtonClick() { ToggleWarMode(); }
  void ToggleWarMode() { inWarMode ? EndWar() : StartWar(); }
  void StartWar();
  void EndWar();
  void RebuildRoster();

 private:
  void Look();
  eng::Routine IdleLater(PlayerWarController* c);
  // A loaded save brings its characters back at peace: a war going on ends.
  eng::Subscription loaded_;
};

class PlayerWarController : public eng::Behaviour, public IHeldItemAimer {
  RB_COMPONENT(PlayerWarController, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> head;
  eng::Ref<eng::Rigidbody2D> frontHand;
  eng::Ref<eng::Rigidbody2D> backHand;
  eng::Ref<eng::Transform> center;
  WarButton* warButton = nullptr;
  PlayerBehaviourController* playerBehaviourController = nullptr;
  CharacterController* playerController = nullptr;
  std::vector<CharacterController*> allPlayers;
  eng::Ref<CharacterController> currentEnemy;  // may be erased mid-war
  std::vector<eng::Collider2D*> validEnemies;
  bool inWarMode = false;
  bool walkForStart = false;
  bool playerWalking = false;
  bool rotatingFrontHand = false;
  bool rotatingBackHand = false;
  bool nearlyEnemy = false;
  bool attack = false;
  bool canBalance = true;
  bool isEnemyOnLeft = false;
  bool playerHasWeapon = false;
  bool rangedWeapon = false;
  bool meleeGun = false;
  bool isRotating = false;
  bool changeLocalScale = false;
  float timeOnGround = 0;
  float gizmosSphereRadius = 1;
  float yOffset = -0.05f;
  float targetRotation = 90;
  float rotationSpeed = 700;
  eng::Ref<Gun> weapon;  // the held gun once aimed
  float distanceToEnemy = 0;

  // A gun fires while its holder's rival is at most this far (centre to centre).
  static constexpr float kFireRange = 5;
  // Aimed arms point this far from hanging straight down, toward the rival.
  static constexpr float kAimAngle = 95;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void InitiateCombat();
  CharacterController* FindNearestEnemy(CharacterController* self) const;
  void MoveTowardsEnemy(eng::Transform& enemyCenter);
  void WarEnd();
  void InvokeIdle();
  bool Ready() const { return head && center && (frontHand || backHand); }
  bool CanBalance() const override { return canBalance; }
  void ItemTaken() override;
  // The item in the front hand's grip, or null.
  eng::Transform* HeldItem() const;
  // The fighting side of a character, if it has one.
  static PlayerWarController* Of(CharacterController* c);

 private:
  void UpdateHands();
  void Aim();
  void PlaceForSide(eng::Transform& item);
  // The arms (and what they hold) turn to `angle` at the next physics steps.
  void HoldArms(float angle);
  void ReleaseArms();
  eng::Routine HoldUpperArms();
  // Turns the held item with the arms, keeping the angle it was welded at.
  void TurnItem(float armAngle);
  void UpdateTrigger();
  void ForgetWeapon();
  void UpdateGizmosLogic();
  eng::Routine RotateHand(eng::Rigidbody2D* hand, bool isFrontHand);
  eng::Ref<PutEntityInHands> hands_;
  bool aiming_ = false;      // an aim turn is under way from aimAngle_
  float aimAngle_ = 0;
  int aimedSide_ = 0;
  eng::Ref<eng::Transform> itemSeen_;
  float itemTurn_ = -90;
  float armAngle_ = 0;     // where the arms holding an item are turned at war
  bool holdArms_ = false;
  bool backWeldOff_ = false;  // the held item's angle less the front arm's  // where the arms point once aimed: -1 left, 1 right, 0 not aimed
};

}  // namespace game
