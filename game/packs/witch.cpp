/*
 * Flies a witch with a rider by joystick, dropping TNT on enemies that wake two at a time. Start
 * prepares health, collisions and the enemy list; FixedUpdate then moves and tilts the witch,
 * while SpawnTNT answers the button under a cooldown. Deaths reach EnemyDied, which wins once the
 * list is empty, or VidiDestroy, which loses. The vidiDestroy flag is shared by them all: once
 * set, steering, TNT and further hits stop. Choosing and clearing the two active enemies is left
 * to NearestTwo and ClearSlot, shared with the Vuzididuz hero.
 */
#include "game/packs/witch.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/particles.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/zombie.hpp"
#include "game/effects/motion.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/level_link.hpp"
#include "game/items/explosives.hpp"
#include "game/packs/vuzididuz.hpp"

namespace game {

namespace {
void Show(const eng::Ref<eng::Object>& o, bool on) {
  if (o) o->SetActive(on);
}
// Turns the shorter way round. From 170 to -170 the difference is -340; adding 540 gives 200, and
// taking off 180 leaves 20, so the angle moves up through 180 instead of back through 0. A share t
// of 0.5 then gives 180.
float BlendAngle(float from, float to, float t) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return from + d * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

void WitchController::Describe(eng::TypeInfo& t) {
  t.field("vidiRb", &WitchController::vidiRb);
  t.field("joystick", &WitchController::joystick);
  t.field("particle", &WitchController::particle);
  t.field("control", &WitchController::control);
  t.field("spawnTntButton", &WitchController::spawnTntButton);
  t.field("TNT", &WitchController::TNT);
  t.field("tutorialText", &WitchController::tutorialText);
  t.field("hpCanvas", &WitchController::hpCanvas);
  t.field("damagePointPositions", &WitchController::damagePointPositions);
  t.field("damagePoint", &WitchController::damagePoint);
  t.field("rb", &WitchController::rb);
  t.field("tntSpawnPosition", &WitchController::tntSpawnPosition);
  t.field("vidiHP", &WitchController::vidiHP);
  t.field("witch", &WitchController::witch);
  t.field("speed", &WitchController::speed);
  t.field("tntDamage", &WitchController::tntDamage);
  t.field("cooldown", &WitchController::cooldown);
  t.field("smoothTime", &WitchController::smoothTime);
  t.field("smoothTimeEven", &WitchController::smoothTimeEven);
  t.method("StartLevel", &WitchController::StartLevel);
  t.method("FindAllEnemies", &WitchController::FindAllEnemies);
  t.method("SetNearestEnemyActive", &WitchController::SetNearestEnemyActive);
  t.method("SpawnTNT", &WitchController::SpawnTNT);
  t.method("VidiDestroy", &WitchController::VidiDestroy);
  t.method("WitchDestroy", &WitchController::WitchDestroy);
  t.method("LevelComplete", &WitchController::LevelComplete);
  t.method("HideTutorialText", &WitchController::HideTutorialText);
}

void WitchController::Start() {
  ignore_ = GetComponent<IgnoreCollision>();
  if (auto lv = level_link::CurrentLevel(); lv.found && vidiHP) vidiHP->UpdateMaxHP(lv.vidiHealth);
  if (vidiHP && vidiRb) {
    // Climbs to the rider's part directly below this controller and stops there, so the health
    // link covers the rider and not the controller's whole hierarchy. A rider outside the
    // controller gives its topmost parent.
    eng::Transform* root = &vidiRb->transform();
    while (root->parent() && root->parent() != &transform()) root = root->parent();
    FeedHealthbar(root->gameObject(), *vidiHP, *this,
                  [](eng::Behaviour& b) { static_cast<WitchController&>(b).VidiDestroy(); });
  }
  StartLevel();
  // The TNT button appears on levels above 2.
  Show(spawnTntButton, level > 2);
  if (tutorialText && eng::PlayerPrefs::GetInt(kTutorialPref) == 1) tutorialText->SetActive(false);
  // The witch flies through the zombies; only her broom's trigger meets them.
  if (ignore_) {
    // The zombies' direct children are added to the list before Ignore is called, so that the call
    // can take them into account.
    for (auto* z : world().FindAll<Zombie>(true))
      for (auto* child : z->transform().children()) ignore_->ignore.push_back(eng::Ref<eng::Object>(&child->gameObject()));
    ignore_->Ignore();
  }
  if (damagePoint && damagePointPositions)
    eng::Instantiate(*damagePoint, damagePointPositions.get(), damagePointPositions->position().xy());
  if (rb) currentRotation = rb->rotation();
}

// The list is filled before the nearest two are picked from it.
void WitchController::StartLevel() {
  FindAllEnemies();
  SetNearestEnemyActive();
}

void WitchController::FindAllEnemies() {
  // Each enemy once: a second start of the level does not list anyone twice.
  for (auto* e : world().FindEnabled<EnemyControl>())
    if (!HasEnemy(e)) enemies.push_back(eng::Ref<EnemyControl>(e));
}

int WitchController::EnemyCount() const {
  return static_cast<int>(std::count_if(enemies.begin(), enemies.end(), [](auto& e) { return bool(e); }));
}
bool WitchController::HasEnemy(const EnemyControl* enemy) const {
  return enemy && std::any_of(enemies.begin(), enemies.end(), [&](auto& e) { return e.get() == enemy; });
}
// Hits after the rider's death are dropped, so the healthbar is not driven again.
void WitchController::TakeHit(float damage) {
  if (vidiHP && !vidiDestroy) vidiHP->TakeDamage(damage);
}

// Drops dead references first. An empty list or a missing body leaves both slots untouched, and
// enemies woken earlier stay active.
void WitchController::SetNearestEnemyActive() {
  std::erase_if(enemies, [](auto& e) { return !e; });
  if (enemies.empty() || !rb) return;
  NearestTwo(enemies, rb->position(), activeEnemy1, activeEnemy2);
  if (activeEnemy1) activeEnemy1->active = true;
  if (activeEnemy2) activeEnemy2->active = true;
}

void WitchController::Update() {
  // Waits for the first press and does nothing once the preference is stored, so the tutorial is
  // also skipped on later runs.
  if (!tutorialText || !eng::Input::GetMouseButtonDown(0) || eng::PlayerPrefs::GetInt(kTutorialPref) == 1) return;
  // Stored before the delay begins, so more presses during that second do not start another
  // coroutine.
  eng::PlayerPrefs::SetInt(kTutorialPref, 1);
  StartCoroutine(HideTutorialLater());
}

eng::Routine WitchController::HideTutorialLater() {
  co_await eng::WaitSeconds{1};
  HideTutorialText();
}

void WitchController::HideTutorialText() { Show(tutorialText, false); }

void WitchController::FixedUpdate() {
  eng::Vec2 input;
  // The input stays zero after the rider's death, which lets the witch settle into the idle tilt
  // below instead of following the stick.
  if (!vidiDestroy && joystick) input = {joystick->Horizontal(), joystick->Vertical()};
  horizontalInput = input.x;
  verticalInput = input.y;
  if (!rb) return;
  rb->MovePosition(rb->position() + input * (speed * world().time.fixedDeltaTime));
  currentRotation = rb->rotation();
  if (input.SqrLength() >= 1e-10f) {
    // Converts the stick's direction to degrees, less 90 because rotation 0 points up: right (1,
    // 0) gives -90, up (0, 1) gives 0 and left (-1, 0) gives 90.
    targetRotation = std::atan2(input.y, input.x) * 57.2957795f - 90;
    // smoothTime is the share of the remaining turn made per physics step, not a time in seconds:
    // 0.1 covers a tenth of it, and 1 or more turns at once.
    rb->MoveRotation(BlendAngle(currentRotation, targetRotation, smoothTime));
    if (particle && !particle->isPlaying()) particle->Play();
  } else {
    // Without input the witch leans 80 degrees towards the side she last faced, at her own rate,
    // smoothTimeEven.
    targetRotation = flip ? 80.0f : -80.0f;
    rb->MoveRotation(BlendAngle(currentRotation, targetRotation, smoothTimeEven));
    if (particle && particle->isPlaying()) particle->Stop();
  }
  // Mirrors on a change of side alone; an x of exactly 0 keeps the last facing.
  if ((input.x < 0 && !flip) || (input.x > 0 && flip)) {
    flip = !flip;
    if (witch) {
      eng::Vec3 s = witch->transform().localScale();
      s.x = -s.x;
      witch->transform().SetLocalScale(s);
      // The canvas takes over the witch's whole scale, not just its sign, so the two sizes stay
      // equal from the first turn on.
      if (hpCanvas) hpCanvas->transform().SetLocalScale(s);
    }
  }
}

eng::Routine WitchController::CoolDown() {
  co_await eng::WaitSeconds{cooldown};
  canSpawnTNT = true;
}

void WitchController::SpawnTNT() {
  if (!canSpawnTNT || !TNT || vidiDestroy) return;
  // Cleared before anything is spawned, so a second press cannot drop another. The cooldown below
  // starts even if Instantiate returns nothing; otherwise the button would stay blocked.
  canSpawnTNT = false;
  // Falls back to the witch's body when no spawn point is set, and to the origin when there is no
  // body either.
  eng::Vec2 at = tntSpawnPosition ? tntSpawnPosition->position().xy() : (rb ? rb->position() : eng::Vec2{});
  eng::Object* tnt = eng::Instantiate(*TNT, nullptr, at);
  if (tnt) {
    for (auto* boom : tnt->GetComponentsInChildren<TNTBoom>(true)) boom->damage = tntDamage;
    auto tntColliders = tnt->GetComponentsInChildren<eng::Collider2D>(true);
    // Ignoring works on pairs of colliders, so each one of the TNT is matched with each one of the
    // object: 2 against 5 makes 10 calls. Without it the TNT could strike the witch as it appears.
    auto ignoreWith = [&](eng::Object& o) {
      for (auto* mine : o.GetComponentsInChildren<eng::Collider2D>(true))
        for (auto* c : tntColliders) eng::Physics2D::IgnoreCollision(c, mine);
    };
    if (rb) ignoreWith(rb->gameObject());
    if (witch) ignoreWith(*witch);
    if (vidiRb)
      if (auto* riderIgnore = vidiRb->gameObject().GetComponentInParent<IgnoreCollision>()) {
        // Added to the rider's own list and applied again, as that list was built before this TNT
        // existed.
        riderIgnore->ignore.push_back(eng::Ref<eng::Object>(tnt));
        riderIgnore->Ignore();
      }
    for (auto* z : world().FindEnabled<EnemyControl>()) z->IgnoreCollision(tnt);
    // The type needs its namespace here because the member TNT, the template, hides it inside this
    // class.
    if (auto* fuse = tnt->GetComponent<game::TNT>()) fuse->Activate(1.9f);
  }
  StartCoroutine(CoolDown());
}

void WitchController::EnemyDied(EnemyControl* enemy) {
  // The slots are cleared before the next pick, because NearestTwo can carry an old first entry
  // over into second.
  ClearSlot(enemy, activeEnemy1, activeEnemy2);
  std::erase_if(enemies, [&](auto& e) { return !e || e.get() == enemy; });
  SetNearestEnemyActive();
  if (enemies.empty() && !won() && !lost()) Win();
}

// Wins without looking at the enemies left, and hides the restart button; a level already decided
// is left as it is.
void WitchController::LevelComplete() {
  if (won() || lost()) return;
  Win();
  Show(restartButton, false);
}

void WitchController::VidiDestroy() {
  if (vidiDestroy || won()) return;
  // Set before anything is destroyed, so a repeated call returns at once and the loss is recorded
  // a single time.
  vidiDestroy = true;
  if (vidiRb) {
    // The same climb as in Start: it stops below the controller, so destroying the rider's root
    // leaves the controller alive.
    eng::Transform* root = &vidiRb->transform();
    while (root->parent() && root->parent() != &transform()) root = root->parent();
    eng::Destroy(&root->gameObject());
  }
  Show(control, false);
  Lose();
  eng::Log::Info("Rider died");
}

// Loses through VidiDestroy first, which does nothing if the rider is already dead or the level is
// won.
void WitchController::WitchDestroy() {
  VidiDestroy();
  // The flying witch goes; the controller stays, as the level's buttons call it.
  if (rb) eng::Destroy(&rb->gameObject());
}

void BlastProof::Describe(eng::TypeInfo&) {}

RB_TYPE(WitchController)
RB_TYPE(BlastProof)

}  // namespace game
