/*
 * Steers the player's hero and runs its level. Update turns the stick or keyboard into
 * moveDirection and the side the arms point to, and FixedUpdate applies the movement to the body.
 * The enemies list carries the level: StartLevel fills it, SetNearestEnemyActive wakes the closest
 * one, and EnemyDied removes one and then wakes the next or wins. Pickups ask the hero to show a
 * button, and an ad reward arrives in WatchRewardedAds, which uses up the pickup and applies and
 * stores the upgrade. VidiCollision, added to the body parts in Start, knocks enemies back.
 */
#include "game/heroes/vidi_control.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/effects/sound.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/level_link.hpp"
#include "game/items/weapon.hpp"
#include "game/services/ad.hpp"
#include "game/weapons/guns.hpp"
#include "game/weapons/sharp.hpp"

namespace game {

namespace {
void SetAllActive(const std::vector<eng::Ref<eng::Object>>& list, bool on) {
  for (auto& o : list)
    if (o) o->SetActive(on);
}
void Show(const eng::Ref<eng::Object>& o, bool on) {
  if (o) o->SetActive(on);
}
// The character a body belongs to: its top object.
eng::Object& CharacterOf(eng::Rigidbody2D& body) {
  // Climbs to the very top, so the character must not be parented under a larger object:
  // DestroyObject would destroy that object with it.
  eng::Transform* root = &body.transform();
  while (root->parent()) root = root->parent();
  return root->gameObject();
}
}  // namespace

void VidiControl::Describe(eng::TypeInfo& t) {
  t.field("groundLayer", &VidiControl::groundLayer);
  t.field("joystick", &VidiControl::joystick);
  t.field("gun", &VidiControl::gun);
  t.field("moveSpeed", &VidiControl::moveSpeed);
  t.field("jumpForce", &VidiControl::jumpForce);
  t.field("frontHand", &VidiControl::frontHand);
  t.field("backHand", &VidiControl::backHand);
  t.field("characterController", &VidiControl::characterController);
  t.field("healthbar", &VidiControl::healthbar);
  t.field("groundPositions", &VidiControl::groundPositions);
  t.field("addHealthButton", &VidiControl::addHealthButton);
  t.field("addWeaponButton", &VidiControl::addWeaponButton);
  t.field("youWinText", &VidiControl::youWinText);
  t.field("rb", &VidiControl::rb);
  t.field("frontHandRb", &VidiControl::frontHandRb);
  t.field("backHandRb", &VidiControl::backHandRb);
  t.field("circleOffset", &VidiControl::circleOffset);
  t.field("detectionRadius", &VidiControl::detectionRadius);
  t.field("ironArmor", &VidiControl::ironArmor);
  t.field("diamondArmor", &VidiControl::diamondArmor);
  t.method("StartLevel", &VidiControl::StartLevel);
  t.method("FindAllEnemies", &VidiControl::FindAllEnemies);
  t.method("SetNearestEnemyActive", &VidiControl::SetNearestEnemyActive);
  t.method("ButtonDown", &VidiControl::ButtonDown);
  t.method("ButtonUp", &VidiControl::ButtonUp);
  t.method("HideAddHealthButton", &VidiControl::HideAddHealthButton);
  t.method("HideAddWeaponButton", &VidiControl::HideAddWeaponButton);
  t.method("ShowAd", &VidiControl::ShowAd);
  t.method("WatchRewardedAds", &VidiControl::WatchRewardedAds);
  t.method("PowerUpHealth", &VidiControl::PowerUpHealth);
  t.method("PowerUpWeapon", &VidiControl::PowerUpWeapon);
  t.method("DestroyRaverazudo", &VidiControl::DestroyRaverazudo);
  t.method("DestroyObject", &VidiControl::DestroyObject);
  t.method("PlayMusic", &VidiControl::PlayMusic);
  t.method("SwordSwing", &VidiControl::SwordSwing);
}

// Null for a weapon that has no Gun, such as a sword. Callers rely on this to tell shooting from
// swinging.
Gun* VidiControl::TheGun() const { return gun ? gun->gameObject().GetComponent<Gun>() : nullptr; }

// The order matters: the level's health is set before the upgrade multiplies it, and the limbs are
// connected to the bar before any hit can arrive through it.
void VidiControl::Start() {
  if (auto lv = level_link::CurrentLevel(); lv.found && healthbar) healthbar->UpdateMaxHP(lv.vidiHealth);
  if (healthbar && rb)
    FeedHealthbar(CharacterOf(*rb), *healthbar, *this,
                  [](eng::Behaviour& b) { static_cast<VidiControl&>(b).DestroyObject(); });
  // Every body part knocks a zombie back.
  if (rb)
    for (auto* part : CharacterOf(*rb).GetComponentsInChildren<eng::Rigidbody2D>())
      if (!part->gameObject().GetComponent<VidiCollision>()) part->gameObject().AddComponent<VidiCollision>();
  // A weapon laid in the scene beside the hero starts in its hands.
  if (gun && !gun->putted && rb)
    if (auto* hands = CharacterOf(*rb).GetComponent<IPutEntityInHands>(); hands && hands->CanPut(&gun->transform()))
      hands->Put(&gun->transform());
  // Decided once here from the weapon held at the start.
  swordEnable = gun && gun->gameObject().GetComponent<Sword>();
  damageLevel = level_link::DamageLevel();
  healthLevel = level_link::HealthLevel();
  if (healthLevel == 2 || healthLevel == 1) {
    // Builds on the maximum set above, so a level health of 100 becomes 150. Done the other way
    // round, the level's value would overwrite the upgrade.
    if (healthbar) healthbar->UpdateMaxHP(healthbar->maxHealth * 1.5f);
    if (healthLevel == 2) {
      SetAllActive(ironArmor, false);
      SetAllActive(diamondArmor, true);
    } else {
      SetAllActive(ironArmor, true);
    }
  }
  if (damageLevel == 1)
    if (Gun* g = TheGun()) g->bulletSpeed *= 2;
  // The arms start held out to the right, as facing right holds them.
  if (frontHand) frontHand->restingAngle = 90;
  if (backHand) backHand->restingAngle = 90;
  weaponRotateLeft = false;
}

void VidiControl::OnEnable() {
  // The listener captures `this` while the event is static and outlives the hero, so OnDisable has
  // to remove it.
  rewardListener_ = Ad::rewarded.AddListener([this](const std::string& id) { WatchRewardedAds(id); });
}

void VidiControl::OnDisable() {
  Ad::rewarded.RemoveListener(rewardListener_);
  rewardListener_ = 0;
}

void VidiControl::Update() {
  // An assigned stick replaces the keyboard axis altogether.
  float h = joystick ? joystick->Horizontal() : eng::Input::GetAxis("Horizontal");
  // Past the tiny dead zone the direction is a full 1 or -1, so a half-pushed stick walks at full
  // speed.
  if (std::fabs(h) <= 0.00001f) moveDirection = {};
  else moveDirection = {h > 0 ? 1.0f : -1.0f, 0};
  // The angles are written just when the side changes. Written every frame, they would overwrite
  // those that Swing sets. With no input the arms stay on the last side.
  if (h > 0 && weaponRotateLeft) {
    if (frontHand) frontHand->restingAngle = 90;
    if (backHand) backHand->restingAngle = 90;
    weaponRotateLeft = false;
  } else if (h < 0 && !weaponRotateLeft) {
    if (frontHand) frontHand->restingAngle = -90;
    if (backHand) backHand->restingAngle = -90;
    weaponRotateLeft = true;
  }
  if (eng::Input::GetKeyDown(eng::KeyCode::Space) && swordEnable) SwordSwing();
}

void VidiControl::FixedUpdate() {
  if (!rb) return;
  // Hops are checked each physics step, not each drawn frame: the climb per
  // second is then the same at any frame rate.
  eng::Transform& t = rb->transform();
  // Probes along the body's right axis; a negative scale turns the probe to the left.
  eng::Vec2 probe = rb->position() + t.right() * (transform().localScale().x * circleOffset.x) + t.up() * circleOffset.y;
  if (BlockAhead(probe, detectionRadius) && OnGround(groundPositions.get(), groundLayer)) {
    eng::Log::Info("Jump");
    Lift(*rb, jumpForce * world().time.fixedDeltaTime);
  }
  // Replaces the whole velocity, the vertical part included, so speed gained from a fall or a
  // knock lasts until the next step at most.
  rb->SetVelocity(moveDirection * moveSpeed);
  if (characterController) {
    if (moveDirection.SqrLength() > 0) characterController->Walk();
    else characterController->Idle();
  }
}

// The list must be filled before the nearest enemy can be chosen from it.
void VidiControl::StartLevel() {
  FindAllEnemies();
  SetNearestEnemyActive();
  eng::Log::Info("Level started with " + std::to_string(enemies.size()) + " enemies");
}

// Adds to the list without clearing it, so a repeated call brings in new enemies and keeps the
// known ones single.
void VidiControl::FindAllEnemies() {
  for (auto* e : world().FindEnabled<EnemyControl>())
    if (!HasEnemy(e)) enemies.push_back(eng::Ref<EnemyControl>(e));
}

// Counts live references, so the result can be below enemies.size(). A dying EnemyControl reads it
// to learn whether it is the last.
int VidiControl::EnemyCount() const {
  return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [](auto& e) { return bool(e); }));
}

bool VidiControl::HasEnemy(const EnemyControl* enemy) const {
  // The null test is needed because a dead reference in the list yields null too and would match a
  // null argument.
  return enemy && std::any_of(enemies.begin(), enemies.end(), [&](auto& e) { return e.get() == enemy; });
}

void VidiControl::TakeHit(float damage) {
  if (healthbar && !lost()) healthbar->TakeDamage(damage);
}

// Keeps a running minimum and moves the active mark along with it: distances 5, 3, 4 wake the
// first, then the second in its place, and pass over the third. The starting 1e30 lets the first
// enemy win, which also switches off the one active before.
void VidiControl::SetNearestEnemyActive() {
  std::erase_if(enemies, [](auto& e) { return !e; });  // destroyed without a word
  if (enemies.empty() || !rb) return;
  float best = 1e30f;
  for (auto& e : enemies) {
    eng::Vec2 at = e->rb ? e->rb->position() : e->transform().position().xy();
    float d = (at - rb->position()).Length();
    if (d < best) {
      best = d;
      // Switched off before the new one is switched on: when both are the same enemy, it must end
      // up active.
      if (activeEnemy) activeEnemy->active = false;
      activeEnemy = e;
      e->active = true;
    }
  }
}

// A gun works for as long as the button is held, until ButtonUp; a sword swings once per press.
void VidiControl::ButtonDown() {
  if (Gun* g = TheGun()) g->working = true;
  else if (swordEnable) SwordSwing();
}

void VidiControl::ButtonUp() {
  if (Gun* g = TheGun()) g->working = false;
}

void VidiControl::SwordSwing() {
  // Two swings must not overlap: the second would save the first one's frozen constraints as
  // `before` and leave the body frozen at the end.
  if (!swordEnable || swordActive) return;
  StartCoroutine(Swing());
}

void VidiControl::SetArms(float angle) {
  if (frontHandRb)
    if (auto* b = frontHandRb->gameObject().GetComponent<Balance>()) b->restingAngle = angle;
  if (backHand) backHand->restingAngle = angle;
}

// Four waits add up to 0.85 seconds. Facing right, the arms go to 150, then 10, then back to the
// resting 90; facing left, the signs flip. The side is read once, at the start.
eng::Routine VidiControl::Swing() {
  swordActive = true;
  float s = weaponRotateLeft ? -1.0f : 1.0f;
  // Saved so the end can restore exactly what was set, including a FreezePositionY that was
  // already there.
  int before = rb ? rb->constraints() : 0;
  if (rb) rb->SetConstraints(before | eng::RigidbodyConstraints2D::FreezePositionY);
  co_await eng::WaitSeconds{0.15f};
  SetArms(s * 150);
  co_await eng::WaitSeconds{0.2f};
  SetArms(s * 10);
  co_await eng::WaitSeconds{0.25f};
  SetArms(s * 90);
  co_await eng::WaitSeconds{0.25f};
  if (rb) rb->SetConstraints(before);
  swordActive = false;
}

void VidiControl::ShowAddHealthButton(HealthUp* p) {
  // Remembered so that the reward can use up this very pickup.
  healthUpObject = p;
  Show(addHealthButton, true);
}
void VidiControl::HideAddHealthButton() { Show(addHealthButton, false); }
void VidiControl::ShowAddWeaponButton(DamageUp* p) {
  damageUpObject = p;
  Show(addWeaponButton, true);
}
void VidiControl::HideAddWeaponButton() { Show(addWeaponButton, false); }

void VidiControl::ShowAd(const std::string& id) { Ad::ShowReward(id); }

// Ids other than these two are ignored. The pickup may already be gone when the reward comes, and
// the upgrade is applied all the same.
void VidiControl::WatchRewardedAds(const std::string& id) {
  if (id == "Health") {
    if (healthUpObject) healthUpObject->DestroyObject();
    // The pickup is gone, and its button with it (no trigger exit will say so).
    HideAddHealthButton();
    PowerUpHealth(1.5f);
  } else if (id == "Damage") {
    if (damageUpObject) damageUpObject->DestroyObject();
    HideAddWeaponButton();
    PowerUpWeapon(2);
  }
}

// healthLevel still holds the value read in Start, so the armour follows the level before this
// upgrade: 0 puts on iron, 1 changes iron for diamond.
void VidiControl::PowerUpHealth(float hpX) {
  level_link::SetHealthLevel(healthLevel + 1);
  if (healthbar) {
    healthbar->maxHealth *= hpX;
    healthbar->RegenHP();
  }
  if (healthLevel == 1) {
    SetAllActive(ironArmor, false);
    SetAllActive(diamondArmor, true);
  } else if (healthLevel == 0) {
    SetAllActive(ironArmor, true);
  }
}

// The gun in hand changes at once, while the stored level lets Start apply the doubling again in a
// later scene when it reads 1.
void VidiControl::PowerUpWeapon(float damageX) {
  level_link::SetDamageLevel(damageLevel + 1);
  if (Gun* g = TheGun()) g->bulletSpeed *= damageX;
}

// The dying enemy is still a live object here, so it must leave activeEnemy and the list before
// the search, which could otherwise choose it again.
void VidiControl::EnemyDied(EnemyControl* enemy) {
  if (activeEnemy.get() == enemy) activeEnemy = nullptr;
  std::erase_if(enemies, [&](auto& e) { return !e || e.get() == enemy; });
  SetNearestEnemyActive();
  if (enemies.empty()) Win();
}

// Wins outright, whatever enemies remain in the list.
void VidiControl::DestroyRaverazudo() {
  Show(youWinText, true);
  Win();
}

void VidiControl::DestroyObject() {
  // The first result stands: a hero whose bar empties after the win does not turn it into a loss.
  if (won() || lost()) return;
  Lose();
  Show(completeLevelButton, false);
  // Stops a gun whose button is still held down.
  if (Gun* g = TheGun()) g->working = false;
  eng::Log::Info("Hero died");
  // The hero's whole character goes; this controller stays for the buttons.
  if (rb) eng::Destroy(&CharacterOf(*rb));
}

void VidiControl::PlayMusic(int track) { level_link::PlayMusic(track); }

// VidiCollision ----------------------------------------------------------------

void VidiCollision::Describe(eng::TypeInfo& t) { t.field("repelForce", &VidiCollision::repelForce); }

void VidiCollision::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (!c.gameObject || c.contacts.empty()) return;
  // Looks exactly one level up, so the part that was hit must be a direct child of the enemy's
  // object.
  eng::Object* parent = c.gameObject->parentObject();
  EnemyControl* enemy = parent ? parent->GetComponent<EnemyControl>() : nullptr;
  if (!enemy) return;
  // A contact at x 3 on a part at x 2 pushes the enemy to the right, away from the hero's part.
  bool right = c.contacts.front().point.x > transform().position().x;
  enemy->AddForce({right ? 1.0f : -1.0f, 0}, repelForce);
}

// Pickups ----------------------------------------------------------------------

namespace {
// The hero's main body entering or leaving a pickup zone.
bool IsHeroBody(const VidiControl* hero, eng::Collider2D* other) {
  if (!hero || !other || !hero->rb) return false;
  // Limbs cross the zone as well; matching the main body's transform keeps an arm that swings out
  // from hiding the button. After the hero's death its body reference is empty and the answer is
  // false.
  return other->gameObject().tag == "Player" && &other->transform() == &hero->rb->transform();
}
VidiControl* FirstHero(eng::World& w) { return w.FirstEnabled<VidiControl>(); }
}  // namespace

void UpgradePickup::Describe(eng::TypeInfo& t) {
  t.field("vidiControl", &UpgradePickup::vidiControl);
  t.method("DestroyObject", &UpgradePickup::DestroyObject);
}
void UpgradePickup::Start() {
  // A hero assigned in the scene is kept; the search fills an empty reference.
  if (!vidiControl) vidiControl = FirstHero(world());
}
// Offer is where the kinds of pickup differ: each shows or hides its own button on the hero.
void UpgradePickup::OnTriggerEnter2D(eng::Collider2D* other) {
  if (!IsHeroBody(vidiControl.get(), other)) return;
  Offer(*vidiControl, true);
  eng::Log::Info(std::string("Player on ") + Kind() + " upgrade");
}
void UpgradePickup::OnTriggerExit2D(eng::Collider2D* other) {
  if (!IsHeroBody(vidiControl.get(), other)) return;
  Offer(*vidiControl, false);
  eng::Log::Info(std::string("Player left ") + Kind() + " upgrade");
}
void UpgradePickup::DestroyObject() { eng::Destroy(&gameObject()); }

void HealthUp::Offer(VidiControl& hero, bool on) {
  // Passes itself along so that the hero knows which pickup to destroy after the reward.
  if (on) hero.ShowAddHealthButton(this);
  else hero.HideAddHealthButton();
}
void DamageUp::Offer(VidiControl& hero, bool on) {
  if (on) hero.ShowAddWeaponButton(this);
  else hero.HideAddWeaponButton();
}

RB_TYPE(VidiControl)
RB_TYPE(VidiCollision)
RB_TYPE(UpgradePickup)
RB_TYPE(HealthUp)
RB_TYPE(DamageUp)

}  // namespace game
