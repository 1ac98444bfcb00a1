/*
 * Runs a side-scrolling fight in which damage dealt to enemies becomes points that pay for better
 * weapons and more health. Start restores the upgrade levels and score from EventsManager, and
 * StartLevel then lists the enemies and wakes the two nearest. Update turns input into a
 * direction, a facing side and a weapon position, which FixedUpdate applies to the body. An
 * enemy's death comes in through EnemyDied, which wakes the next pair or wins the level once the
 * list is empty. SetWeaponLevel and SetHealthLevel are the common path for restored, bought and
 * advert-paid upgrades.
 */
#include "game/packs/vuzididuz.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/economy/give_star.hpp"
#include "game/gadgets/volcano.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/level_link.hpp"
#include "game/items/weapon.hpp"
#include "game/services/ad.hpp"
#include "game/weapons/guns.hpp"
#include "game/weapons/sharp.hpp"

namespace game {

namespace {
// Accepts an unset reference, so a scene may leave out icons and buttons it does not use.
void Show(const eng::Ref<eng::Object>& o, bool on) {
  if (o) o->SetActive(on);
}
// Climbs to the topmost parent, so the result is the whole character even when the body is a limb
// deep in the hierarchy.
eng::Object& CharacterOf(eng::Rigidbody2D& body) {
  eng::Transform* root = &body.transform();
  while (root->parent()) root = root->parent();
  return root->gameObject();
}
// Measures from the physics body when there is one, since that body can move away from the object
// that holds the EnemyControl.
eng::Vec2 BodyAt(const EnemyControl& e) { return e.rb ? e.rb->position() : e.transform().position().xy(); }
}  // namespace

void NearestTwo(const std::vector<eng::Ref<EnemyControl>>& enemies, eng::Vec2 from, eng::Ref<EnemyControl>& first,
                eng::Ref<EnemyControl>& second) {
  // Both start beyond any real distance, so the first live enemy is taken as the best. With
  // distances 5, 3, 4 and empty slots: 5 takes first, 3 takes first and pushes 5 to second, then 4
  // beats 5 and replaces it, leaving 3 and 4.
  float best = 1e30f, next = 1e30f;
  for (auto& e : enemies) {
    if (!e) continue;
    float d = (BodyAt(*e) - from).Length();
    if (d < best) {
      next = best;
      // The old best must move down before first is overwritten. On the first live enemy this
      // copies whatever the caller's slot held on entry, which is why a dead enemy has to be
      // cleared from the slots before the call.
      second = first;
      best = d;
      first = e;
    } else if (d < next) {
      next = d;
      second = e;
    }
  }
}

// The slots are tested independently because both can hold the same enemy: with A alone in the
// list and already in first, NearestTwo copies it to second as well.
void ClearSlot(EnemyControl* dead, eng::Ref<EnemyControl>& first, eng::Ref<EnemyControl>& second) {
  if (first.get() == dead) first = nullptr;
  if (second.get() == dead) second = nullptr;
}

// Run-time state such as enemies, score and the two upgrade levels is not registered here; Start
// and StartLevel fill it in.
void VuzididuzControl::Describe(eng::TypeInfo& t) {
  t.field("groundLayer", &VuzididuzControl::groundLayer);
  t.field("joystick", &VuzididuzControl::joystick);
  t.field("gun", &VuzididuzControl::gun);
  t.field("moveSpeed", &VuzididuzControl::moveSpeed);
  t.field("jumpForce", &VuzididuzControl::jumpForce);
  t.field("frontHand", &VuzididuzControl::frontHand);
  t.field("backHand", &VuzididuzControl::backHand);
  t.field("characterController", &VuzididuzControl::characterController);
  t.field("healthbar", &VuzididuzControl::healthbar);
  t.field("groundPositions", &VuzididuzControl::groundPositions);
  t.field("youWinText", &VuzididuzControl::youWinText);
  t.field("rb", &VuzididuzControl::rb);
  t.field("frontHandRb", &VuzididuzControl::frontHandRb);
  t.field("backHandRb", &VuzididuzControl::backHandRb);
  t.field("circleOffset", &VuzididuzControl::circleOffset);
  t.field("detectionRadius", &VuzididuzControl::detectionRadius);
  t.field("handPositionToolsRight", &VuzididuzControl::handPositionToolsRight);
  t.field("handPositionToolsLeft", &VuzididuzControl::handPositionToolsLeft);
  t.field("handPositionSwordRight", &VuzididuzControl::handPositionSwordRight);
  t.field("handPositionSwordLeft", &VuzididuzControl::handPositionSwordLeft);
  t.field("frontHandJoint", &VuzididuzControl::frontHandJoint);
  t.field("backHandJoint", &VuzididuzControl::backHandJoint);
  t.field("adNotAvailablePanel", &VuzididuzControl::adNotAvailablePanel);
  t.field("ignoreCollisionObject", &VuzididuzControl::ignoreCollisionObject);
  t.field("upWeaponButton", &VuzididuzControl::upWeaponButton);
  t.field("upHealthButton", &VuzididuzControl::upHealthButton);
  t.field("weapons", &VuzididuzControl::weapons);
  t.field("_moneyText", &VuzididuzControl::_moneyText);
  t.field("costUpWeapon", &VuzididuzControl::costUpWeapon);
  t.field("costUpHealth", &VuzididuzControl::costUpHealth);
  t.field("_costUpWeaponText", &VuzididuzControl::_costUpWeaponText);
  t.field("_costUpHealthText", &VuzididuzControl::_costUpHealthText);
  t.field("_canUpWeaponIcon", &VuzididuzControl::_canUpWeaponIcon);
  t.field("_dontCanUpWeaponIcon", &VuzididuzControl::_dontCanUpWeaponIcon);
  t.field("_canUpHealthIcon", &VuzididuzControl::_canUpHealthIcon);
  t.field("_dontCanUpHealthIcon", &VuzididuzControl::_dontCanUpHealthIcon);
  t.field("debugFreeHealth", &VuzididuzControl::debugFreeHealth);
  t.method("StartLevel", &VuzididuzControl::StartLevel);
  t.method("FindAllEnemies", &VuzididuzControl::FindAllEnemies);
  t.method("SetNearestEnemyActive", &VuzididuzControl::SetNearestEnemyActive);
  t.method("ButtonDown", &VuzididuzControl::ButtonDown);
  t.method("ButtonUp", &VuzididuzControl::ButtonUp);
  t.method("ShowAd", &VuzididuzControl::ShowAd);
  t.method("WatchRewardedAds", &VuzididuzControl::WatchRewardedAds);
  t.method("UpWeaponButtonClick", &VuzididuzControl::UpWeaponButtonClick);
  t.method("UpHealthButtonClick", &VuzididuzControl::UpHealthButtonClick);
  t.method("SetWeaponLevel", &VuzididuzControl::SetWeaponLevel);
  t.method("SetHealthLevel", &VuzididuzControl::SetHealthLevel);
  t.method("TextDamage", &VuzididuzControl::TextDamage);
  t.method("DestroyVidi", &VuzididuzControl::DestroyVidi);
  t.method("DestroyObject", &VuzididuzControl::DestroyObject);
  t.method("LoadNextLevel", &VuzididuzControl::LoadNextLevel);
  t.method("CheckCostWeapon", &VuzididuzControl::CheckCostWeapon);
  t.method("CheckCostHealth", &VuzididuzControl::CheckCostHealth);
  t.method("PlayMusic", &VuzididuzControl::PlayMusic);
}

// Until SetWeaponLevel has succeeded once, held_ is empty and the scene's starting weapon counts
// as the one in hand.
Weapon* VuzididuzControl::HeldWeapon() const { return held_ ? held_.get() : gun.get(); }
// Null when nothing is held or when the held weapon has no Gun, as with a blade; callers use that
// to tell shooting from swinging.
Gun* VuzididuzControl::TheGun() const {
  Weapon* w = HeldWeapon();
  return w ? w->gameObject().GetComponent<Gun>() : nullptr;
}

// The cast drops the fraction, so a score of 12.9 shows as 12 while the full value stays in score.
void VuzididuzControl::ShowScore() {
  if (_moneyText) _moneyText->SetText(std::to_string(static_cast<long long>(score)));
}
void VuzididuzControl::StoreScore() {
  if (EventsManager::instance) EventsManager::instance->SetScore(score);
}

// The order matters: the level's base health is set before the stored health upgrade multiplies
// it, and the starting weapon is in place before a stored weapon level replaces it.
void VuzididuzControl::Start() {
  if (_costUpWeaponText) _costUpWeaponText->SetText(std::to_string(costUpWeapon));
  if (_costUpHealthText) _costUpHealthText->SetText(std::to_string(costUpHealth));
  if (auto lv = level_link::CurrentLevel(); lv.found && healthbar) healthbar->UpdateMaxHP(lv.vidiHealth);
  if (healthbar && rb)
    FeedHealthbar(CharacterOf(*rb), *healthbar, *this,
                  [](eng::Behaviour& b) { static_cast<VuzididuzControl&>(b).DestroyObject(); });
  // A weapon laid in the scene beside the hero starts in his hands.
  if (gun && !gun->putted && rb)
    if (auto* hands = CharacterOf(*rb).GetComponent<IPutEntityInHands>(); hands && hands->CanPut(&gun->transform()))
      hands->Put(&gun->transform());
  swordEnable = gun && gun->gameObject().GetComponent<Sword>();
  // Without an EventsManager the hero simply starts at weapon and health level 0 with no points.
  if (EventsManager* m = EventsManager::instance) {
    if (m->weaponLevelCameramen > 0) SetWeaponLevel(m->weaponLevelCameramen);
    int stored = m->healthLevelCameramen;
    // SetHealthLevel refuses to run once the current level is above 4, so the field is set one
    // below the stored level first. A stored 5 becomes 4, passes the check and ends at 5; a health
    // of 100 becomes 140, not 100 multiplied five times.
    if (stored >= 1 && stored <= 5) {
      // Once, whatever the level: a later level starts with 1.4 times its health.
      healthLevelCameramen = stored - 1;
      SetHealthLevel(stored);
    }
    // Read after the upgrades are restored, so the price checks inside those setters ran against a
    // score of 0. The two checks below repeat them with the real score.
    score = m->score;
    ShowScore();
  }
  CheckCostWeapon();
  CheckCostHealth();
  SetArms(90);
  weaponRotateLeft = false;
}

// The listener captures this without ownership, so OnDisable has to remove it, or an advert reward
// could call into a controller that is gone.
void VuzididuzControl::OnEnable() {
  rewardListener_ = Ad::rewarded.AddListener([this](const std::string& id) { WatchRewardedAds(id); });
}
void VuzididuzControl::OnDisable() {
  Ad::rewarded.RemoveListener(rewardListener_);
  rewardListener_ = 0;
}

// Levels 3 and 7 use the sword points. Their indices are fixed here, so reordering weapons means
// changing this test too. The result is null when the scene has not set the chosen point.
eng::Transform* VuzididuzControl::HandPoint() const {
  bool sword = weaponLevelCameramen == 3 || weaponLevelCameramen == 7;
  if (sword) return (weaponRotateLeft ? handPositionSwordLeft : handPositionSwordRight).get();
  return (weaponRotateLeft ? handPositionToolsLeft : handPositionToolsRight).get();
}

void VuzididuzControl::Update() {
  float h = joystick ? joystick->Horizontal() : eng::Input::GetAxis("Horizontal");
  // The stick's strength is thrown away: 0.2 and 1.0 both become a direction of 1, so walking
  // speed depends on moveSpeed alone.
  if (std::fabs(h) <= 0.00001f) moveDirection = {};
  else moveDirection = {h > 0 ? 1.0f : -1.0f, 0};
  if (debugFreeHealth && eng::Input::GetKeyDown(eng::KeyCode::Space)) SetHealthLevel(healthLevelCameramen + 1);
  Weapon* w = HeldWeapon();
  // Turns the arms and the weapon to one side. A weapon rotated by 180 degrees would hang upside
  // down, so its y scale is made negative on the left; fabs makes the result independent of the
  // sign it had before.
  auto face = [&](bool left) {
    SetArms(left ? -90.0f : 90.0f);
    weaponRotateLeft = left;
    if (!w) return;
    eng::Transform& t = w->transform();
    t.SetRotation(left ? 180.0f : 0.0f);
    eng::Vec3 s = t.localScale();
    s.y = left ? -std::fabs(s.y) : std::fabs(s.y);
    t.SetLocalScale(s);
  };
  // Acts on a change of side alone, so releasing the stick keeps the last facing and a running
  // swing is not reset each frame.
  if (h > 0 && weaponRotateLeft) face(false);
  else if (h < 0 && !weaponRotateLeft) face(true);
  // Places the weapon by hand while it is not marked as putted; once it is, this line leaves its
  // position alone.
  if (w && !w->putted)
    if (eng::Transform* p = HandPoint()) w->transform().SetPosition(p->position());
}

void VuzididuzControl::FixedUpdate() {
  if (!rb) return;
  eng::Transform& t = rb->transform();
  // The sideways offset is multiplied by the controller's x scale, so a mirrored controller with a
  // negative scale probes on the other side. The axes are those of the body, so the probe point
  // tilts along with it.
  eng::Vec2 probe = rb->position() + t.right() * (transform().localScale().x * circleOffset.x) + t.up() * circleOffset.y;
  // The hop needs both a block at the probe and ground under the feet, so it does not repeat in
  // the air.
  if (BlockAhead(probe, detectionRadius) && OnGround(groundPositions.get(), groundLayer)) {
    eng::Log::Info("Jump");
    // Scaled by the physics step: a jumpForce of 5 with a step of 0.02 s passes 0.1.
    Lift(*rb, jumpForce * world().time.fixedDeltaTime);
  }
  // Replaces the whole velocity, the vertical part included, because moveDirection.y is 0.
  rb->SetVelocity(moveDirection * moveSpeed);
  if (characterController) {
    if (moveDirection.SqrLength() > 0) characterController->Walk();
    else characterController->Idle();
  }
}

// The list has to be filled first, because SetNearestEnemyActive picks from it.
void VuzididuzControl::StartLevel() {
  FindAllEnemies();
  SetNearestEnemyActive();
  eng::Log::Info("Level started with " + std::to_string(enemies.size()) + " enemies");
}

// Can be called again for enemies enabled later. Those already listed are skipped, which also
// keeps a second damage listener off them; two listeners would pay twice for one hit.
void VuzididuzControl::FindAllEnemies() {
  for (auto* e : world().FindEnabled<EnemyControl>()) {
    if (HasEnemy(e)) continue;
    enemies.push_back(eng::Ref<EnemyControl>(e));
    // The damage the hero deals to an enemy pays points.
    eng::Ref<VuzididuzControl> self(this);
    // The HP parts are searched below the physics body when there is one, otherwise below the
    // enemy object itself.
    eng::Object& body = e->rb ? e->rb->gameObject() : e->gameObject();
    for (auto* hp : body.GetComponentsInChildren<HP>())
      hp->damageEvent.AddListener([self](float d) {
        // The listener lives on the enemy and may outlast this controller, so the reference is
        // tested before use.
        if (self) self->TextDamage(d);
      });
  }
}

// Counts live references, as destroyed enemies can remain in the list until SetNearestEnemyActive
// prunes it.
int VuzididuzControl::EnemyCount() const {
  return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [](auto& e) { return bool(e); }));
}
bool VuzididuzControl::HasEnemy(const EnemyControl* enemy) const {
  return enemy && std::any_of(enemies.begin(), enemies.end(), [&](auto& e) { return e.get() == enemy; });
}
// Damage is dropped once the level is lost, so a dead hero's healthbar is not driven any further.
void VuzididuzControl::TakeHit(float damage) {
  if (healthbar && !lost()) healthbar->TakeDamage(damage);
}

// Prunes dead references, then wakes the nearest two. With no enemies or no body it returns and
// leaves the slots as they are.
void VuzididuzControl::SetNearestEnemyActive() {
  std::erase_if(enemies, [](auto& e) { return !e; });
  if (enemies.empty() || !rb) return;
  NearestTwo(enemies, rb->position(), activeEnemy1, activeEnemy2);
  // Once active an enemy keeps chasing: nobody is switched off here.
  if (activeEnemy1) activeEnemy1->active = true;
  if (activeEnemy2) activeEnemy2->active = true;
}

// A gun fires for as long as working is set, between ButtonDown and ButtonUp. A sword starts one
// swing per press, and presses during a swing are ignored.
void VuzididuzControl::ButtonDown() {
  if (Gun* g = TheGun()) g->working = true;
  else if (swordEnable && !swordActive) StartCoroutine(Swing());
}
void VuzididuzControl::ButtonUp() {
  if (Gun* g = TheGun()) g->working = false;
}

void VuzididuzControl::SetArms(float angle) {
  if (frontHand) frontHand->restingAngle = angle;
  if (backHand) backHand->restingAngle = angle;
}

// One swing lasts 0.85 s: a 0.15 s pause, the arms up to 150 degrees, down to 10, then back to the
// resting 90. The sign is taken once at the start, so facing left gives -150, -10 and -90.
eng::Routine VuzididuzControl::Swing() {
  swordActive = true;
  float s = weaponRotateLeft ? -1.0f : 1.0f;
  co_await eng::WaitSeconds{0.15f};
  SetArms(s * 150);
  co_await eng::WaitSeconds{0.2f};
  SetArms(s * 10);
  co_await eng::WaitSeconds{0.25f};
  SetArms(s * 90);
  co_await eng::WaitSeconds{0.25f};
  swordActive = false;
}

void VuzididuzControl::ShowAd(const std::string& id) { Ad::ShowReward(id); }

// The ids are the ones the two purchase methods pass to ShowReward and must match them exactly. An
// advert grants the same next level as a purchase but takes no points.
void VuzididuzControl::WatchRewardedAds(const std::string& id) {
  if (id == "UpWeaponButton") SetWeaponLevel(weaponLevelCameramen + 1);
  else if (id == "UpHealthButton") SetHealthLevel(healthLevelCameramen + 1);
}

void VuzididuzControl::UpWeaponButtonClick() {
  // Past the last weapon there is nothing to buy, and nothing is charged.
  if (weaponLevelCameramen + 1 >= static_cast<int>(weapons.size())) return;
  // Points are used first, an advert is offered when they fall short, and the panel appears when
  // no advert is ready. The score is reduced before SetWeaponLevel so that its price checks
  // refresh the icons with what is left.
  if (score >= costUpWeapon) {
    score -= costUpWeapon;
    ShowScore();
    SetWeaponLevel(weaponLevelCameramen + 1);
    StoreScore();
  } else if (Ad::RewardedReady()) {
    Ad::ShowReward("UpWeaponButton");
  } else if (adNotAvailablePanel) {
    adNotAvailablePanel->SetTrigger("FadeOut");
  }
}

void VuzididuzControl::UpHealthButtonClick() {
  // Level 5 is the last, so a click there costs nothing.
  if (healthLevelCameramen > 4) return;
  if (score >= costUpHealth) {
    score -= costUpHealth;
    ShowScore();
    SetHealthLevel(healthLevelCameramen + 1);
    StoreScore();
  } else if (Ad::RewardedReady()) {
    Ad::ShowReward("UpHealthButton");
  } else if (adNotAvailablePanel) {
    adNotAvailablePanel->SetTrigger("FadeOut");
  }
}

// Swaps the weapon in hand for weapons[level]. A level out of range or an empty entry changes
// nothing, which makes it harmless to ask for one past the last.
void VuzididuzControl::SetWeaponLevel(int level) {
  if (level < 0 || level >= static_cast<int>(weapons.size()) || !weapons[level]) return;
  if (EventsManager::instance) EventsManager::instance->SetWeaponLevelCameramen(level);
  // The hands let go of the old weapon before the arms and facing are reset and the weapons are
  // switched; they are joined to the new body further down.
  if (frontHandJoint) frontHandJoint->connectedBody = nullptr;
  if (backHandJoint) backHandJoint->connectedBody = nullptr;
  SetArms(90);
  weaponRotateLeft = false;
  // Remembers whether the fire button was held. The old gun is stopped while TheGun still finds
  // it, and the new one takes over the state after held_ changes, so firing continues through an
  // upgrade.
  bool wasWorking = TheGun() && TheGun()->working;
  if (Gun* g = TheGun()) g->working = false;
  // Switches the whole list off, so one weapon at most is active whichever level came before.
  for (auto& w : weapons)
    if (w) w->SetActive(false);
  weapons[level]->SetActive(true);
  held_ = weapons[level]->GetComponent<Weapon>();
  if (Gun* g = TheGun()) g->working = wasWorking;
  if (ignoreCollisionObject && rb) ignoreCollisionObject->IgnoreObjectOf(&CharacterOf(*rb));
  if (auto* body = weapons[level]->GetComponent<eng::Rigidbody2D>()) {
    if (frontHandJoint) frontHandJoint->connectedBody = body;
    if (backHandJoint) backHandJoint->connectedBody = body;
  }
  weaponLevelCameramen = level;
  CheckCostWeapon();
  CheckCostHealth();
  if (level == static_cast<int>(weapons.size()) - 1) Show(upWeaponButton, false);
  eng::Log::Info("Weapon level " + std::to_string(level));
}

// Saves the level and sets the maximum health to 1.4 times the healthbar's HP at this moment, so
// 100 becomes 140. Nothing happens once level 5 is reached.
void VuzididuzControl::SetHealthLevel(int level) {
  if (healthLevelCameramen > 4 || level > 5) return;
  if (EventsManager::instance) EventsManager::instance->SetHealthLevelCameramen(level);
  healthLevelCameramen = level;
  if (healthbar) healthbar->UpdateMaxHP(healthbar->HP * 1.4f);
  CheckCostWeapon();
  CheckCostHealth();
  if (level == 5) Show(upHealthButton, false);
}

// Ten damage pay one point and hits under 10 pay nothing. A hit of 25 adds 2.5 to the score, while
// Give receives the whole part, 2.
void VuzididuzControl::TextDamage(float damage) {
  float d = damage / 10;
  if (d >= 1) {
    score += d;
    ShowScore();
    if (GiveStar::instance && rb) GiveStar::instance->Give(static_cast<int>(d), rb->position().x, rb->position().y, 1);
  }
  CheckCostWeapon();
  CheckCostHealth();
}

void VuzididuzControl::CheckCostWeapon() {
  bool can = score >= costUpWeapon;
  Show(_canUpWeaponIcon, can);
  Show(_dontCanUpWeaponIcon, !can);
}
void VuzididuzControl::CheckCostHealth() {
  bool can = score >= costUpHealth;
  Show(_canUpHealthIcon, can);
  Show(_dontCanUpHealthIcon, !can);
}

void VuzididuzControl::EnemyDied(EnemyControl* enemy) {
  // The dead one leaves whichever slot it held, so no pointer to it stays.
  ClearSlot(enemy, activeEnemy1, activeEnemy2);
  std::erase_if(enemies, [&](auto& e) { return !e || e.get() == enemy; });
  SetNearestEnemyActive();
  // Tested after the next pair is woken; the won and lost checks keep a late death from ending the
  // level twice.
  if (!enemies.empty() || won() || lost()) return;
  Win();
  // The buttons come back on a win if there is still something to buy. With 8 weapons, level 6
  // shows the weapon button and level 7 hides it.
  Show(upWeaponButton, weaponLevelCameramen + 1 < static_cast<int>(weapons.size()));
  Show(upHealthButton, healthLevelCameramen <= 4);
  StoreScore();
}

// Ends the level as a win despite its name, with the win text shown and the upgrades hidden. The
// loss is DestroyObject, which Start hands to the healthbar.
void VuzididuzControl::DestroyVidi() {
  if (won() || lost()) return;
  Win();
  Show(upWeaponButton, false);
  Show(upHealthButton, false);
  Show(youWinText, true);
}

void VuzididuzControl::DestroyObject() {
  if (won() || lost()) return;
  Lose();
  Show(completeLevelButton, false);
  Show(upWeaponButton, false);
  Show(upHealthButton, false);
  // The gun is stopped before the character is destroyed, since the weapon found by HeldWeapon
  // need not belong to that hierarchy.
  if (Gun* g = TheGun()) g->working = false;
  eng::Log::Info("Hero died");
  if (rb) eng::Destroy(&CharacterOf(*rb));
}

// Saves the points first, so those earned since the last store are there for the next level.
void VuzididuzControl::LoadNextLevel() {
  StoreScore();
  LevelController::LoadNextLevel();
}

void VuzididuzControl::PlayMusic(int track) { level_link::PlayMusic(track); }

RB_TYPE(VuzididuzControl)

}  // namespace game
