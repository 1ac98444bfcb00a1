/*
 * Declares a launch level as three cooperating components: a controller that is also the pointer
 * handler, the projectiles it keeps in a list, and the targets, which hold a reference back to the
 * controller. Scene objects are held through Ref, and timed steps are coroutines that return
 * Routine. The sling settings start from the same values as the sandbox Catapult's, among them a
 * force factor of 4, a tether of 5 and 12 preview dots.
 */
#pragma once
// The slingshot pack's play: a queue of ragdoll characters flung from a
// sling at zombies standing in a structure. Won when every zombie has died,
// lost when the characters run out first (a later win still counts).
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/pointer_router.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace game {

// CameraScroll and Healthbar are named here just as Ref targets, so a declaration is enough and
// their headers stay out of this one.
class CameraScroll;
class Healthbar;
class AngryBirdsLevel;

// On the root of each projectile character.
class Bird : public eng::Behaviour {
  RB_COMPONENT(Bird, eng::Behaviour)
 public:
  eng::Ref<eng::Rigidbody2D> rb;  // the character's main body

  static void Describe(eng::TypeInfo& t);
  void ToggleRb(bool enable);
  void IgnoreCollider(eng::Collider2D* collider, bool ignore);
  void OffVelocity();
  // Returns a new vector of raw pointers that own nothing; wrap them in Ref before keeping them
  // across frames.
  std::vector<eng::Collider2D*> Colliders() const;

 private:
  eng::Routine OffVelocityRoutine();
};

class Slingshot : public LevelController, public ILevelSlingshot, public eng::IPointerHandler {
  RB_COMPONENT(Slingshot, LevelController)
 public:
  static constexpr const char* kTutorialKey = "TutorialTextAngryBirds12";
  static constexpr float kLaunchTorque = -60;
  // The same offset from the drag hand as Catapult uses, so a press near the sling reaches it
  // before the hand can pick something up.
  static constexpr int kPointerPriority = eng::PointerPriority::kDragHand - 5;

  eng::Ref<CameraScroll> cameraScroll;
  std::vector<eng::Ref<Bird>> birds;
  std::vector<eng::Ref<eng::LineRenderer>> lineRenderers;
  std::vector<eng::Ref<eng::Transform>> stripPositions;
  eng::Ref<eng::Collider2D> ground;
  eng::Ref<eng::Transform> center;
  float forceFactor = 4;
  float delay = 3;
  float moveToCenterTime = 1;
  float maxTetherLength = 5;
  float trajectoryOffeset = 0.5f;
  int number = 12;
  eng::Color firstTrajectoryDotColor{1, 0.85f, 0.3f, 1};
  eng::Ref<eng::Object> tutorial1, tutorial2;
  std::shared_ptr<eng::Template> trajectoryDot;
  bool tutorialComplete = true;
  int maxBirds = 5;
  bool canShoot = true;

  eng::Ref<eng::Rigidbody2D> currentBird;
  eng::Vec3 startPos, endPos, forceAtPlayer;
  std::vector<eng::Ref<eng::Object>> trajectoryDots;
  int currentIndex = 0;
  bool isColliderClicked = false;
  int zombieCount = 0;
  bool levelComplete = false;

  Slingshot() { pack = "Rodida Dedud Uzov"; }
  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  // Just stores the limit; the call itself neither adds nor removes birds.
  void SetMaxBirds(int n) override { maxBirds = n; }
  void Initialization() override;
  void ZombieKill();
  void AllBirdsUsed();
  void LevelComplete();
  void HideTutorialText();
  void ShowTutorialText2();

  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  // Records the latest position without moving anything.
  void OnPointerHold(const eng::PointerEvent& e) override { pointer_ = e.worldInView; }
  void OnPointerRelease(const eng::PointerEvent& e) override;
  // A cancelled pointer takes the release path, so the level cannot tell it from a lifted finger.
  void OnPointerCancel(const eng::PointerEvent& e) override { OnPointerRelease(e); }

 private:
  Bird* Current() const;
  void Grab();
  void Hold();
  void Release();
  void IgnoreGround(bool ignore);
  eng::Routine MoveToCenter(eng::Ref<Bird> bird);
  eng::Routine NextBird();
  // `step` must be a member taking no arguments and returning nothing, such as AllBirdsUsed or
  // HideTutorialText.
  eng::Routine After(float seconds, void (Slingshot::*step)());

  bool pressed_ = false, held_ = false, released_ = false, anyPress_ = false;
  eng::Vec2 pointer_;
};

// On each zombie target of a slingshot level.
class ZombieAngryBirdEvent : public eng::Behaviour {
  RB_COMPONENT(ZombieAngryBirdEvent, eng::Behaviour)
 public:
  bool alive = true;
  eng::VoidEvent destroyEvents;
  eng::Ref<Healthbar> healthbar;
  bool hpChoice = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void DestroyObject();

 private:
  eng::Ref<Slingshot> slingshot_;
};

}  // namespace game
