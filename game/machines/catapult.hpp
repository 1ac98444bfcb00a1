#pragma once
// The sandbox catapult: the drag hand throws a body gently into it, the
// player pulls the load back from the sling's centre within the tether, sees
// the strips and the dotted flight, and lets go to fire it the other way.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/pointer_router.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Catapult : public eng::Behaviour, public ICatapult, public eng::IPointerHandler {
  RB_COMPONENT(Catapult, eng::Behaviour)
 public:
  // Asked before the drag hand: a press on a loaded sling is a pull, never a pick.
  static constexpr int kPointerPriority = eng::PointerPriority::kDragHand - 5;
  // A character fired by a limb flies this much faster than a loose item.
  static constexpr float kCharacterFactor = 2;
  // Break thresholds of the load's hinges once it has flown for a second.
  static constexpr float kFlightBreak = 400;
  static constexpr float kCollideAgainSeconds = 1;

  std::vector<eng::Ref<eng::LineRenderer>> lineRenderers;
  std::vector<eng::Ref<eng::Transform>> stripPositions;
  eng::Ref<eng::Transform> center;
  float forceFactor = 4;
  float maxTetherLength = 5;
  float trajectoryOffeset = 0.5f;
  int number = 12;
  eng::Color firstTrajectoryDotColor{1, 0.85f, 0.3f, 1};
  std::shared_ptr<eng::Template> trajectoryDot;
  eng::VoidEvent shotEvent;  // the load is fired (the template binds the twang)

  eng::Ref<eng::Rigidbody2D> currentBird;
  eng::Vec2 startPos, endPos, forceAtPlayer;
  std::vector<eng::Ref<eng::Object>> trajectoryDots;
  bool isColliderClicked = false;
  bool canShoot = false;
  bool rbParent = false;
  bool startShoot = false;
  eng::Ref<eng::Rigidbody2D> catapultRb;
  bool freze = false;
  bool birdEnable = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  bool HasBird() const override { return currentBird.get() != nullptr; }
  void SetBird(eng::Rigidbody2D* bird) override;
  // Bindable: loads the body on `o`.
  void SetBirdBinding(eng::Object* o) {
    if (o) SetBird(o->GetComponent<eng::Rigidbody2D>());
  }
  void Initialization();
  eng::Vec2 calculatePosition(float elapsedTime) const;
  eng::Vec2 calculatePositionBinding(float elapsedTime) { return calculatePosition(elapsedTime); }
  void ActiveCollision();

  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerHold(const eng::PointerEvent& e) override { pointer_ = e.worldInView; }
  void OnPointerRelease(const eng::PointerEvent& e) override;
  void OnPointerCancel(const eng::PointerEvent& e) override { OnPointerRelease(e); }

 private:
  void BeginPull();
  void HoldPull();
  void Release();
  void Empty();
  void IgnoreLoad(bool ignore);
  void SetBreak(float force, float torque);
  eng::Routine CollideAgainLater();

  bool pressed_ = false, held_ = false, released_ = false;
  eng::Vec2 pointer_;
  // The catapult body's own constraint bits before the pull, given back exactly.
  int constraintsBefore_ = 0;
  // What loading changed, kept so the shot undoes exactly that, even once the
  // load itself is gone: the load's character (or the load and what hangs
  // under it), its colliders and hinges, and the colliders of the catapult.
  std::vector<eng::Ref<eng::Collider2D>> loadColliders_, catapultColliders_, parentColliders_;
  std::vector<eng::Ref<eng::HingeJoint2D>> loadHinges_;
  eng::Ref<eng::Collider2D> birdCollider_;
  eng::Ref<eng::Component> block_;  // a Block load, which does not snap while it flies
};

}  // namespace game
