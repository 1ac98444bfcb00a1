/*
 * Holds a loaded body at the sling's centre, turns a drag into a launch velocity opposite to the
 * pull, and afterwards gives back what loading changed. Pointer callbacks just set flags and a
 * position; Update consumes them in the order press, hold, release, so a press and release between
 * two frames still make a full shot. SetBird switches collisions off and makes the hinges
 * unbreakable, and ActiveCollision reverses that, either a second after the shot or at once
 * through Empty when the load vanishes. canShoot spans loading to firing, while currentBird stays
 * set until ActiveCollision.
 */
#include "game/machines/catapult.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/construction/block.hpp"
#include "game/machines/sling.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/follow_to_mouse.hpp"

namespace game {

RB_TYPE(Catapult)
static_assert(std::is_base_of_v<ICatapult, Catapult>);

namespace {
template <class T>
std::vector<eng::Ref<T>> Refs(const std::vector<T*>& v) {
  return {v.begin(), v.end()};
}
std::vector<eng::Collider2D*> CollidersUnder(eng::Object& o) { return o.GetComponentsInChildren<eng::Collider2D>(true); }

// What a launch moves with the load: the load's own character when it is a
// limb, else the load and whatever hangs under it. Never the load's
// container: a loose item's parent is the spawner, home of every item.
eng::Object& LoadGroup(eng::Object& load) {
  eng::Object* parent = load.parentObject();
  if (parent && parent->GetComponent<PlayerBehaviourController>()) return *parent;
  return load;
}

// Sets the flag on each pair across the two lists, so 3 load colliders and 4 catapult colliders
// give 12 calls. Refs that have gone null are skipped, which lets callers pass a missing
// birdCollider_ or undo a launch whose load is partly destroyed. A collider present in both lists
// is not paired with itself.
void Ignore(const std::vector<eng::Ref<eng::Collider2D>>& a, const std::vector<eng::Ref<eng::Collider2D>>& b,
            bool ignore) {
  for (const auto& x : a)
    for (const auto& y : b)
      if (x && y && x.get() != y.get()) eng::Physics2D::IgnoreCollision(x.get(), y.get(), ignore);
}
}  // namespace

void Catapult::Describe(eng::TypeInfo& t) {
  t.field("lineRenderers", &Catapult::lineRenderers);
  t.field("stripPositions", &Catapult::stripPositions);
  t.field("center", &Catapult::center);
  t.field("forceFactor", &Catapult::forceFactor);
  t.field("maxTetherLength", &Catapult::maxTetherLength);
  t.field("trajectoryOffeset", &Catapult::trajectoryOffeset);
  t.field("number", &Catapult::number);
  t.field("firstTrajectoryDotColor", &Catapult::firstTrajectoryDotColor);
  t.field("trajectoryDot", &Catapult::trajectoryDot);
  t.field("shotEvent", &Catapult::shotEvent);
  // The bound names differ from the methods behind them: this one goes to the wrapper that takes
  // an Object and looks up its body.
  t.method("SetBird", &Catapult::SetBirdBinding);
  t.method("Initialization", &Catapult::Initialization);
  t.method("calculatePosition", &Catapult::calculatePositionBinding);
  t.method("ActiveCollision", &Catapult::ActiveCollision);
}

void Catapult::Start() { eng::PointerRouter::Install(world()).Add(this, this, kPointerPriority); }

void Catapult::OnDestroy() {
  // Find can return null, and then there is nothing to leave.
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

void Catapult::SetBird(eng::Rigidbody2D* bird) {
  if (!bird) return;
  eng::Object& load = bird->gameObject();
  birdCollider_ = load.GetComponent<eng::Collider2D>();
  catapultRb = GetComponent<eng::Rigidbody2D>();
  parentColliders_.clear();
  // A catapult without a body of its own is held by its parent's. That body then becomes the one
  // to freeze, and its colliders must ignore the load's main collider as well.
  if (!catapultRb && gameObject().parentObject()) {
    rbParent = true;
    eng::Object* parent = gameObject().parentObject();
    if (auto* parentBody = parent->GetComponent<eng::Rigidbody2D>()) {
      parentColliders_ = Refs(parentBody->GetAttachedColliders());
      Ignore({birdCollider_}, parentColliders_, true);
      catapultRb = parentBody;
    }
  }
  currentBird = bird;
  eng::Object& group = LoadGroup(load);
  loadHinges_ = Refs(group.GetComponentsInChildren<eng::HingeJoint2D>(true));
  // Hinges cannot snap while the load is dragged about; loadHinges_ has to be filled first.
  SetBreak(INFINITY, INFINITY);
  catapultColliders_ = Refs(CollidersUnder(gameObject()));
  loadColliders_ = Refs(CollidersUnder(group));
  // Needs both collider lists filled, and comes before the load is moved to the centre, where it
  // could otherwise collide with the catapult.
  IgnoreLoad(true);
  block_ = load.GetComponent<Block>();
  if (auto* b = dynamic_cast<Block*>(block_.get())) b->enableBuild = false;
  if (center) load.transform().SetPosition(center->position().xy());
  bird->SetVelocity({0, 0});
  canShoot = true;
  birdEnable = true;
  load.transform().SetRotation(0);
  // Keeps the resting load upright until BeginPull lifts the lock.
  body::SetConstraints(*bird, body::kFreezeRotation);
}

void Catapult::IgnoreLoad(bool ignore) {
  Ignore({birdCollider_}, catapultColliders_, ignore);
  Ignore(loadColliders_, catapultColliders_, ignore);
}

void Catapult::SetBreak(float force, float torque) {
  for (const auto& h : loadHinges_)
    if (eng::HingeJoint2D* hinge = h.get()) {
      hinge->breakForce = force;
      hinge->breakTorque = torque;
    }
}

void Catapult::Initialization() {
  SlingBand::Prepare(lineRenderers, stripPositions);
  SlingBand::DestroyDots(trajectoryDots);
}

eng::Vec2 Catapult::calculatePosition(float elapsedTime) const {
  // If the load is gone, the preview starts from the last pulled position.
  eng::Vec2 from = currentBird ? currentBird->transform().position().xy() : endPos;
  return SlingBand::Preview(from, forceAtPlayer, trajectoryOffeset, eng::Physics2D::gravity(), elapsedTime);
}

eng::PointerClaim Catapult::OnPointerPress(const eng::PointerEvent& e) {
  // Pass leaves the press to other handlers. startShoot stays set from the first pull until
  // ActiveCollision, so a load in flight cannot be grabbed again.
  if (!canShoot || !currentBird || startShoot || !center) return eng::PointerClaim::Pass;
  // Measured from the centre, where the load rests, so the size of the load does not matter.
  if ((e.worldInView - center->position().xy()).Length() > SlingBand::kGrabRadius) return eng::PointerClaim::Pass;
  pressed_ = held_ = true;
  released_ = false;
  pointer_ = e.worldInView;
  return eng::PointerClaim::Claim;
}

void Catapult::OnPointerRelease(const eng::PointerEvent&) {
  // A release without a claimed press is ignored.
  if (!held_) return;
  held_ = false;
  released_ = true;
}

void Catapult::Update() {
  // 1. The load went (erased, blown up) while it waited in the sling.
  if (!currentBird && canShoot && birdEnable) Empty();
  // 2. Until a pull begins the load rests in the sling.
  eng::Rigidbody2D* bird = currentBird.get();
  if (!startShoot && bird && center) {
    bird->transform().SetPosition(center->position().xy());
    bird->SetVelocity({0, 0});
  }
  if (!canShoot || !bird) {
    // Dropping the flags keeps old input from starting a pull on the next load.
    pressed_ = held_ = released_ = false;
    return;
  }
  if (pressed_) {
    pressed_ = false;
    BeginPull();
  }
  // Runs on the release frame too, so forceAtPlayer is set even if the pointer went down and up
  // between two updates.
  if (isColliderClicked && (held_ || released_)) HoldPull();
  if (isColliderClicked && released_) Release();
  released_ = false;
}

void Catapult::BeginPull() {
  if (eng::Rigidbody2D* rb = catapultRb.get()) {
    if (auto* joint = rb->gameObject().GetComponent<eng::TargetJoint2D>()) world().Destroy(joint);
    // Must be read before the freeze below, or Release would restore a fully frozen body.
    constraintsBefore_ = body::Constraints(*rb);
    freze = constraintsBefore_ != body::kNone;
    body::SetConstraints(*rb, body::kFreezeAll);
  }
  if (auto* hand = world().FindFirst<FollowToMouse>()) hand->EndDrag();
  if (auto* camera = world().FindFirst<CameraMovement>(true)) camera->catapultShooting = true;
  // Sets the strips' fixed ends again, since the catapult may have moved since the last shot, and
  // clears old dots before new ones are made.
  Initialization();
  startShoot = true;
  isColliderClicked = true;
  startPos = center->position().xy();
  body::SetConstraints(*currentBird, body::kNone);
  trajectoryDots = SlingBand::CreateDots(transform(), trajectoryDot, number, firstTrajectoryDotColor);
}

void Catapult::HoldPull() {
  eng::Rigidbody2D* bird = currentBird.get();
  endPos = SlingBand::Tether(startPos, pointer_, maxTetherLength);
  bird->transform().SetPosition(endPos);
  bird->SetVelocity({0, 0});
  bird->SetAngularVelocity(0);
  if (auto* aim = bird->gameObject().GetComponent<ILaunchAim>()) {
    eng::Vec2 toSling = startPos - endPos;
    // Too short a pull has no usable direction, so the load keeps its rotation. A load held
    // straight below the centre has toSling (0, 2), which gives 90 degrees plus the load's own
    // offset.
    if (toSling.Length() > 1e-4f)
      bird->transform().SetRotation(std::atan2(toSling.y, toSling.x) * eng::kRad2Deg + aim->LaunchAngleOffset());
  }
  // Checked on each update of the pull, so a freeze that something else lifted is put back.
  if (eng::Rigidbody2D* own = GetComponent<eng::Rigidbody2D>()) {
    if (body::Constraints(*own) != body::kFreezeAll) body::SetConstraints(*own, body::kFreezeAll);
  } else if (eng::Object* parent = gameObject().parentObject()) {
    if (auto* parentBody = parent->GetComponent<eng::Rigidbody2D>()) {
      rbParent = true;
      if (body::Constraints(*parentBody) != body::kFreezeAll) body::SetConstraints(*parentBody, body::kFreezeAll);
    }
  }
  SlingBand::Show(lineRenderers, endPos);
  // Points from the centre to the load; Release negates it.
  forceAtPlayer = endPos - startPos;
  SlingBand::PlaceDots(trajectoryDots, endPos, forceAtPlayer, trajectoryOffeset, eng::Physics2D::gravity());
}

void Catapult::Release() {
  if (auto* camera = world().FindFirst<CameraMovement>(true)) camera->catapultShooting = false;
  isColliderClicked = false;
  eng::Rigidbody2D* bird = currentBird.get();
  eng::Object* parent = bird->gameObject().parentObject();
  bool limb = parent && parent->GetComponent<IPutEntityInHands>();
  // Sets a velocity, so mass plays no part. With a factor of 4, a pull of (-3, -1) fires a loose
  // item at (12, 4) and a character's limb at (24, 8).
  bird->SetVelocity(forceAtPlayer * -(forceFactor * (limb ? kCharacterFactor : 1)));
  canShoot = false;
  SlingBand::Hide(lineRenderers);
  SlingBand::DestroyDots(trajectoryDots);
  // Exactly the bits the catapult had: a rotation lock stays a rotation lock.
  if (eng::Rigidbody2D* rb = catapultRb.get()) body::SetConstraints(*rb, constraintsBefore_);
  shotEvent.Invoke();
  // Collisions stay off for this delay so that the load can clear the catapult first.
  StartCoroutine(CollideAgainLater());
}

eng::Routine Catapult::CollideAgainLater() {
  co_await eng::WaitSeconds{kCollideAgainSeconds};
  ActiveCollision();
}

// Must use the lists and rbParent before clearing them. Resetting currentBird makes HasBird false
// again, so the catapult counts as empty from here on.
void Catapult::ActiveCollision() {
  IgnoreLoad(false);
  if (rbParent) Ignore({birdCollider_}, parentColliders_, false);
  SetBreak(kFlightBreak, kFlightBreak);
  if (auto* b = dynamic_cast<Block*>(block_.get())) b->enableBuild = true;
  currentBird.reset();
  rbParent = startShoot = birdEnable = false;
  loadColliders_.clear();
  loadHinges_.clear();
  parentColliders_.clear();
  block_.reset();
}

void Catapult::Empty() {
  // Cleared first of all, so Update does not come back here on the next frame.
  canShoot = false;
  SlingBand::Hide(lineRenderers);
  SlingBand::DestroyDots(trajectoryDots);
  // A load lost mid-pull leaves neither the camera blocked nor the catapult frozen.
  if (isColliderClicked) {
    isColliderClicked = false;
    if (auto* camera = world().FindFirst<CameraMovement>(true)) camera->catapultShooting = false;
    if (eng::Rigidbody2D* rb = catapultRb.get()) body::SetConstraints(*rb, constraintsBefore_);
  }
  // The rest of a character loaded by a lost limb gets its collisions and joints back.
  ActiveCollision();
}

}  // namespace game
