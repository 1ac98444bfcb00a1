/*
 * Turns pointer presses into aimed shots from a limited stock, and moves two bosses. A press aims
 * the arm, a drag keeps aiming, and the release calls Shoot, which spends a bullet and after the
 * last one starts RestartLater. The level is won through ZombieKill, counting down the zombies
 * found in Start, or through HackerBossControl, which calls LevelComplete when its health is
 * spent. Both paths set levelComplete, which holds back the delayed restart button.
 * RaverazudoControl runs on its own endless coroutine and shares no state with the shooter.
 */
#include "game/heroes/shooter.hpp"

#include <cmath>
#include <string>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/animator.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "game/characters/zombie.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/level_link.hpp"
#include "game/weapons/guns.hpp"

namespace game {

// TvManController ----------------------------------------------------------------

void TvManController::Describe(eng::TypeInfo& t) {
  t.field("maxBullet", &TvManController::maxBullet);
  t.field("countBulletText", &TvManController::countBulletText);
  t.field("bulletIcon", &TvManController::bulletIcon);
  t.field("arm", &TvManController::arm);
  t.field("laserSight", &TvManController::laserSight);
  t.field("gun", &TvManController::gun);
  t.field("tutorialHand", &TvManController::tutorialHand);
  t.field("rotationOffset", &TvManController::rotationOffset);
  t.method("ZombieKill", &TvManController::ZombieKill);
  t.method("LevelComplete", &TvManController::LevelComplete);
  t.method("ShowRestart", &TvManController::ShowRestart);
  t.method("UpdateUI", &TvManController::UpdateUI);
  t.method("Shoot", &TvManController::Shoot);
  t.method("AimAt", &TvManController::AimAt);
}

void TvManController::Start() {
  zombie.clear();
  for (auto* z : world().FindEnabled<Zombie>()) zombie.push_back(eng::Ref<Zombie>(z));
  // The count is taken once; zombies enabled later are not in it.
  zombieCount = static_cast<int>(zombie.size());
  if (laserSight) laserSight->SetActive(false);
  countBullet = maxBullet;
  // The scene's colours must be saved before the first UpdateUI, which may replace them at once:
  // with maxBullet 1 the text starts in kOneLeft.
  if (countBulletText) textColour_ = countBulletText->color;
  if (bulletIcon) iconColour_ = bulletIcon->color;
  UpdateUI();
  if (tutorialHand && eng::PlayerPrefs::GetInt(kTutorialKey, 0) == 1) tutorialHand->SetActive(false);
}

// With maxBullet 3 the text runs 3/3 and 2/3 in the saved colours, 1/3 in kOneLeft and 0/3 in
// kNoneLeft.
void TvManController::UpdateUI() {
  eng::Color text = textColour_, icon = iconColour_;
  if (countBullet == 1) text = icon = kOneLeft;
  else if (countBullet <= 0) text = icon = kNoneLeft;
  if (countBulletText) {
    countBulletText->SetText(std::to_string(countBullet) + "/" + std::to_string(maxBullet));
    countBulletText->SetColor(text);
  }
  if (bulletIcon) bulletIcon->SetColor(icon);
}

// Hits on objects outside the "UI" layer do not count, so they leave aiming free. Without an event
// system nothing blocks it.
bool TvManController::PointerOverUi() const {
  eng::EventSystem* es = eng::EventSystem::current();
  if (!es) return false;
  eng::PointerEventData data(es);
  data.position = eng::Input::mousePosition().xy();
  std::vector<eng::RaycastResult> hits;
  es->RaycastAll(data, hits);
  int ui = eng::World::LayerByName("UI");
  for (auto& h : hits)
    if (h.gameObject && h.gameObject->layer() == ui) return true;
  return false;
}

void TvManController::AimAt(eng::Vec2 p) {
  if (!arm) return;
  eng::Vec2 a = arm->transform().position().xy();
  // A point straight above the arm gives 90 degrees, so a rotationOffset of -90 would leave the
  // arm at 0.
  float angle = std::atan2(p.y - a.y, p.x - a.x) * eng::kRad2Deg + rotationOffset;
  arm->transform().SetRotation(angle);
  if (laserSight) laserSight->SetActive(true);
}

// canShot carries a press from its first frame to its release. A press that starts on the UI
// clears it, so its release fires nothing.
void TvManController::Update() {
  using namespace eng;
  bool down = Input::GetMouseButtonDown(0);
  bool held = Input::GetMouseButton(0);
  auto pointerWorld = [] {
    Camera* cam = Camera::main();
    // Without a main camera the raw screen position stands in for the world point.
    return cam ? cam->ScreenToWorldPoint(Input::mousePosition()).xy() : Input::mousePosition().xy();
  };
  if (down) {
    if (PointerOverUi()) {
      canShot = false;
    } else {
      AimAt(pointerWorld());
      isAiming = true;
      canShot = true;
      if (tutorialHand && PlayerPrefs::GetInt(kTutorialKey, 0) != 1) {
        // Stored at the first aimed press, so that Start hides the hand from then on.
        PlayerPrefs::SetInt(kTutorialKey, 1);
        tutorialHand->SetActive(false);
      }
    }
  } else if (held) {
    // A press that began on a button never aims, wherever it is dragged.
    if (canShot && !PointerOverUi()) AimAt(pointerWorld());
  } else if (canShot) {
    // Cleared before the shot, because this branch is reached on each later frame without a press
    // and would fire again.
    canShot = false;
    isAiming = false;
    if (laserSight) laserSight->SetActive(false);
    Shoot();
  }
}

void TvManController::Shoot() {
  if (countBullet <= 0) return;
  --countBullet;
  UpdateUI();
  if (gun) gun->Shot();
  eng::Log::Info("Shot");
  // Reached with a count of 0 just by the shot that spends the last bullet, since an empty stock
  // returns at the top.
  if (countBullet == 0 && !levelComplete && !(restartButton && restartButton->activeSelf())) StartCoroutine(RestartLater());
}

eng::Routine TvManController::RestartLater() {
  co_await eng::WaitSeconds{1};
  // The last bullet may still win on its way: then there is nothing to restart.
  if (!levelComplete) ShowRestart();
}

void TvManController::ShowRestart() {
  // Checked here too, because ShowRestart is also registered as a method and can be called without
  // RestartLater.
  if (won()) return;
  if (restartButton) restartButton->SetActive(true);
  if (loseSound) loseSound->Create();
  eng::Log::Info("Out of bullets");
}

void TvManController::ZombieKill() {
  --zombieCount;
  // Tests for exactly 0, so the win fires on the step from 1 to 0. A level that starts with no
  // zombies goes to -1 and is not won here.
  if (zombieCount == 0) {
    levelComplete = true;
    LevelComplete();
  }
}

void TvManController::LevelComplete() {
  // Set again because the boss calls this directly, without passing through ZombieKill.
  levelComplete = true;
  eng::Log::Info("Level complete");
  Win();
}

// HackerBossControl --------------------------------------------------------------

void HackerBossControl::Describe(eng::TypeInfo& t) {
  t.field("spawnPositions", &HackerBossControl::spawnPositions);
  t.field("rb", &HackerBossControl::rb);
  t.field("health", &HackerBossControl::health);
  t.field("hp", &HackerBossControl::hp);
  t.field("createParticles", &HackerBossControl::createParticles);
  t.field("debugSpaceHit", &HackerBossControl::debugSpaceHit);
  t.method("MoveToRandomSpawnPoint", &HackerBossControl::MoveToRandomSpawnPoint);
}

eng::Vec2 HackerBossControl::Here() const { return (rb ? rb->position() : transform().position()).xy(); }

void HackerBossControl::Start() {
  // One above health, because the bar is drawn before health is lowered and the first hit must
  // already show a loss.
  maxHealth = health + 1;
  tvMan = world().FirstEnabled<TvManController>();
  for (auto& p : spawnPositions)
    if (p) {
      transform().SetPosition(p->position().xy());
      break;
    }
  // Points at the boss's own transform, so it follows every move and reading it gives the present
  // place.
  currentPos = &transform();
}

void HackerBossControl::Update() {
  if (debugSpaceHit && eng::Input::GetKeyDown(eng::KeyCode::Space)) MoveToRandomSpawnPoint();
}

// The squared distance is compared, so 1e-10 means places closer than 0.00001 units count as the
// same.
bool HackerBossControl::HasOtherSpawnPoint(eng::Vec2 from) const {
  for (auto& p : spawnPositions)
    if (p && (p->position().xy() - from).SqrLength() > 1e-10f) return true;
  return false;
}

// One hit. With health 2 and maxHealth 3, the first hit draws the bar at 2/3, the second at 1/3,
// and the third finds health 0, empties the bar and kills the boss. It therefore takes one hit
// more than health says.
void HackerBossControl::MoveToRandomSpawnPoint() {
  if (dead_) return;
  if (hp) hp->SetFillAmount(maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0);
  if (health <= 0) {
    // Inside a frame the destroyed object may still receive calls; the flag keeps a further hit
    // from completing the level twice.
    dead_ = true;
    if (createParticles) createParticles->Create(Here());
    if (tvMan) tvMan->LevelComplete();
    // Last: outside a frame the object (and this component) goes at once.
    eng::Destroy(&gameObject());
    return;
  }
  --health;
  if (createParticles) createParticles->Create(Here());
  eng::Vec2 from = currentPos ? currentPos->position().xy() : transform().position().xy();
  // With fewer than two distinct places the draw below could never end: stay put.
  if (!HasOtherSpawnPoint(from)) {
    eng::Log::Warning("HackerBossControl: no other spawn point to move to; staying in place");
    return;
  }
  std::vector<eng::Transform*> live;
  for (auto& p : spawnPositions)
    if (p) live.push_back(p.get());
  // Draws again until the place differs from the present one. The check above guarantees that such
  // a place exists, so the loop ends, and null entries are already left out of `live`.
  for (;;) {
    eng::Transform* pick = live[static_cast<size_t>(world().random.Range(0, static_cast<int>(live.size())))];
    if ((pick->position().xy() - from).SqrLength() > 1e-10f) {
      transform().SetPosition(pick->position().xy());
      break;
    }
  }
}

// RaverazudoControl ---------------------------------------------------------------

void RaverazudoControl::Describe(eng::TypeInfo& t) {
  t.field("rb", &RaverazudoControl::rb);
  t.field("playerTransform", &RaverazudoControl::playerTransform);
  t.field("jumpForce", &RaverazudoControl::jumpForce);
  t.method("DestroyObject", &RaverazudoControl::DestroyObject);
}

void RaverazudoControl::Start() { StartCoroutine(Loop()); }

eng::Routine RaverazudoControl::Loop() {
  for (;;) {
    co_await eng::WaitSeconds{world().random.Range(7.0f, 10.0f)};
    // Waits for the whole leap, so leaps cannot overlap and the 7 to 10 seconds count from the end
    // of the last one.
    co_await Leap();
  }
}

// Lift, a one-second pause, a slide to above the hero, then the slam. The body may be destroyed
// during any wait, so it is checked after each.
eng::Routine RaverazudoControl::Leap() {
  namespace C = eng::RigidbodyConstraints2D;
  if (!rb) co_return;
  ++leaps_;
  rb->SetConstraints(C::FreezeRotation);
  // With jumpForce 300 and a step of 0.02 seconds this is a single placement 6 units up.
  Lift(*rb, jumpForce * world().time.fixedDeltaTime);
  isJumping = true;
  co_await eng::WaitSeconds{1};
  if (!rb) co_return;
  // Freezing everything keeps gravity from pulling the boss down while it slides over.
  rb->SetConstraints(C::FreezeAll);
  // A hero that is gone leaves the boss to slam where it hangs.
  float x = playerTransform ? playerTransform->transform().position().x : rb->position().x;
  // The hero's x is read once, so a hero that moves on during the slide is not followed. The
  // height is the boss's own, which makes the slide level.
  eng::Vec2 target{x, rb->position().y};
  while (rb && (rb->position() - target).Length() > 0.5f) {
    // Each frame halves the gap: 8 units become 4, 2, 1 and 0.5, where the loop stops after four
    // frames.
    rb->transform().SetPosition((rb->position() + target) * 0.5f);
    rb->SetVelocity({});
    rb->transform().SetRotation(0);
    co_await eng::NextFrame{};
  }
  if (!rb) co_return;
  // Must come before the impulse, since a frozen body would not move.
  rb->SetConstraints(C::None);
  rb->AddForce({0, -20}, eng::ForceMode2D::Impulse);
  isJumping = false;
}

void RaverazudoControl::DestroyObject() { eng::Destroy(&gameObject()); }

RB_TYPE(TvManController)
RB_TYPE(HackerBossControl)
RB_TYPE(RaverazudoControl)

}  // namespace game
