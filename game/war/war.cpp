#include "game/war/war.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/services/prefs.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/services/ad.hpp"

namespace game {

namespace {
constexpr const char* kHintKey = "FirstHelpText";

eng::Color WithAlpha(eng::Color c, float a) {
  c.a = a;
  return c;
}
}  // namespace

// --- WarButton ---------------------------------------------------------------------------------

void WarButton::Describe(eng::TypeInfo& t) {
  t.field("activeButtonColor", &WarButton::activeButtonColor);
  t.field("outlineImage", &WarButton::outlineImage);
  t.field("logoImage", &WarButton::logoImage);
  t.field("helpText", &WarButton::helpText);
  t.field("playerSpawnParent", &WarButton::playerSpawnParent);
  t.method("OnButtonClick", &WarButton::OnButtonClick);
}

void WarButton::Start() {
  if (logoImage) defaultLogoColor = logoImage->color;
}

PlayerWarController* PlayerWarController::Of(CharacterController* c) {
  return c ? c->GetComponent<PlayerWarController>() : nullptr;
}

void WarButton::RebuildRoster() {
  allPlayers.clear();
  if (!playerSpawnParent) return;
  for (auto* child : playerSpawnParent->children()) {
    auto* cc = child->gameObject().GetComponent<CharacterController>();
    if (!cc || !cc->CanFight()) continue;
    auto* pbc = child->gameObject().GetComponent<PlayerBehaviourController>();
    auto* war = child->gameObject().GetComponent<PlayerWarController>();
    if (!pbc || !pbc->active || !war || !war->Ready()) continue;
    allPlayers.push_back(cc);
  }
  isWarReady = allPlayers.size() >= 2;
}

void WarButton::Update() {
  RebuildRoster();
  Look();
  if (inWarMode && allPlayers.size() <= 1) EndWar();
}

void WarButton::Look() {
  eng::Color c = inWarMode ? activeButtonColor : isWarReady ? defaultLogoColor : WithAlpha(defaultLogoColor, kTranslucent);
  if (logoImage) logoImage->SetColor(c);
  if (outlineImage) outlineImage->SetColor(c);
  if (helpText && !inWarMode) {
    helpText->SetColor(c);
    helpText->gameObject().SetActive(!eng::PlayerPrefs::HasKey(kHintKey));
  }
}

void WarButton::StartWar() {
  if (!isWarReady) return;
  Ad::SetEvent("War");
  inWarMode = true;
  if (helpText) helpText->gameObject().SetActive(false);
  eng::PlayerPrefs::SetInt(kHintKey, 1);
  Look();
  for (auto* cc : allPlayers) {
    if (!cc->CanFight()) continue;
    if (auto* w = PlayerWarController::Of(cc)) {
      w->allPlayers = allPlayers;
      w->inWarMode = true;
      w->InitiateCombat();
      w->isRotating = true;
    }
  }
}

void WarButton::EndWar() {
  inWarMode = false;
  Look();
  if (!playerSpawnParent) return;
  for (auto* child : playerSpawnParent->children()) {
    if (auto* w = child->gameObject().GetComponent<PlayerWarController>()) {
      w->inWarMode = false;
      w->WarEnd();
      StartCoroutine(IdleLater(w));
    }
  }
}

eng::Routine WarButton::IdleLater(PlayerWarController* c) {
  eng::Ref<PlayerWarController> ref(c);
  co_await eng::WaitSeconds{0.1f};
  if (ref) ref->InvokeIdle();
}

RB_TYPE(WarButton)

// --- PlayerWarController -----------------------------------------------------------------------

void PlayerWarController::Describe(eng::TypeInfo& t) {
  t.field("head", &PlayerWarController::head);
  t.field("frontHand", &PlayerWarController::frontHand);
  t.field("backHand", &PlayerWarController::backHand);
  t.field("center", &PlayerWarController::center);
  t.field("gizmosSphereRadius", &PlayerWarController::gizmosSphereRadius);
  t.field("yOffset", &PlayerWarController::yOffset);
}

void PlayerWarController::Start() {
  warButton = world().FindFirst<WarButton>();
  playerBehaviourController = GetComponent<PlayerBehaviourController>();
  playerController = GetComponent<CharacterController>();
}

CharacterController* PlayerWarController::FindNearestEnemy(CharacterController* self) const {
  if (!center) return nullptr;
  const eng::Vec2 me = center->position().xy();
  CharacterController* best = nullptr;
  float bestD = 0;
  for (auto* cc : allPlayers) {
    if (cc == self) continue;
    auto* w = Of(cc);
    if (!w || !w->center) continue;
    float d = (w->center->position().xy() - me).Length();
    if (!best || d < bestD) {
      best = cc;
      bestD = d;
    }
  }
  return best;
}

void PlayerWarController::InitiateCombat() {
  if (!center) return;
  currentEnemy = FindNearestEnemy(playerController);
  auto* w = Of(currentEnemy);
  if (w && w->center) MoveTowardsEnemy(*w->center);
}

void PlayerWarController::MoveTowardsEnemy(eng::Transform& enemyCenter) {
  // The root only ever turns in the plane, so its forward axis has no
  // in-plane part: every fighter gets the one setting-off push.
  eng::Vec2 d = enemyCenter.position().xy() - center->position().xy();
  float len = d.Length();
  d = len < 1e-5f ? eng::Vec2{0, 0} : d / len;
  if (playerController && playerController->body) playerController->body->AddForce(d * 1.5f, eng::ForceMode2D::Impulse);
  playerWalking = true;
}

void PlayerWarController::WarEnd() {
  playerWalking = false;
  currentEnemy = nullptr;
  attack = false;
  rotatingFrontHand = rotatingBackHand = isRotating = isEnemyOnLeft = false;
  walkForStart = false;
  if (playerController) playerController->Idle();
}

void PlayerWarController::InvokeIdle() {
  if (playerController) playerController->Idle();
}

void PlayerWarController::Update() {
  if (!playerController || !playerBehaviourController) return;
  if (warButton && playerController->CanFight()) {
    inWarMode = warButton->inWarMode;
    allPlayers = warButton->allPlayers;
  }
  const bool ground = playerBehaviourController->ground;
  if (inWarMode && ground && !walkForStart && !currentEnemy) walkForStart = true;
  if (walkForStart && ground) {
    timeOnGround += world().time.deltaTime;
    if (timeOnGround > 0.35f) {
      walkForStart = false;
      InitiateCombat();
    }
  } else {
    timeOnGround = 0;
  }
  auto* enemy = Of(currentEnemy);
  if (enemy && enemy->center && center) isEnemyOnLeft = enemy->center->position().x < center->position().x;
  if (attack && inWarMode && !rangedWeapon) {
    if (frontHand && !rotatingFrontHand)
      StartCoroutine(RotateHand(frontHand, true));
    else if (!frontHand && backHand && !rotatingBackHand)
      StartCoroutine(RotateHand(backHand, false));
  }
  if (enemy && enemy->center && center)
    distanceToEnemy = (enemy->center->position().xy() - center->position().xy()).Length();
  if (currentEnemy && std::find(allPlayers.begin(), allPlayers.end(), currentEnemy) == allPlayers.end()) {
    currentEnemy = nullptr;
    InitiateCombat();
  }
  if (playerWalking) {
    if (inWarMode && currentEnemy && playerController->body) playerController->Walk();
  } else if (inWarMode) {
    playerController->Idle();
  }
  UpdateGizmosLogic();
}

void PlayerWarController::FixedUpdate() {
  if (!playerWalking || !inWarMode || !currentEnemy || !playerController || !playerController->body) return;
  playerController->body->AddForce({isEnemyOnLeft ? -2.0f : 2.0f, 0});
}

void PlayerWarController::UpdateGizmosLogic() {
  if (!playerWalking && !nearlyEnemy && inWarMode) InitiateCombat();
  if (inWarMode) attack = false;
  nearlyEnemy = false;
  validEnemies.clear();
  // Only the current enemy's limbs count, so with none there is nothing to look for.
  if (center && currentEnemy) {
    const eng::Vec2 at = center->position().xy() + eng::Vec2{0, yOffset};
    const int layer = eng::World::LayerByName("Entity");
    const auto mask = layer >= 0 ? eng::LayerMask::Layer(layer) : eng::LayerMask::All();
    for (auto* c : eng::Physics2D::OverlapCircleAll(at, gizmosSphereRadius, mask)) {
      auto* owner = c->gameObject().GetComponentInParent<CharacterController>();
      if (owner && owner == currentEnemy && owner != playerController) validEnemies.push_back(c);
    }
  }
  if (!validEnemies.empty()) {
    nearlyEnemy = true;
    if (inWarMode && !rangedWeapon) attack = true;
  }
  if (nearlyEnemy && inWarMode && playerWalking) playerWalking = false;
}

eng::Routine PlayerWarController::RotateHand(eng::Rigidbody2D* handPtr, bool isFrontHand) {
  bool& mark = isFrontHand ? rotatingFrontHand : rotatingBackHand;
  eng::Ref<eng::Rigidbody2D> hand(handPtr);
  mark = true;
  if (rangedWeapon || meleeGun || !currentEnemy || !hand) {
    mark = false;
    co_return;
  }
  canBalance = false;
  co_await eng::WaitSeconds{world().random.Range(0.1f, 0.3f)};
  const bool left = isEnemyOnLeft;
  for (float t = 0; t < 0.4f && hand; t += world().time.deltaTime) {
    hand->MoveRotation((left ? 160.0f : -160.0f) * (t / 0.4f));
    co_await eng::NextFrame{};
  }
  if (hand) {
    const float a = hand->rotation() * 3.14159265f / 180.0f;
    eng::Vec2 right{std::cos(a), std::sin(a)};
    hand->AddForce(right * (left ? 150.0f : -150.0f));
  }
  co_await eng::WaitSeconds{world().random.Range(0.9f, 1.7f)};
  canBalance = true;
  mark = false;
}

RB_TYPE(PlayerWarController)

}  // namespace game
