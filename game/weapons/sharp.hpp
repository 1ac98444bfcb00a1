#pragma once
// Blades: a sharp item that sticks into a limb it hits edge first and fast
// enough, a sword that cuts when swung or spun, and an item that hurts only
// the kinds of objects it lists.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/catalogue/capabilities.hpp"

namespace eng {
class FixedJoint2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng

namespace game {

class CreateSound;
class FollowToMouse;

class SharpObject : public eng::Behaviour, public ISavedState, public ILaunchAim {
  RB_COMPONENT(SharpObject, eng::Behaviour)
 public:
  // Tip first along the pull, as a Sword.
  float LaunchAngleOffset() const override { return 0; }
  static constexpr float kImpaleSpeed = 4.5f;   // a blade must be faster than this to stick
  static constexpr float kTearOutSpeed = 5.5f;  // a dragged blade faster than this comes out
  static constexpr float kImpaleDamage = 10;

  float gizmoWidth = 1, gizmoHeight = 1;
  float gizmoOffsetX = 0, gizmoOffsetY = 0;
  eng::Ref<eng::SpriteRenderer> _spriteRenderer;
  eng::Ref<CreateSound> createSound;
  float embedDepth = 0.1f;
  std::shared_ptr<eng::Template> bloodSplashPrefab;
  eng::Ref<eng::Rigidbody2D> _rig;
  eng::Ref<FollowToMouse> followToMouse;
  bool isTouchingPlayer = false, wasTouchingPlayer = false;
  bool isStuck = false;
  eng::Ref<eng::Transform> parentTransform;
  eng::Ref<eng::Transform> objectCollision;
  eng::Ref<eng::FixedJoint2D> fixedJoint;
  eng::Vec2 contactPoint, contactDirection;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

  void OnSwordEnterPlayer();
  void OnSwordExitPlayer();
  // The blade's outline in world space, after the gizmo offset and scale.
  std::vector<eng::Vec2> WorldOutline() const;
  // A stuck blade keeps what its release must undo.
  eng::Json SaveState(const RefWriter& ref) const override;
  void LoadState(const eng::Json& state, const RefReader& find) override;

 private:
  // The speed before the last step: by the time the edges cross a limb the
  // contact has already slowed the blade, so the impact is judged by the
  // speed it came in with.
  float approachSpeed_ = 0;
  int sortingOrder_ = 0;  // the blade's own, given back on release
  // The character's colliders the blade stopped colliding with, kept so the
  // release can undo exactly that even after the character is gone.
  std::vector<eng::Ref<eng::Collider2D>> ignored_;
};

class Sword : public eng::Behaviour, public ILaunchAim {
  RB_COMPONENT(Sword, eng::Behaviour)
 public:
  // A catapult points the blade along the pull, tip first: our blades are
  // drawn with the tip along their local x axis.
  float LaunchAngleOffset() const override { return 0; }
  static constexpr float kCutSpeed = 5;
  static constexpr float kCutSpin = 100;  // counter-clockwise, degrees per second
  float damage = 100;
  eng::Ref<eng::Rigidbody2D> _rig;
  eng::VoidEvent cutEvent;  // every cut (its sound)

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
  static bool Cuts(float speed, float angularVelocity) { return speed >= kCutSpeed || angularVelocity >= kCutSpin; }

 private:
  // The motion before the step that made the contact (the contact has
  // already changed it when the sword hears of it).
  float speed_ = 0, spin_ = 0;
};

class DamageBlocks : public eng::Behaviour {
  RB_COMPONENT(DamageBlocks, eng::Behaviour)
 public:
  float damage = 10;
  std::vector<std::shared_ptr<eng::Template>> blocks;
  eng::Ref<eng::Rigidbody2D> _rig;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;

 private:
  std::vector<std::string> names_;
};

}  // namespace game
