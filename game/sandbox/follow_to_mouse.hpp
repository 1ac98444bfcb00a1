#pragma once
// The drag hand, the "move" tool: a touch picks the body under the finger and
// a target joint pulls it along; while carried it may be put into a
// character's hands, snapped onto a construction or loaded into a catapult.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_router.hpp"


namespace game {

class Activation;
class Mode;
struct IPutEntityInHands;

class FollowToMouse : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(FollowToMouse, eng::Behaviour)
 public:
  float maxForce = 1000;
  eng::LayerMask findMask;
  std::string exceptionName;
  eng::Ref<eng::GraphicRaycaster> m_Raycaster;
  eng::Ref<eng::EventSystem> m_EventSystem;
  eng::VoidEvent buildEvent;
  eng::Ref<eng::Component> _exceptionChecker;  // an ExceptionChecker, when the economy provides it

  eng::Ref<eng::Component> block;  // BlockConnector of the last touch
  eng::Ref<eng::Rigidbody2D> _rig;
  eng::Ref<eng::TargetJoint2D> _joint;
  eng::Ref<Activation> _activation;
  eng::Ref<eng::Collider2D> _collider;
  bool freezed = false;
  eng::Ref<Mode> modeScript;
  // The held body's constraints when it was picked: a rotation lock the item
  // has of its own comes back when it is let go.
  int _pickedConstraints = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The press picks (FindRig); the hand keeps the stroke to itself while it
  // carries a body that moves, so the view does not pan under it.
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerHold(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;
  void OnPointerCancel(const eng::PointerEvent& e) override;

  void FindRig(eng::Vec2 point);
  void EndDrag();
  // A uniformly drawn entry of a construction's childBlocks (the world's
  // generator, 0 up to but not including the count); empty when there is none.
  template <class List>
  typename List::value_type GetRandomBlockFromChildBlocks(const List& childBlocks) {
    if (childBlocks.empty()) return {};
    return childBlocks[static_cast<size_t>(world().random.Range(0, static_cast<int>(childBlocks.size())))];
  }

 private:
  // The drag point while the pointer is down (the world point under it).
  bool hasPoint_ = false;
  eng::Vec2 point_;
  // A press waiting for this frame's Update, where picking has always run.
  bool pressPending_ = false;
  bool pressByTouch_ = false;
  eng::Subscription releaseSub_;
  void Search(eng::Vec2 point, bool again);
  void StartJoint(eng::Rigidbody2D* body, eng::Collider2D* collider, eng::Vec2 point);
  void DestroyJoint();
  void ClearPick();
  void Equip();
  void LoadCatapult();
  // While armor is carried close to a limb that would take it, that limb is
  // lit; letting go there puts the armor on.
  void FindArmorTarget();
  void LightArmorTarget(eng::Object* limb, IPutEntityInHands* hands);
  eng::Ref<eng::Object> armorLimb_;
  eng::Ref<eng::SpriteRenderer> armorLit_;
  eng::Color armorLitColor_;
  IPutEntityInHands* armorHands_ = nullptr;  // valid while armorLimb_ lives

 public:
  // How near (world units, armor to limb) a carried armor item lights the
  // limb that takes it, and the light's tint.
  static constexpr float kArmorReach = 1.2f;
  static constexpr eng::Color kArmorLight{1.0f, 0.92f, 0.45f, 1.0f};
  eng::Object* armorTarget() const { return armorLimb_.get(); }
};

// True when the world-space direction from `from` to `to` and the velocity
// point the same way (their unit vectors' dot product is above 0).
bool MovesToward(eng::Vec2 from, eng::Vec2 to, eng::Vec2 velocity);

}  // namespace game
