/*
 * Plays a slingshot level: birds are brought to the sling one at a time, pulled back and flung
 * until the zombies are gone or the birds run out. Initialization must run first, since it trims
 * the birds, counts the zombies and sends the first bird to the centre. Pointer events only set
 * flags; Update turns them into Grab, Hold and Release, in that order. The canShoot flag keeps the
 * sling closed while a bird is travelling or has just been flung. Each zombie reports its end to
 * the slingshot, and the last one wins the level through LevelController.
 */
#include "game/levels/slingshot.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/sound.hpp"
#include "game/machines/sling.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/sandbox/camera_movement.hpp"

namespace game {

RB_TYPE(Bird)
RB_TYPE(Slingshot)
RB_TYPE(ZombieAngryBirdEvent)
static_assert(std::is_base_of_v<ILevelSlingshot, Slingshot>);

// --- Bird -------------------------------------------------------------------

void Bird::Describe(eng::TypeInfo& t) {
  t.field("rb", &Bird::rb);
  t.method("ToggleRb", &Bird::ToggleRb);
  t.method("OffVelocity", &Bird::OffVelocity);
}

// Only gravity is switched, so a waiting bird hangs in place while its bodies can still be moved
// and pushed.
void Bird::ToggleRb(bool enable) {
  for (auto* body : gameObject().GetComponentsInChildren<eng::Rigidbody2D>(true)) body->gravityScale = enable ? 1 : 0;
}

std::vector<eng::Collider2D*> Bird::Colliders() const {
  return gameObject().GetComponentsInChildren<eng::Collider2D>(true);
}

void Bird::IgnoreCollider(eng::Collider2D* collider, bool ignore) {
  if (!collider) return;
  for (eng::Collider2D* own : Colliders()) eng::Physics2D::IgnoreCollision(own, collider, ignore);
}

void Bird::OffVelocity() { StartCoroutine(OffVelocityRoutine()); }

// Stops the bodies twice, at once and again 0.1 seconds later, to catch motion picked up in
// between. There is no wait after the second pass.
eng::Routine Bird::OffVelocityRoutine() {
  for (int pass = 0; pass < 2; ++pass) {
    for (auto* body : gameObject().GetComponentsInChildren<eng::Rigidbody2D>(true)) {
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
    }
    if (pass == 0) co_await eng::WaitSeconds{0.1f};
  }
}

// --- Slingshot --------------------------------------------------------------

void Slingshot::Describe(eng::TypeInfo& t) {
  t.field("cameraScroll", &Slingshot::cameraScroll);
  t.field("birds", &Slingshot::birds);
  t.field("lineRenderers", &Slingshot::lineRenderers);
  t.field("stripPositions", &Slingshot::stripPositions);
  t.field("ground", &Slingshot::ground);
  t.field("center", &Slingshot::center);
  t.field("forceFactor", &Slingshot::forceFactor);
  t.field("delay", &Slingshot::delay);
  t.field("moveToCenterTime", &Slingshot::moveToCenterTime);
  t.field("maxTetherLength", &Slingshot::maxTetherLength);
  t.field("trajectoryOffeset", &Slingshot::trajectoryOffeset);
  t.field("number", &Slingshot::number);
  t.field("firstTrajectoryDotColor", &Slingshot::firstTrajectoryDotColor);
  t.field("tutorial1", &Slingshot::tutorial1);
  t.field("tutorial2", &Slingshot::tutorial2);
  t.field("trajectoryDot", &Slingshot::trajectoryDot);
  t.field("tutorialComplete", &Slingshot::tutorialComplete);
  t.field("maxBirds", &Slingshot::maxBirds);
  t.method("Initialization", &Slingshot::Initialization);
  t.method("ZombieKill", &Slingshot::ZombieKill);
  t.method("AllBirdsUsed", &Slingshot::AllBirdsUsed);
  t.method("LevelComplete", &Slingshot::LevelComplete);
  t.method("HideTutorialText", &Slingshot::HideTutorialText);
  t.method("ShowTutorialText2", &Slingshot::ShowTutorialText2);
}

void Slingshot::Start() {
  // A win after the last character was flung still hides the restart button.
  hideRestartOnWin = true;
  eng::PointerRouter::Install(world()).Add(this, this, kPointerPriority);
  // A stored 1 means the tutorial was already played, so the sling opens at once. Otherwise, in a
  // scene with tutorial1, a press leads to ShowTutorialText2, which sets tutorialComplete.
  if (tutorial1 && SaveAndLoad::GetInt(kTutorialKey, 0) == 1) {
    HideTutorialText();
    tutorialComplete = true;
  }
}

void Slingshot::OnDestroy() {
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

// Null is a normal answer: the index stands one past the end after the last bird, and a listed
// bird may have been destroyed.
Bird* Slingshot::Current() const {
  if (currentIndex < 0 || currentIndex >= static_cast<int>(birds.size())) return nullptr;
  return birds[static_cast<size_t>(currentIndex)].get();
}

void Slingshot::Initialization() {
  maxBirds = std::clamp(maxBirds, 0, static_cast<int>(birds.size()));
  std::vector<eng::Ref<Bird>> kept;
  // The limit applies to positions in the original list, and empty entries use them up: with 5
  // entries, a limit of 3 and entry 1 empty, birds 0 and 2 are kept while 3 and 4 are switched
  // off.
  for (size_t i = 0; i < birds.size(); ++i) {
    Bird* b = birds[i].get();
    if (!b) continue;
    if (static_cast<int>(i) >= maxBirds) {
      b->gameObject().SetActive(false);
      continue;
    }
    kept.push_back(birds[i]);
  }
  birds = kept;
  SlingBand::Prepare(lineRenderers, stripPositions);
  // The count is taken once, from the zombies active at this moment; ZombieKill counts down from
  // it.
  zombieCount = 0;
  for (auto* z : world().FindAll<ZombieAngryBirdEvent>())
    if (z->gameObject().activeInHierarchy()) ++zombieCount;
  currentIndex = 0;
  if (birds.empty()) {
    AllBirdsUsed();
    return;
  }
  currentBird = birds[0]->rb;
  // Needs no null check, because the loop above kept only living birds. Without gravity the
  // waiting birds do not drop before their turn.
  for (auto& b : birds) b->ToggleRb(false);
  StartCoroutine(MoveToCenter(birds[0]));
  // Visits each pair once, for three birds 0-1, 0-2 and 1-2, so that waiting and flung birds pass
  // through each other instead of colliding.
  for (size_t i = 0; i < birds.size(); ++i)
    for (size_t j = i + 1; j < birds.size(); ++j)
      for (eng::Collider2D* c : birds[j]->Colliders()) birds[i]->IgnoreCollider(c, true);
}

// Slides the bird to the centre in a straight line over moveToCenterTime, with the sling closed
// meanwhile. The references are tested again on every frame because the bird or the centre may
// vanish between two of them.
eng::Routine Slingshot::MoveToCenter(eng::Ref<Bird> bird) {
  canShoot = false;
  eng::Rigidbody2D* body = bird ? bird->rb.get() : nullptr;
  if (!body || !center) co_return;
  eng::Vec3 from = body->transform().position();
  double started = eng::Time::time();
  while (bird && bird->rb && center) {
    eng::Vec3 to = center->position();
    eng::Transform& t = bird->rb->transform();
    if ((t.position() - to).Length() <= 0.1f) break;
    // The share of the way covered by now: 0.25 seconds into a move of 0.5 gives 0.5, half way. It
    // is clamped to 1 so that a long frame cannot carry the bird past the centre.
    float k = std::clamp(static_cast<float>((eng::Time::time() - started) / moveToCenterTime), 0.0f, 1.0f);
    t.SetPosition(from + (to - from) * k);
    co_await eng::NextFrame{};
  }
  // A character lost on its way (blown away, erased) is skipped like a used one.
  if (!bird || !bird->rb) co_return;
  canShoot = true;
  bird->OffVelocity();
}

eng::PointerClaim Slingshot::OnPointerPress(const eng::PointerEvent& e) {
  // Noted before the checks, so that a press anywhere moves the tutorial on even while the sling
  // cannot be used.
  anyPress_ = true;
  if (!canShoot || !tutorialComplete || !currentBird || !center) return eng::PointerClaim::Pass;
  if ((e.worldInView - center->position().xy()).Length() > SlingBand::kGrabRadius) return eng::PointerClaim::Pass;
  pressed_ = held_ = true;
  released_ = false;
  pointer_ = e.worldInView;
  return eng::PointerClaim::Claim;
}

void Slingshot::OnPointerRelease(const eng::PointerEvent&) {
  // Releases of presses that were passed on are ignored; only a press claimed by the sling can end
  // in a shot.
  if (!held_) return;
  held_ = false;
  released_ = true;
}

void Slingshot::Update() {
  if (tutorial1 && anyPress_ && SaveAndLoad::GetInt(kTutorialKey, 0) != 1)
    StartCoroutine(After(0.5f, &Slingshot::ShowTutorialText2));
  anyPress_ = false;
  // The character in the sling went (erased, blown up): the next one comes.
  if (isColliderClicked && !currentBird) {
    // Undoes what Grab set up, the strips, the dots and the camera lock, since Release will not
    // run for a bird that no longer exists.
    isColliderClicked = false;
    SlingBand::Hide(lineRenderers);
    SlingBand::DestroyDots(trajectoryDots);
    if (cameraScroll) cameraScroll->_enableDrag = true;
    canShoot = false;
    StartCoroutine(NextBird());
  }
  if (!canShoot || !tutorialComplete || !currentBird) {
    // Forgets presses made while the sling is closed, so an old one cannot grab the next bird when
    // it arrives.
    pressed_ = held_ = released_ = false;
    return;
  }
  if (pressed_) {
    pressed_ = false;
    Grab();
  }
  // Hold runs before Release even in the frame of the release, so the force comes from the last
  // pointer position. A press and release between two frames still passes through all three steps.
  if (isColliderClicked && (held_ || released_)) Hold();
  if (isColliderClicked && released_) Release();
  released_ = false;
}

// Stores the tutorial as done on the first grab, then prepares the pull: the camera stops dragging
// so that it does not scroll along, and the bird ignores the ground so that it can be pulled down
// through it.
void Slingshot::Grab() {
  if (tutorial1 && SaveAndLoad::GetInt(kTutorialKey, 0) != 1) {
    SaveAndLoad::SetInt(kTutorialKey, 1);
    StartCoroutine(After(0.5f, &Slingshot::HideTutorialText));
  }
  isColliderClicked = true;
  startPos = center->position();
  if (cameraScroll) cameraScroll->_enableDrag = false;
  IgnoreGround(true);
  trajectoryDots = SlingBand::CreateDots(transform(), trajectoryDot, number, firstTrajectoryDotColor);
}

void Slingshot::Hold() {
  eng::Vec2 p = SlingBand::Tether(startPos.xy(), pointer_, maxTetherLength);
  endPos = eng::Vec3(p, endPos.z);
  currentBird->transform().SetPosition(p);
  // Cleared on every held frame so that the body gathers no speed while it is being placed by
  // hand.
  currentBird->SetVelocity({0, 0});
  SlingBand::Show(lineRenderers, p);
  // Points from the centre to the pulled bird, so Release negates it: a pull of (-2, -1) with a
  // forceFactor of 5 launches at (10, 5).
  forceAtPlayer = endPos - startPos;
  SlingBand::PlaceDots(trajectoryDots, p, forceAtPlayer.xy(), trajectoryOffeset, eng::Physics2D::gravity());
}

void Slingshot::Release() {
  eng::Rigidbody2D* body = currentBird.get();
  Bird* bird = Current();
  if (cameraScroll) {
    cameraScroll->_enableDrag = true;
    cameraScroll->FollowTarget(delay, &body->transform());
  }
  isColliderClicked = false;
  if (bird) {
    bird->ToggleRb(true);
    if (auto* pbc = bird->gameObject().GetComponent<PlayerBehaviourController>()) pbc->ChangeBehaviour();
  }
  // The whole character leaves the sling, not the body under the finger
  // alone: the limbs hanging still would hold it back at a crawl.
  eng::Vec2 launch = forceAtPlayer.xy() * -forceFactor;
  if (bird)
    for (auto* limb : bird->gameObject().GetComponentsInChildren<eng::Rigidbody2D>()) limb->SetVelocity(launch);
  // Set directly as well, so the held body is launched even when Current() finds no bird.
  body->SetVelocity(launch);
  // Must happen while currentIndex still names the flung bird; NextBird moves the index on only
  // after its delay.
  IgnoreGround(false);
  canShoot = false;
  body->AddTorque(kLaunchTorque);
  SlingBand::Hide(lineRenderers);
  StartCoroutine(NextBird());
  SlingBand::DestroyDots(trajectoryDots);
}

void Slingshot::IgnoreGround(bool ignore) {
  if (Bird* bird = Current(); bird && ground) bird->IgnoreCollider(ground.get(), ignore);
}

eng::Routine Slingshot::NextBird() {
  co_await eng::WaitSeconds{delay};
  // Until this point currentBird is still the flung one, and the closed canShoot keeps it from
  // being grabbed again.
  ++currentIndex;
  // Characters lost on the way are passed over.
  while (currentIndex < static_cast<int>(birds.size()) && (!birds[currentIndex] || !birds[currentIndex]->rb))
    ++currentIndex;
  if (Bird* next = Current()) {
    currentBird = next->rb;
    StartCoroutine(MoveToCenter(birds[static_cast<size_t>(currentIndex)]));
  } else {
    currentBird.reset();
    AllBirdsUsed();
  }
}

eng::Routine Slingshot::After(float seconds, void (Slingshot::*step)()) {
  co_await eng::WaitSeconds{seconds};
  (this->*step)();
}

// Gives the visible signs of a loss without calling Lose(), because that would set lost_ and make
// a later Win() return at once. Nothing is shown when the level is already won.
void Slingshot::AllBirdsUsed() {
  eng::Log::Info("All birds used");
  if (levelComplete) return;
  // Shown, not lost: a flung character or a collapse may still finish the zombies.
  if (auto* r = restartButton.get()) r->SetActive(true);
  if (auto* s = loseSound.get()) s->Create();
}

void Slingshot::ZombieKill() {
  eng::Log::Info("ZombieKill");
  // With two zombies the first kill leaves 1 and the second reaches 0 and completes the level.
  // Further kills go below zero, and LevelComplete ignores the repeat.
  if (--zombieCount <= 0) LevelComplete();
}

void Slingshot::LevelComplete() {
  if (levelComplete) return;
  levelComplete = true;
  Win();
}

void Slingshot::HideTutorialText() {
  if (tutorial1) tutorial1->SetActive(false);
  if (tutorial2) tutorial2->SetActive(false);
}

void Slingshot::ShowTutorialText2() {
  if (tutorial1) tutorial1->SetActive(false);
  if (tutorial2) tutorial2->SetActive(true);
  // Opens the sling: until this is set, OnPointerPress passes presses on.
  tutorialComplete = true;
}

// --- ZombieAngryBirdEvent ---------------------------------------------------

void ZombieAngryBirdEvent::Describe(eng::TypeInfo& t) {
  t.field("alive", &ZombieAngryBirdEvent::alive);
  t.field("destroyEvents", &ZombieAngryBirdEvent::destroyEvents);
  t.field("healthbar", &ZombieAngryBirdEvent::healthbar);
  t.field("hpChoice", &ZombieAngryBirdEvent::hpChoice);
  t.method("DestroyObject", &ZombieAngryBirdEvent::DestroyObject);
}

void ZombieAngryBirdEvent::Start() {
  slingshot_ = world().FindFirst<Slingshot>();
  auto* level = world().FindFirst<AngryBirdsLevel>();
  // A zombie with hpChoice set keeps its own health; the others take the level's zombieHealth.
  if (!hpChoice && level && healthbar) healthbar->UpdateMaxHP(level->zombieHealth);
}

void ZombieAngryBirdEvent::DestroyObject() {
  // Several hits may ask for the same end; only the first counts, so one zombie lowers the
  // slingshot's count once. The events are invoked before the object is destroyed.
  if (!alive) return;
  alive = false;
  if (Slingshot* s = slingshot_.get()) s->ZombieKill();
  destroyEvents.Invoke();
  world().Destroy(&gameObject());
}

}  // namespace game
