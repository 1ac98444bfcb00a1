#pragma once
// The zombie that chases a level's hero: it turns toward the hero, pushes
// that way while the hero's controller lets it chase, hops over blocks,
// swings its arm when close, and reports its death to the hero once. The
// last enemy of a level drops a power-up as it dies.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class CharacterController;
class Healthbar;
class IgnoreCollision;

// True when a circle of `radius` at `centre` touches a collider whose object
// carries a grid block: what makes a walker hop.
bool BlockAhead(eng::Vec2 centre, float radius);
// Moves the body straight up by `height` (a hop's step).
void Lift(eng::Rigidbody2D& body, float height);
// True when a circle of radius 0.1 at `feet` touches anything on `ground`.
bool OnGround(const eng::Transform* feet, eng::LayerMask ground);

// A level character's health is its bar: every hit its limbs take goes to
// `bar`, and the bar running empty calls `died` (held weakly on both sides,
// so either may go first).
void FeedHealthbar(eng::Object& character, Healthbar& bar, eng::Behaviour& owner, void (*died)(eng::Behaviour&));

class EnemyControl : public eng::Behaviour, public IKnockBackTarget {
  RB_COMPONENT(EnemyControl, eng::Behaviour)
 public:
  eng::LayerMask groundLayer = eng::LayerMask::All();
  std::shared_ptr<eng::Template> bloodEffect;
  bool zombieLeft = false;
  int level = 0;  // 0 the scene's Raverazudo hero, 1 the Vuzididuz hero, else `playerTransform`
  float moveSpeed = 5;
  float jumpForce = 5;
  eng::Ref<CharacterController> characterController;
  eng::Ref<Healthbar> healthbar;
  eng::Ref<eng::Transform> groundPositions;
  eng::Ref<eng::Rigidbody2D> frontHand;
  std::vector<eng::Ref<eng::Collider2D>> colliders;
  std::shared_ptr<eng::Template> powerUp;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Vec2 circleOffset;
  float detectionRadius = 0.1f;
  bool active = false;
  eng::Ref<eng::Object> playerTransform;
  float cooldownX = 1;
  float maxDistance = 2;
  bool stopOfNear = false;
  bool leftAndRight = false;
  // What a punch that lands takes off the hero's health (0: only its push).
  float punchDamage = 0;
  // This enemy's health against the level's zombieHealth (a boss takes more).
  float healthMultiplier = 1;

  // Runtime.
  eng::Vec2 moveDirection;
  bool rotatingFrontHand = false;
  bool powerUpSpawned = false;
  float distance = 0;
  eng::Ref<eng::Rigidbody2D> rig;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The health bar ran empty.
  void DestroyObject();
  void AddForce(eng::Vec2 direction, float force);
  // `item` and this enemy stop colliding.
  void IgnoreCollision(eng::Object* item);

  // The hero's controller, or null when the hero is gone or has none: an
  // enemy never keeps a pointer to a hero that may be destroyed.
  IChaseHero* Hero() const;
  // How many punches have started (tests, the state dump).
  int punches() const { return punches_; }

 private:
  eng::Routine Punch();
  eng::Ref<game::IgnoreCollision> ignore_;
  int punches_ = 0;
};

}  // namespace game
