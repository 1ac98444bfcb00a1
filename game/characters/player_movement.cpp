#include "game/characters/player_movement.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/characters/player_behaviour_controller.hpp"

namespace game {

RB_TYPE(PlayerMovement)

void PlayerMovement::Describe(eng::TypeInfo& t) {
  t.field("speedacceleration", &PlayerMovement::speedacceleration);
  t.field("maxSpeed", &PlayerMovement::maxSpeed);
  t.field("Ground_Entity", &PlayerMovement::Ground_Entity);
  t.field("turnSpeed", &PlayerMovement::turnSpeed);
  // Bindings carry one argument: x is the new speed, y the seconds it lasts.
  t.method("SetMaxSpeed", &PlayerMovement::SetMaxSpeedBinding);
  t.method("ChangeTurn", &PlayerMovement::ChangeTurn);
}

void PlayerMovement::Start() { rb = GetComponent<eng::Rigidbody2D>(); }

void PlayerMovement::Update() {
  eng::Rigidbody2D* body = rb.get();
  if (!body) return;
  body->AddForce({turnSpeed * speedacceleration * eng::Time::deltaTime(), 0});
  RaycastTurn();
  eng::Vec2 v = body->velocity();
  if (v.x >= maxSpeed) v.x = maxSpeed;
  if (v.x <= -maxSpeed) v.x = -maxSpeed;
  body->SetVelocity(v);
}

namespace {
// The object a hit stands for: the body's object, or the collider's when it has no body.
eng::Object* HitObject(const eng::RaycastHit2D& hit) {
  if (hit.rigidbody) return &hit.rigidbody->gameObject();
  if (hit.collider) return &hit.collider->gameObject();
  return nullptr;
}
constexpr int kObstacleLayer = 6;
}  // namespace

bool PlayerMovement::IsObstacle(eng::Object* o) {
  if (!o) return false;
  if (CharacterOf(o)) return true;
  // Blocks belong to the construction module; found by name so walkers need not link it.
  if (const eng::TypeInfo* block = eng::TypeRegistry::Find("Block"))
    if (o->GetComponentByType(*block)) return true;
  return o->layer() == kObstacleLayer;
}

bool PlayerMovement::RaycastTurn() {
  eng::Transform* probe = transform().GetChild(0);
  if (!probe) return false;
  eng::Vec2 p = probe->position().xy();
  float s = turnSpeed;
  eng::Vec2 dir{s, 0};
  eng::RaycastHit2D hit = eng::Physics2D::Raycast({p.x + s, p.y}, dir, kProbeLength, Ground_Entity);
  if (!hit) hit = eng::Physics2D::Raycast({p.x + s, p.y - 1}, dir, kProbeLength, Ground_Entity);
  if (!hit) return false;
  eng::Object* hitObject = HitObject(hit);
  if (!IsObstacle(hitObject)) return false;
  ChangeTurn();

  // A zombie walker converts the living characters it bumps into (never other walkers).
  auto* converter = gameObject().GetComponent<IWalkerConverter>();
  eng::Object* victim = CharacterOf(hitObject);
  if (converter && victim && !victim->GetComponent<IWalkerConverter>()) converter->Convert(victim);
  return true;
}

void PlayerMovement::ChangeTurn() {
  float old = turnSpeed;
  turnSpeed = -turnSpeed;
  if (old >= 0) transform().SetLocalYaw180(true);    // face left
  if (turnSpeed >= 0) transform().SetLocalYaw180(false);  // face right
}

void PlayerMovement::SetMaxSpeed(float newSpeed, float timeForce) {
  StartCoroutine(SetMaxSpeedRoutine(newSpeed, timeForce));
}

eng::Routine PlayerMovement::SetMaxSpeedRoutine(float newSpeed, float timeForce) {
  float remembered = maxSpeed;
  maxSpeed = newSpeed;
  co_await eng::WaitSeconds{timeForce};
  maxSpeed = remembered;
}

}  // namespace game
