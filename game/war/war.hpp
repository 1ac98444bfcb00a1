#pragma once
// War mode: a tap turns the placed characters against each other. Each
// fighter walks to its nearest rival and punches; the war ends when one or
// no fighter is left standing.
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class CharacterController;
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

class PlayerWarController : public eng::Behaviour {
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
  CharacterController* currentEnemy = nullptr;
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
  float timeOnGround = 0;
  float gizmosSphereRadius = 1;
  float yOffset = -0.05f;
  float distanceToEnemy = 0;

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
  // The fighting side of a character, if it has one.
  static PlayerWarController* Of(CharacterController* c);

 private:
  void UpdateGizmosLogic();
  eng::Routine RotateHand(eng::Rigidbody2D* hand, bool isFrontHand);
};

}  // namespace game
