/*
 * Each frame two circles at the feet are tested against the ground mask, and the answer switches
 * the whole list of Balance limbs on or off. Start gathers that list once from the children, so a
 * limb added later is not switched here. ChangeBehaviour ends the cycle by clearing the flag that
 * Update tests. The ignore list keeps the character's own limbs, and whatever it holds, from
 * counting as ground.
 */
#include "game/characters/player_behaviour_controller.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/events.hpp"
#include "game/characters/balance.hpp"

namespace game {

RB_TYPE(PlayerBehaviourController)

void PlayerBehaviourController::Describe(eng::TypeInfo& t) {
  t.field("active", &PlayerBehaviourController::active);
  t.field("ragdollEnable", &PlayerBehaviourController::ragdollEnable);
  t.field("groundChecks", &PlayerBehaviourController::groundChecks);
  t.field("whatIsGround", &PlayerBehaviourController::whatIsGround);
  t.field("ignoreBalance", &PlayerBehaviourController::ignoreBalance);
  t.field("ignoreColliders", &PlayerBehaviourController::ignoreColliders);
  t.field("groundRadius", &PlayerBehaviourController::groundRadius);
  t.field("unActiveEvent", &PlayerBehaviourController::unActiveEvent);
  t.field("ground", &PlayerBehaviourController::ground);
  t.method("ChangeBehaviour", &PlayerBehaviourController::ChangeBehaviour);
  t.method("SetBehaviour", &PlayerBehaviourController::SetBehaviour);
}


void PlayerBehaviourController::Start() {
  _balances.clear();
  for (auto* b : gameObject().GetComponentsInChildren<Balance>()) _balances.emplace_back(b);
  // The offers count characters as they join.
  world().bus().Publish(CharacterAdded{&gameObject()});
  // Limbs listed in ignoreBalance drop out here, so neither Update nor ChangeBehaviour touches
  // them.
  std::erase_if(_balances, [this](const eng::Ref<Balance>& b) {
    return std::any_of(ignoreBalance.begin(), ignoreBalance.end(),
                       [&](const eng::Ref<Balance>& ig) { return ig.get() && ig.get() == b.get(); });
  });
}

void PlayerBehaviourController::Update() {
  // With fewer than two ground checks, or either of the first two missing, this false stands and
  // an active character keeps its limbs switched off.
  ground = false;
  if (groundChecks.size() >= 2 && groundChecks[0] && groundChecks[1]) {
    ground = CheckSurfaceAndIgnore(groundChecks[0]->position().xy(), whatIsGround, ignoreColliders, groundRadius) ||
             CheckSurfaceAndIgnore(groundChecks[1]->position().xy(), whatIsGround, ignoreColliders, groundRadius);
  }
  if (active && ragdollEnable) SetBehaviour(ground);
}

void PlayerBehaviourController::ChangeBehaviour() {
  // Cleared first, so the next Update cannot switch the limbs back on when the feet touch ground.
  active = false;
  unActiveEvent.Invoke();
  for (auto& b : _balances)
    if (b) b->SetEnabled(false);
}

void PlayerBehaviourController::SetBehaviour(bool state) {
  for (auto& b : _balances)
    if (b) b->SetEnabled(state);
}

void PlayerBehaviourController::AddToIgnoreColliders(eng::Collider2D* collider) {
  if (!collider) return;
  // A collider is listed once however often it is added, which keeps the scan made for each ground
  // hit short.
  for (auto& c : ignoreColliders)
    if (c.get() == collider) return;
  ignoreColliders.emplace_back(collider);
}

bool PlayerBehaviourController::CheckSurfaceAndIgnore(eng::Vec2 pos, eng::LayerMask mask,
                                                      const std::vector<eng::Ref<eng::Collider2D>>& ignore,
                                                      float radius) {
  // Runs twice a frame per character: the first surface that is not one of
  // the character's own limbs answers, and no list is built.
  return eng::Physics2D::OverlapCircleAny(pos, radius, mask, [&ignore](const eng::Collider2D* hit) {
           return std::none_of(ignore.begin(), ignore.end(),
                               // The address first: asking a reference whether it is
                               // still alive costs more, and only a match needs it.
                               [hit](const eng::Ref<eng::Collider2D>& c) { return c.stale() == hit && c.get() == hit; });
         }) != nullptr;
}

// Climbs one level at most. A limb answers with its character, but a worn armor piece, which hangs
// under an attach point of the limb, answers null.
eng::Object* CharacterOf(eng::Object* o) {
  if (!o) return nullptr;
  if (o->GetComponent<PlayerBehaviourController>()) return o;
  eng::Object* parent = o->parentObject();
  if (parent && parent->GetComponent<PlayerBehaviourController>()) return parent;
  return nullptr;
}

}  // namespace game
