/*
 * Gives the sandbox gadgets their behaviour through engine callbacks and an Activate toggle. For
 * the jet and the turret Activate flips a flag and the work follows in FixedUpdate or Update; the
 * trap and the door switch colliders on the spot, and a sapling replaces itself with a tree. The
 * shocker has no toggle of its own and copies its state from a Gun beside it. References are
 * filled in Awake or Start, or looked up again when a body is gone, and the shocker and the trap
 * share one test for what counts as a character's limb.
 */
#include "game/gadgets/gadgets.hpp"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/construction/block.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/tools.hpp"
#include "game/weapons/guns.hpp"

namespace game {

RB_TYPE(Bed)
RB_TYPE(Jet)
static_assert(std::is_base_of_v<IRunning, Jet>);
// The asserts stop the build if a gadget loses the interface that other code would look for.
RB_TYPE(Turret)
static_assert(std::is_base_of_v<IRunning, Turret>);
RB_TYPE(Shocker)
RB_TYPE(Trap)
static_assert(std::is_base_of_v<IRunning, Trap>);
RB_TYPE(Door)
static_assert(std::is_base_of_v<IDoor, Door>);
RB_TYPE(Tree)
RB_TYPE(TreeObject)

namespace {
// A limb of a character: it has health and its parent is the character.
HP* LimbHealth(eng::Object& o) {
  // Only the direct parent is checked, so a part nested deeper under a character does not count as
  // a limb here.
  auto* hp = o.GetComponent<HP>();
  eng::Object* parent = o.parentObject();
  return hp && parent && parent->GetComponent<PlayerBehaviourController>() ? hp : nullptr;
}
void Enable(eng::Collider2D* c, bool on) {
  // Null is accepted because a gadget may have no such box.
  if (c) c->SetEnabled(on);
}
// Two box colliders on one object cannot be told apart by a template's
// reference, so unset ones are the object's first and second boxes.
void TakeBoxes(eng::Object& o, eng::Ref<eng::BoxCollider2D>& first, eng::Ref<eng::BoxCollider2D>& second) {
  // If a template sets even one of the two, both are left as they are. With fewer than two boxes
  // on the object both stay unset.
  if (first || second) return;
  auto boxes = o.GetComponents<eng::BoxCollider2D>();
  if (boxes.size() >= 2) {
    first = boxes[0];
    second = boxes[1];
  }
}
}  // namespace

// --- Jet -----------------------------------------------------------------------------

void Jet::Describe(eng::TypeInfo& t) {
  t.field("liftForce", &Jet::liftForce);
  t.field("active", &Jet::active);
  t.field("effect", &Jet::effect);
  t.field("blockRigidbody", &Jet::blockRigidbody);
  t.method("Activate", &Jet::Activate);
}

// Takes only the jet's own body. The parent's is looked up later, in Activate or a physics step,
// when the jet may already sit in a construction.
void Jet::Awake() {
  if (!blockRigidbody) blockRigidbody = GetComponent<eng::Rigidbody2D>();
}

void Jet::FindBody() {
  // Built into a construction, the jet has no body of its own: it pushes the holder's.
  if (!blockRigidbody) blockRigidbody = GetComponent<eng::Rigidbody2D>();
  // Its own body wins; the direct parent's is the fallback. With neither, the jet still switches
  // on and FixedUpdate keeps looking each step.
  if (!blockRigidbody)
    if (eng::Object* parent = gameObject().parentObject()) blockRigidbody = parent->GetComponent<eng::Rigidbody2D>();
}

void Jet::Activate() {
  FindBody();
  active = !active;
  // The state has already flipped, so a jet without an effect works the same.
  if (!effect) return;
  if (active) {
    // The effect's object may start inactive, so it is switched on before Play. Stop leaves it
    // active.
    effect->gameObject().SetActive(true);
    effect->Play();
  } else {
    effect->Stop();
  }
}

// A continuous force belongs to the physics step, so the push is the same at any frame rate.
void Jet::FixedUpdate() {
  if (!active) return;
  // A running jet that joins a construction loses its body to the holder's.
  if (!blockRigidbody || blockRigidbody->IsDestroyed()) {
    // FindBody searches only while the reference is unset, so the dead one has to be cleared
    // first.
    blockRigidbody.reset();
    FindBody();
  }
  if (!blockRigidbody) return;
  // With unit length the force is exactly liftForce: an upright jet at the default 10 pushes with
  // (0, 10).
  eng::Vec2 up = transform().up().Normalized();
  blockRigidbody->AddForce(up * liftForce);
  // Every step: worth reading only when chasing a thrust problem.
  auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0f : v; };  // never "-0.00"
  char line[96];
  std::snprintf(line, sizeof line, "Direction: (%.2f, %.2f) Force: %g", shown(up.x), shown(up.y), liftForce);
  eng::Log::Debug(line);
}

// --- Turret --------------------------------------------------------------------------

void Turret::Describe(eng::TypeInfo& t) {
  // target, initialRotation and _cooldown are not listed: they are run-time state set by Search,
  // Start and CreateBullet.
  t.field("rotationSpeed", &Turret::rotationSpeed);
  t.field("detectionRadius", &Turret::detectionRadius);
  t.field("targetLayer", &Turret::targetLayer);
  t.field("turret", &Turret::turret);
  t.field("zOffset", &Turret::zOffset);
  t.field("barrel", &Turret::barrel);
  t.field("bulletSpeed", &Turret::bulletSpeed);
  t.field("cooldown", &Turret::cooldown);
  t.field("bulletPrefab", &Turret::bulletPrefab);
  t.field("shootEvent", &Turret::shootEvent);
  t.field("active", &Turret::active);
  t.method("Activate", &Turret::Activate);
  t.method("CreateBullet", &Turret::CreateBullet);
}

// The resting angle, to which Update turns the head back when there is no target.
void Turret::Start() { initialRotation = Head().rotation(); }

void Turret::Activate() {
  active = !active;
  // Forgetting the target means a turret switched on again starts from a new search.
  if (!active) target.reset();
}

void Turret::TurnToward(float degrees) {
  eng::Transform& head = Head();
  float now = head.rotation();
  // The share of the remaining angle covered this frame. At speed 2 and a 0.02 s frame it is 0.04,
  // so a head at 350 with a goal of 10 turns 0.8 of the 20 degrees between, the short way round.
  // The clamp keeps a long frame from overshooting: 1 s would give 2, and is cut to 1.
  float t = std::clamp(rotationSpeed * eng::Time::deltaTime(), 0.0f, 1.0f);
  head.SetRotation(now + eng::mathf::DeltaAngle(now, degrees) * t);
}

// Climbs from the collider through its parents, so colliders on the turret's child objects count
// as its own too. The collider must not be null.
bool Turret::OwnCollider(const eng::Collider2D* c) const {
  for (const eng::Transform* t = &c->transform(); t; t = t->parent())
    if (&t->gameObject() == &gameObject()) return true;
  return false;
}

void Turret::Search() {
  eng::Vec2 here = transform().position().xy();
  eng::Transform* nearest = nullptr;
  float best = 0;
  // True once any foreign collider is in range, with health or without. The target is dropped only
  // when this stays false.
  bool any = false;
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(here, detectionRadius, targetLayer)) {
    if (!c || OwnCollider(c)) continue;
    any = true;
    if (!c->gameObject().GetComponent<HP>()) continue;
    // Measured to the object's position, not to the collider's edge, so a large target can be
    // chosen from farther away than detectionRadius.
    float d = eng::Vec2::Distance(here, c->transform().position().xy());
    if (!nearest || d < best) {
      nearest = &c->transform();
      best = d;
    }
  }
  if (!any) target.reset();
  // Only things without health in range: keep aiming where it was.
  else if (nearest) target = nearest;
}

void Turret::Update() {
  // Runs down even while the turret is off, so one that has rested long enough can fire as soon as
  // it has a clear line.
  _cooldown -= eng::Time::deltaTime();
  if (!active) return;
  Search();
  // The target may have been destroyed since it was chosen, and Search keeps the old one while
  // only things without health are near.
  if (!target || target->gameObject().IsDestroyed()) {
    target.reset();
    TurnToward(initialRotation);
    return;
  }
  eng::Vec2 to = target->position().xy();
  eng::Vec2 dir = to - transform().position().xy();
  // zOffset makes up for how the head is drawn. Bullets leave along the head's −x, so for a target
  // straight to the right an offset of 180 gives 0 + 180, and a bullet of speed 15 flies at (15,
  // 0).
  TurnToward(std::atan2(dir.y, dir.x) * eng::kRad2Deg + zOffset);
  eng::Vec2 from = (barrel ? barrel->position() : transform().position()).xy();
  eng::Vec2 ray = to - from;
  float length = ray.Length();
  // A target exactly at the barrel gives no direction, and the division below would be by zero.
  if (!(length > 0)) return;
  // The barrel sits inside the turret's own colliders: the ray looks past them.
  auto notOwn = [this](const eng::Collider2D* c) { return !OwnCollider(c); };
  eng::RaycastHit2D hit = eng::Physics2D::Raycast(from, ray / length, length, eng::Physics2D::DefaultRaycastLayers, notOwn);
  // The first thing hit must be the very object aimed at: a wall, or another limb of the same
  // character, holds the fire.
  if (hit && &hit.collider->gameObject() == &target->gameObject() && _cooldown <= 0 && bulletPrefab) CreateBullet(0);
}

// Checks neither active nor _cooldown; Update does that before calling, and other callers must
// decide for themselves. The angle turns only the flight, while the bullet's own rotation stays
// that of the head.
eng::Object* Turret::CreateBullet(float angle) {
  if (!bulletPrefab) return nullptr;
  eng::Object* b = SpawnBullet(*bulletPrefab, gameObject(), barrel.get(), CollidersOf(gameObject()));
  if (!b) return nullptr;
  float heading = Head().rotation();
  b->transform().SetRotation(heading);
  // The head's art points along its left side: the bullet leaves along −x.
  if (auto* rb = b->GetComponent<eng::Rigidbody2D>())
    rb->SetVelocity(Tools::Rotate({1, 0}, heading + angle) * -bulletSpeed);
  // Set only once a bullet exists, so a failed spawn costs no waiting time and raises no event.
  _cooldown = cooldown;
  shootEvent.Invoke();
  return b;
}

// --- Shocker -------------------------------------------------------------------------

void Shocker::Describe(eng::TypeInfo& t) {
  t.field("damage", &Shocker::damage);
  t.field("active", &Shocker::active);
  t.field("particle", &Shocker::particle);
  t.field("laserClip", &Shocker::laserClip);
  t.field("damageEvents", &Shocker::damageEvents);
}

void Shocker::Start() {
  gun_ = GetComponent<Gun>();
  audio_ = LoopingSource(gameObject(), laserClip);
}

void Shocker::Update() {
  // Copied from the gun every frame, so a value written to active from elsewhere lasts only until
  // the next Update. Without a gun the shocker stays off.
  active = gun_ && gun_->working;
  // The object is touched only when the state changes.
  if (particle && particle->activeSelf() != active) particle->SetActive(active);
  RunLoop(audio_.get(), active);
}

void Shocker::OnTriggerStay2D(eng::Collider2D* other) {
  if (!active || !other || other->IsDestroyed() || !Collision2DExtensions::CanDamageCharacter(other)) return;
  HP* hp = LimbHealth(other->gameObject());
  double now = eng::Time::time();
  // One timer serves all limbs, so two limbs in the trigger share a single shock per tick. As a
  // float, 0.2 is stored slightly above 0.2; without the small slack, a touch exactly 0.2 s after
  // the last would be refused and wait for the next step.
  if (!hp || now - lastCollisionTime < kTickSeconds - 1e-6) return;
  damageEvents.Invoke(other->transform().position().xy());
  hp->Damage(damage);
  // Stamped only after a real shock, so contact with anything but a limb does not use up the tick.
  lastCollisionTime = now;
}

// --- Trap ----------------------------------------------------------------------------

void Trap::Describe(eng::TypeInfo& t) {
  t.field("destroyEvent", &Trap::destroyEvent);
  t.field("activate", &Trap::activate);
  t.field("openCollider", &Trap::openCollider);
  t.field("closeCollider", &Trap::closeCollider);
  t.method("Activate", &Trap::Activate);
}

void Trap::Awake() { TakeBoxes(gameObject(), openCollider, closeCollider); }

// The colliders match the state it starts in, whatever the template enabled.
void Trap::Start() {
  Enable(openCollider.get(), !activate);
  Enable(closeCollider.get(), activate);
}

void Trap::Trigger(const char* name) {
  if (auto* animator = GetComponent<eng::Animator>()) animator->SetTrigger(name);
}

// The flag is set last: listeners of destroyEvent still see the trap as open.
void Trap::Shut() {
  Trigger("Close");
  destroyEvent.Invoke();
  activate = true;
}

void Trap::OnCollisionEnter2D(const eng::Collision2D& c) {
  // A shut trap harms nobody, so it bites once and must be opened before it can bite again.
  if (activate || !c.collider || !Collision2DExtensions::CanDamageCharacter(c)) return;
  HP* hp = LimbHealth(c.collider->gameObject());
  if (!hp) return;
  // The damage is all the health left: a limb with 40 takes 40.
  hp->Damage(hp->HpAmount());
  Shut();
}

// Either way one box ends up enabled and the other disabled, the same pairing that Start sets from
// the flag.
void Trap::Activate() {
  if (activate) {
    Trigger("Open");
    Enable(openCollider.get(), true);
    Enable(closeCollider.get(), false);
    activate = false;
    return;
  }
  Shut();
  Enable(openCollider.get(), false);
  Enable(closeCollider.get(), true);
}

// --- Door ----------------------------------------------------------------------------

void Door::Describe(eng::TypeInfo& t) {
  t.field("doorEvent", &Door::doorEvent);
  t.field("doorImage", &Door::doorImage);
  t.field("doorClose", &Door::doorClose);
  t.field("doorOpen", &Door::doorOpen);
  t.field("openDoor", &Door::openDoor);
  t.field("collisionLayer", &Door::collisionLayer);
  t.field("doorColiderClose", &Door::doorColiderClose);
  t.field("doorColiderOpen", &Door::doorColiderOpen);
  t.field("boxColliderEnable", &Door::boxColliderEnable);
  t.method("Activate", &Door::Activate);
}

void Door::Awake() { TakeBoxes(gameObject(), doorColiderOpen, doorColiderClose); }

void Door::Start() {
  // The panel goes off first and comes back only for a door that starts shut, whatever the
  // template enabled.
  Enable(doorColiderClose.get(), false);
  if (!openDoor) {
    if (doorImage) doorImage->sprite = doorOpen;
    Enable(doorColiderClose.get(), true);
  }
}

void Door::Activate() {
  if (openDoor) {
    if (doorImage) doorImage->sprite = doorOpen;
    Enable(doorColiderClose.get(), true);
    Enable(doorColiderOpen.get(), false);
    openDoor = false;
  } else {
    if (doorImage) doorImage->sprite = doorClose;
    Enable(doorColiderClose.get(), false);
    Enable(doorColiderOpen.get(), true);
    openDoor = true;
  }
  // Raised after the switch, so listeners read the new state from openDoor.
  doorEvent.Invoke();
}

void Door::Update() {
  // Repeated each frame because characters come and go. Only the frame's box is paired off; the
  // panel is left out and still stops them when the door is shut.
  if (!doorColiderOpen) return;
  eng::Collider2D* open = doorColiderOpen.get();
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(transform().position().xy(), kIgnoreRadius, collisionLayer))
    if (c != open && !eng::Physics2D::GetIgnoreCollision(c, open)) eng::Physics2D::IgnoreCollision(c, open);
}

void Door::BuiltInto(eng::Transform& holder, eng::Vec2 cell) { StartCoroutine(BuildColliders(&holder, cell)); }

// The holder is kept as a Ref because it may be destroyed during the wait; the cell is copied for
// the same reason of outliving the caller.
eng::Routine Door::BuildColliders(eng::Ref<eng::Transform> holder, eng::Vec2 cell) {
  co_await eng::WaitSeconds{kBuildDelay};
  if (!holder || holder->gameObject().IsDestroyed()) co_return;
  // Building in again replaces the two boxes of the last time instead of adding to them.
  if (boxCollider1 && boxColliderEnable) {
    world().Destroy(boxCollider1.get());
    if (boxCollider2) world().Destroy(boxCollider2.get());
  }
  // The cell above in the holder's frame: the door's up, turned into it.
  eng::Vec2 up = holder->InverseTransformDirection(transform().up());
  // Rounding removes the noise of a turned door: an up of (-0.9999, 0.0001) becomes (-1, 0), so a
  // door at cell (2, 3) gets its second box at (1, 3).
  up = {std::round(up.x), std::round(up.y)};
  auto add = [&](eng::Vec2 at) {
    auto* box = holder->gameObject().AddComponent<eng::BoxCollider2D>();
    // As triggers the boxes mark the door's two cells without blocking anything.
    box->isTrigger = true;
    box->size = {1, 1};
    box->offset = at;
    return box;
  };
  boxCollider1 = add(cell);
  boxCollider2 = add(cell + up);
  boxColliderEnable = true;
}

// The boxes belong to the holder, not the door, so they would outlast it. The holder may be going
// at the same moment, hence the checks.
void Door::OnDestroy() {
  if (!boxColliderEnable) return;
  if (boxCollider1 && !boxCollider1->IsDestroyed()) world().Destroy(boxCollider1.get());
  if (boxCollider2 && !boxCollider2->IsDestroyed()) world().Destroy(boxCollider2.get());
}

// --- Sapling and tree ----------------------------------------------------------------

void Tree::Describe(eng::TypeInfo& t) {
  t.field("treePrefab", &Tree::treePrefab);
  t.field("can", &Tree::can);
  t.method("Activate", &Tree::Activate);
}

void Tree::OnTriggerEnter2D(eng::Collider2D* other) {
  if (can || !other || other->IsDestroyed()) return;
  auto* name = other->gameObject().GetComponent<ItemName>();
  // Once set, can is not cleared here, even if the sapling is moved off the turf. Touching turf
  // from the side or below does not count unless the sapling's position is higher.
  if (name && name->itemName == kTurf && transform().position().y > other->transform().position().y) can = true;
}

void Tree::Activate() {
  if (!can || !treePrefab) return;
  eng::Vec2 at = transform().position().xy();
  eng::Object* tree = eng::Instantiate(*treePrefab, transform().parent());
  // The sapling is destroyed only after the tree exists, so a failed spawn leaves it in place.
  if (!tree) return;
  tree->transform().SetPosition(eng::Vec3(at.x, at.y, 0));
  tree->transform().SetRotation(transform().rotation());
  world().Destroy(&gameObject());
}

void TreeObject::Describe(eng::TypeInfo& t) {
  t.field("blocks", &TreeObject::blocks);
  t.field("parent", &TreeObject::parent);
  t.method("SetParents", &TreeObject::SetParents);
}

void TreeObject::Start() { StartCoroutine(Later()); }

eng::Routine TreeObject::Later() {
  co_await eng::WaitSeconds{kDelay};
  SetParents();
}

void TreeObject::SetParents() {
  eng::Transform* to = parent ? parent.get() : transform().parent();
  for (auto& b : blocks)
    if (b && !b->IsDestroyed()) b->transform().SetParent(to, true);
  // Emptied so that another call moves nothing a second time.
  blocks.clear();
  // Nothing is left of the grown tree but its empty root.
  if (transform().childCount() == 0) world().Destroy(&gameObject());
}

}  // namespace game
