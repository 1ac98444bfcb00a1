#include "game/war/war.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/world.hpp"
#include "game/catalogue/events.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/services/prefs.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/services/ad.hpp"
#include "game/weapons/guns.hpp"

namespace game {

namespace {
constexpr const char* kHintKey = "FirstHelpText";

eng::Color WithAlpha(eng::Color c, float a) {
  c.a = a;
  return c;
}

// The upper arm a hand hangs from (the limb its elbow hinges on), or null
// for a hand jointed straight to the torso.
eng::Rigidbody2D* UpperArmOf(eng::Rigidbody2D* hand) {
  auto* hinge = hand ? hand->GetComponent<eng::HingeJoint2D>() : nullptr;
  eng::Rigidbody2D* upper = hinge ? hinge->connectedBody.get() : nullptr;
  return upper && upper->GetComponent<eng::HingeJoint2D>() && upper->GetComponent<Balance>() ? upper : nullptr;
}

void SetRestingAngle(eng::Rigidbody2D* limb, float angle) {
  if (auto* b = limb ? limb->GetComponent<Balance>() : nullptr) b->restingAngle = angle;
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
  loaded_ = world().bus().Subscribe<SandboxLoaded>([this](const SandboxLoaded&) {
    if (inWarMode) EndWar();
  });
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
  t.field("targetRotation", &PlayerWarController::targetRotation);
  t.field("rotationSpeed", &PlayerWarController::rotationSpeed);
}

void PlayerWarController::Start() {
  // From the registry, not a scan: a crowd spawned at once would make
  // every fighter walk the whole scene.
  warButton = world().FirstEnabled<WarButton>();
  playerBehaviourController = GetComponent<PlayerBehaviourController>();
  playerController = GetComponent<CharacterController>();
  if (frontHand) hands_ = frontHand->gameObject().GetComponentInParent<PutEntityInHands>();
}

eng::Transform* PlayerWarController::HeldItem() const {
  return hands_ && frontHand ? hands_->_entityNow.get() : nullptr;
}

void PlayerWarController::ItemTaken() {
  if (inWarMode && !playerHasWeapon) isRotating = true;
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
  if (!w || !w->center) return;
  // A gun holder closes in too, but only until its rival is in range:
  // standing still out of range it would never fire and the war would stall.
  const float d = (w->center->position().xy() - center->position().xy()).Length();
  if (!rangedWeapon || d > kFireRange) MoveTowardsEnemy(*w->center);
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
  aiming_ = false;
  aimedSide_ = 0;
  ReleaseArms();
  changeLocalScale = false;
  if (playerController) playerController->Idle();
  ForgetWeapon();
}

void PlayerWarController::ForgetWeapon() {
  if (weapon) weapon->working = false;
  weapon.reset();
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
  UpdateHands();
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
  if (enemy && enemy->center && center) {
    const bool left = enemy->center->position().x < center->position().x;
    isEnemyOnLeft = left;
    // A fighter walks at its rival, whichever way a blow last threw it.
    if (inWarMode && playerController) playerController->SetHeading(left ? -1.0f : 1.0f);
    // An aimed item that points away from a rival who changed sides turns round.
    if (inWarMode && playerHasWeapon && !isRotating && aimedSide_ != 0 && aimedSide_ != (left ? -1 : 1))
      isRotating = true;
  }
  if (attack && inWarMode && !rangedWeapon) {
    if (frontHand && !rotatingFrontHand)
      StartCoroutine(RotateHand(frontHand, true));
    else if (!frontHand && backHand && !rotatingBackHand)
      StartCoroutine(RotateHand(backHand, false));
  }
  Aim();
  if (enemy && enemy->center && center)
    distanceToEnemy = (enemy->center->position().xy() - center->position().xy()).Length();
  UpdateTrigger();
  if (currentEnemy && std::find(allPlayers.begin(), allPlayers.end(), currentEnemy.get()) == allPlayers.end()) {
    currentEnemy = nullptr;
    InitiateCombat();
  }
  if (playerWalking && inWarMode && rangedWeapon && currentEnemy && distanceToEnemy <= kFireRange)
    playerWalking = false;  // in range: stand and fire
  if (playerWalking) {
    if (inWarMode && currentEnemy && playerController->body) playerController->Walk();
  } else if (inWarMode) {
    playerController->Idle();
  }
  UpdateGizmosLogic();
}

void PlayerWarController::UpdateHands() {
  eng::Transform* item = HeldItem();
  if (!item || !item->gameObject().GetComponent<IHoldable>()) {
    playerHasWeapon = false;
    rangedWeapon = false;
    return;
  }
  playerHasWeapon = true;
  if (item != itemSeen_.get()) {
    itemSeen_ = item;
    auto* body = item->gameObject().GetComponent<eng::Rigidbody2D>();
    itemTurn_ = body && frontHand ? eng::mathf::DeltaAngle(frontHand->rotation(), body->rotation()) : -90.0f;
  }
  if (auto* gun = item->gameObject().GetComponent<Gun>()) {
    rangedWeapon = !gun->meleeGun;
    meleeGun = gun->meleeGun;
  } else {
    rangedWeapon = meleeGun = false;
  }
}

void PlayerWarController::Aim() {
  if (!isRotating || !inWarMode || !playerHasWeapon || !frontHand || !backHand) return;
  targetRotation = isEnemyOnLeft ? -kAimAngle : kAimAngle;
  canBalance = false;
  // The turn runs on its own clock from where the arm was: an arm held back
  // by its elbow or a blow still ends the turn at the aim.
  if (!aiming_) {
    aiming_ = true;
    aimAngle_ = frontHand->rotation();
  }
  const float step = rotationSpeed * world().time.deltaTime;
  const float d = eng::mathf::DeltaAngle(aimAngle_, targetRotation);
  aimAngle_ = std::fabs(d) <= step ? targetRotation : aimAngle_ + (d > 0 ? step : -step);
  HoldArms(aimAngle_);
  eng::Transform* item = HeldItem();
  if (item && !changeLocalScale && (item->localScale().y < 0) != isEnemyOnLeft) {
    changeLocalScale = true;
    PlaceForSide(*item);
  }
  if (std::fabs(eng::mathf::DeltaAngle(aimAngle_, targetRotation)) > 0.1f) return;
  isRotating = false;
  aiming_ = false;
  aimedSide_ = isEnemyOnLeft ? -1 : 1;
  changeLocalScale = false;
  for (eng::Rigidbody2D* arm : {frontHand.get(), backHand.get()}) SetRestingAngle(arm, targetRotation);
  if (auto* gun = item ? item->gameObject().GetComponent<Gun>() : nullptr) {
    weapon = gun;
    gun->working = true;
  }
  canBalance = true;
}

void PlayerWarController::HoldArms(float angle) {
  armAngle_ = angle;
  if (holdArms_) return;
  holdArms_ = true;
  StartCoroutine(HoldUpperArms());
  // The arms now hold the item at one angle; its weld to the back hand was
  // made wherever that hand happened to be and would wrench the pose apart.
  if (hands_ && hands_->leftHand && hands_->leftHand->enabled() && backHand &&
      hands_->leftHand->gameObject().GetComponent<eng::Rigidbody2D>() == backHand.get()) {
    hands_->leftHand->SetEnabled(false);
    backWeldOff_ = true;
  }
}

eng::Routine PlayerWarController::HoldUpperArms() {
  // A bent elbow turns only one way, so the upper arms follow the forearms.
  // Their resting angle is set at the end of the frame, after the walk
  // animation wrote its own, and their balance turns them at the next steps.
  while (holdArms_) {
    co_await eng::EndOfFrame{};
    if (!holdArms_ || !inWarMode) break;
    for (eng::Rigidbody2D* arm : {frontHand.get(), backHand.get()}) SetRestingAngle(UpperArmOf(arm), armAngle_);
  }
}

void PlayerWarController::ReleaseArms() {
  holdArms_ = false;
  if (backWeldOff_ && hands_ && hands_->leftHand && hands_->_entityNow) hands_->leftHand->SetEnabled(true);
  backWeldOff_ = false;
}

void PlayerWarController::TurnItem(float armAngle) {
  eng::Transform* item = HeldItem();
  if (auto* body = item ? item->gameObject().GetComponent<eng::Rigidbody2D>() : nullptr)
    body->MoveRotation(armAngle + itemTurn_);
}

void PlayerWarController::PlaceForSide(eng::Transform& item) {
  // Pointing left, the item would hang upside down from the hands: mirror it
  // top to bottom and put its grip back on the front hand, then weld again.
  auto* weld = frontHand->GetComponent<eng::FixedJoint2D>();
  auto* grip = item.gameObject().GetComponent<IHoldable>()->Grip();
  eng::Vec3 sc = item.localScale();
  item.SetLocalScale({sc.x, -sc.y, sc.z});
  // The body of a mirrored object turns the other way round: its angle is a
  // half turn from the unmirrored one's.
  itemTurn_ = eng::mathf::DeltaAngle(0, itemTurn_ + 180);
  if (!weld || !grip) return;
  const eng::Vec2 hand = frontHand->transform().TransformPoint(weld->anchor);
  const eng::Vec2 offset = grip->position().xy() - item.position().xy();
  item.SetPosition(eng::Vec3(hand - offset, PutEntityInHands::kHeldZ));
  if (!hands_) return;
  for (eng::FixedJoint2D* j : {hands_->leftHand.get(), hands_->rightHand.get()}) {
    if (!j || !j->enabled() || !j->connectedBody) continue;
    j->SetEnabled(false);
    j->SetEnabled(true);
  }
}

void PlayerWarController::UpdateTrigger() {
  if (!weapon) return;
  eng::Transform* item = HeldItem();
  if (!item || item != &weapon->transform()) {
    ForgetWeapon();
    return;
  }
  // Without a rival there is nothing to fire at.
  if (inWarMode) weapon->working = currentEnemy && distanceToEnemy <= kFireRange;
}

void PlayerWarController::FixedUpdate() {
  // Holding something, the forearms and the item turn as one: the item
  // outweighs a forearm many times over.
  if (inWarMode && holdArms_ && HeldItem()) {
    for (eng::Rigidbody2D* arm : {frontHand.get(), backHand.get()}) {
      if (!arm) continue;
      arm->MoveRotation(armAngle_);
    }
    TurnItem(armAngle_);
  }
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
  // Two blades that met would lock together and the fighters with them.
  if (eng::Transform* mine = HeldItem())
    if (auto* rival = Of(currentEnemy))
      if (eng::Transform* theirs = rival->HeldItem())
        for (auto* a : CollidersOf(mine->gameObject()))
          for (auto* b : CollidersOf(theirs->gameObject())) eng::Physics2D::IgnoreCollision(a, b);
  canBalance = false;
  co_await eng::WaitSeconds{world().random.Range(0.1f, 0.3f)};
  const bool left = isEnemyOnLeft;
  for (float t = 0; t < 0.4f && hand; t += world().time.deltaTime) {
    const float angle = (left ? 160.0f : -160.0f) * (t / 0.4f);
    if (HeldItem())
      HoldArms(angle);  // both hands hold the item: both arms swing it
    else
      hand->MoveRotation(angle);
    co_await eng::NextFrame{};
  }
  if (hand) {
    const float a = hand->rotation() * 3.14159265f / 180.0f;
    eng::Vec2 right{std::cos(a), std::sin(a)};
    hand->AddForce(right * (left ? 150.0f : -150.0f));
  }
  co_await eng::WaitSeconds{world().random.Range(0.9f, 1.7f)};
  if (!rangedWeapon) {
    canBalance = true;
    SetRestingAngle(hand, left ? 160.0f : -160.0f);
    if (HeldItem()) {
      SetRestingAngle(isFrontHand ? backHand.get() : frontHand.get(), left ? 160.0f : -160.0f);
      HoldArms(left ? 160.0f : -160.0f);
    }
  }
  mark = false;
}

RB_TYPE(PlayerWarController)
static_assert(std::is_base_of_v<IHeldItemAimer, PlayerWarController>);

}  // namespace game
