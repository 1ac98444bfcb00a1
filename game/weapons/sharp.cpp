/*
 * Makes blades stick into limbs, lets swords cut on impact and damages characters or items picked
 * by name. SharpObject does not wait for collision callbacks: each Update it casts the edges of
 * its polygon against the Entity layer, enters the stuck state through OnSwordEnterPlayer and
 * leaves it through OnSwordExitPlayer once no edge touches. While stuck, a fixed joint holds the
 * blade, Weapon::putted is set and collisions with the character are ignored; the exit has to undo
 * these. Sword and DamageBlocks work from collisions alone.
 */
#include "game/weapons/sharp.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/sound.hpp"
#include "game/items/weapon.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/weapons/guns.hpp"

namespace game {

RB_TYPE(SharpObject)
static_assert(std::is_base_of_v<ISavedState, SharpObject>);
RB_TYPE(Sword)
RB_TYPE(DamageBlocks)

namespace {
// A component can outlive its usefulness in two ways, destroyed itself or left on a destroyed
// object, so both are checked along with null.
bool Alive(const eng::Component* c) { return c && !c->IsDestroyed() && !c->gameObject().IsDestroyed(); }
}  // namespace

// --- SharpObject ---------------------------------------------------------------------

void SharpObject::Describe(eng::TypeInfo& t) {
  t.field("gizmoWidth", &SharpObject::gizmoWidth);
  t.field("gizmoHeight", &SharpObject::gizmoHeight);
  t.field("gizmoOffsetX", &SharpObject::gizmoOffsetX);
  t.field("gizmoOffsetY", &SharpObject::gizmoOffsetY);
  t.field("_spriteRenderer", &SharpObject::_spriteRenderer);
  t.field("createSound", &SharpObject::createSound);
  t.field("embedDepth", &SharpObject::embedDepth);
  t.field("bloodSplashPrefab", &SharpObject::bloodSplashPrefab);
  t.field("isStuck", &SharpObject::isStuck);
}

// The drag hand is looked up once here; if there is none, the blade cannot be torn out by dragging
// in Update.
void SharpObject::Start() {
  _rig = GetComponent<eng::Rigidbody2D>();
  followToMouse = world().FindFirst<FollowToMouse>(true);
}

std::vector<eng::Vec2> SharpObject::WorldOutline() const {
  std::vector<eng::Vec2> out;
  auto* poly = GetComponent<eng::PolygonCollider2D>();
  if (!poly) return out;
  for (eng::Vec2 p : poly->points) {
    // The offset is added before scaling, so it is scaled too: x = 1 with offset 0.5 and width 2
    // gives 3, not 2.5. The result is still local and goes through the transform next.
    eng::Vec2 local{(p.x + gizmoOffsetX) * gizmoWidth, (p.y + gizmoOffsetY) * gizmoHeight};
    out.push_back(transform().TransformPoint(local));
  }
  return out;
}

void SharpObject::FixedUpdate() {
  // Remembers the speed from before the physics step, as a contact may already have slowed the
  // body by the time Update sees the touch.
  if (_rig) approachSpeed_ = _rig->velocity().Length();
}

void SharpObject::Update() {
  std::vector<eng::Vec2> pts = WorldOutline();
  // Without a polygon collider there is no outline, so the object never sticks.
  if (pts.empty()) return;
  isTouchingPlayer = false;
  static const eng::LayerMask entity = eng::LayerMask::Layer(eng::World::LayerByName("Entity"));
  for (size_t i = 0; i < pts.size(); ++i) {
    // The modulo closes the shape: four points give the edges 0-1, 1-2, 2-3 and 3-0.
    eng::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    eng::RaycastHit2D hit = eng::Physics2D::Linecast(a, b, entity);
    if (!hit || hit.collider->gameObject().tag != "Player") continue;
    if (!Collision2DExtensions::CanDamageCharacter(hit.collider)) continue;
    isTouchingPlayer = true;
    eng::Transform* body = hit.transform;
    parentTransform = body->parent();
    objectCollision = body;
    contactPoint = hit.point;
    eng::Vec2 d = b - a;
    // Direction runs along the edge from a to b, so the order of the polygon's points decides
    // which way the blade is pushed in. An edge of almost no length gives zero, and then the blade
    // is not shifted at all.
    contactDirection = d.Length() < 0.00001f ? eng::Vec2{} : d.Normalized();
    // May be called for several edges in one frame; the first call that succeeds sets isStuck,
    // which turns the later ones away.
    OnSwordEnterPlayer();
  }
  // Leaving needs a touch in the previous frame and none in this one, so the exit runs once per
  // release.
  if (!isTouchingPlayer && wasTouchingPlayer && isStuck) OnSwordExitPlayer();
  // Pulled away fast by the drag hand: the joint lets go; the release
  // follows once the edges leave the limb.
  if (isStuck && Alive(objectCollision.get()) && fixedJoint && _rig && _rig->velocity().Length() > kTearOutSpeed &&
      followToMouse && followToMouse->_rig.get() == _rig.get()) {
    world().Destroy(fixedJoint.get());
    fixedJoint = nullptr;
  }
  // Must come after the exit test above, which compares this frame with the last.
  wasTouchingPlayer = isTouchingPlayer;
}

// All the refusals come before the first change, so a blade that is too slow, already in use or
// stopped by armor is left just as it was.
void SharpObject::OnSwordEnterPlayer() {
  if (isStuck || !isTouchingPlayer || !_rig) return;
  // Takes the faster of the speed before the step and the speed now; either alone could miss a
  // hit, the current one after the contact has braked the blade.
  if (std::max(approachSpeed_, _rig->velocity().Length()) <= kImpaleSpeed) return;
  auto* weapon = GetComponent<Weapon>();
  if (!weapon || weapon->putted) return;
  eng::Transform* limb = objectCollision.get();
  eng::Transform* character = parentTransform.get();
  if (!Alive(limb) || !Alive(character)) return;
  // Armor stops blades.
  for (auto* a : limb->gameObject().GetComponentsInChildren<ArmorPrefab>())
    if (a->gameObject().activeInHierarchy()) return;
  auto* limbBody = limb->gameObject().GetComponent<eng::Rigidbody2D>();
  if (!limbBody) return;
  eng::Log::Info(std::string("Острый объект воткунлся в: ") + character->gameObject().name);
  // Drawn just under the limb it sticks in. The scenery owns the
  // "Background" sorting layer, so a blade sent there would vanish behind
  // the hills; the limb's own order puts it behind the character instead.
  if (_spriteRenderer) {
    // Kept so that OnSwordExitPlayer can put the blade back in its former drawing order.
    sortingOrder_ = _spriteRenderer->sortingOrder;
    if (auto* limbSprite = limb->gameObject().GetComponent<eng::SpriteRenderer>())
      _spriteRenderer->sortingOrder = limbSprite->sortingOrder - 1;
  }
  // For contact (2, 1), direction (1, 0) and depth 0.3 the blade's origin goes to (2.3, 1). It is
  // moved before the joint is added, so that the joint starts from the embedded position.
  eng::Vec2 at = contactPoint + contactDirection * embedDepth;
  transform().SetPosition(eng::Vec3(at.x, at.y, 0));
  // A joint left from an earlier stick (the blade slid out without being torn) goes first.
  if (fixedJoint) world().Destroy(fixedJoint.get());
  fixedJoint = gameObject().AddComponent<eng::FixedJoint2D>();
  fixedJoint->anchor = {0, 0};
  fixedJoint->connectedBody = limbBody;
  if (auto* hp = limb->gameObject().GetComponent<HP>()) hp->Damage(kImpaleDamage);
  weapon->putted = true;
  // Blade and limb now overlap, and colliding they would push against the joint. The whole
  // character is ignored, not just the limb. A collider is listed once for each of the blade's
  // own, so 2 by 3 gives 6 entries; the repeats only restore the same pairs again.
  ignored_.clear();
  for (auto* own : CollidersOf(gameObject()))
    for (auto* c : CollidersOf(character->gameObject())) {
      eng::Physics2D::IgnoreCollision(own, c, true);
      ignored_.push_back(c);
    }
  if (createSound) createSound->Create();
  isStuck = true;
  // The blade's remaining motion is dropped, otherwise the joint would pass it on to the limb.
  _rig->SetVelocity({0, 0});
  _rig->SetAngularVelocity(0);
}

eng::Json SharpObject::SaveState(const RefWriter& ref) const {
  eng::Json ignored = eng::Json::array();
  // Colliders destroyed since the stick are left out, as there is nothing to restore on them.
  for (auto& c : ignored_)
    if (Alive(c.get())) ignored.push_back(ref(c.get()));
  return {{"approachSpeed", approachSpeed_},
          {"sortingOrder", sortingOrder_},
          {"ignored", std::move(ignored)},
          {"fixedJoint", ref(fixedJoint.get())},
          {"limb", ref(objectCollision.get())},
          {"character", ref(parentTransform.get())}};
}

// The two numbers keep their present value when missing or of the wrong type. The references do
// not: one that is not found, or is of another type, becomes null.
void SharpObject::LoadState(const eng::Json& state, const RefReader& find) {
  if (!state.is_object()) return;
  if (state.contains("approachSpeed") && state["approachSpeed"].is_number())
    approachSpeed_ = state["approachSpeed"].get<float>();
  if (state.contains("sortingOrder") && state["sortingOrder"].is_number_integer())
    sortingOrder_ = state["sortingOrder"].get<int>();
  fixedJoint = dynamic_cast<eng::FixedJoint2D*>(find(state.value("fixedJoint", eng::Json())));
  objectCollision = dynamic_cast<eng::Transform*>(find(state.value("limb", eng::Json())));
  parentTransform = dynamic_cast<eng::Transform*>(find(state.value("character", eng::Json())));
  ignored_.clear();
  if (state.contains("ignored") && state["ignored"].is_array())
    for (auto& r : state["ignored"])
      if (auto* c = dynamic_cast<eng::Collider2D*>(find(r))) ignored_.emplace_back(c);
}

// Runs also when the limb or character has been destroyed, since then no edge touches either. The
// blood is skipped without a live limb, but the blade is still reset so that it can stick again.
void SharpObject::OnSwordExitPlayer() {
  eng::Transform* limb = Alive(objectCollision.get()) ? objectCollision.get() : nullptr;
  eng::Transform* character = Alive(parentTransform.get()) ? parentTransform.get() : nullptr;
  eng::Log::Info(std::string("Острый объект вытащили из: ") + (character ? character->gameObject().name : ""));
  if (_spriteRenderer) _spriteRenderer->sortingOrder = sortingOrder_;
  if (bloodSplashPrefab && limb) {
    // The splash becomes a child of the limb and appears at the limb's centre, not at the wound;
    // its rotation is then set upright whatever the limb's angle.
    eng::Object* splash = eng::Instantiate(*bloodSplashPrefab, limb, limb->position().xy());
    if (splash) splash->transform().SetRotation(0);
  }
  // Only colliders still there: the limb or the whole character may be gone.
  for (auto& c : ignored_)
    if (Alive(c.get()))
      for (auto* own : CollidersOf(gameObject())) eng::Physics2D::IgnoreCollision(own, c.get(), false);
  ignored_.clear();
  // A joint whose limb went with the character pins to nothing.
  if (fixedJoint && !Alive(fixedJoint->connectedBody.get())) {
    world().Destroy(fixedJoint.get());
    fixedJoint = nullptr;
  }
  parentTransform = nullptr;
  objectCollision = nullptr;
  isStuck = false;
  // OnSwordEnterPlayer refuses a weapon that is still marked, so the mark has to be cleared for
  // the next stick.
  if (auto* weapon = GetComponent<Weapon>()) weapon->putted = false;
}

// --- Sword ---------------------------------------------------------------------------

void Sword::Describe(eng::TypeInfo& t) {
  t.field("damage", &Sword::damage);
  t.field("cutEvent", &Sword::cutEvent);
}

void Sword::Start() { _rig = GetComponent<eng::Rigidbody2D>(); }

// Samples the motion each physics step, so that the collision callback can judge the blow by the
// speed before the contact slowed it.
void Sword::FixedUpdate() {
  if (!_rig) return;
  speed_ = _rig->velocity().Length();
  spin_ = _rig->angularVelocity();
}

void Sword::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (!_rig || !c.collider || !Collision2DExtensions::CanDamageCharacter(c)) return;
  if (!Cuts(std::max(speed_, _rig->velocity().Length()), std::max(spin_, _rig->angularVelocity()))) return;
  if (auto* hp = c.collider->gameObject().GetComponent<HP>()) hp->Damage(damage);
  // Fires for any cut that lands, even when the limb carries no HP.
  cutEvent.Invoke();
}

// --- DamageBlocks --------------------------------------------------------------------

void DamageBlocks::Describe(eng::TypeInfo& t) {
  t.field("damage", &DamageBlocks::damage);
  t.field("blocks", &DamageBlocks::blocks);
}

void DamageBlocks::Start() {
  _rig = GetComponent<eng::Rigidbody2D>();
  // The item name each listed template gives its objects.
  names_.clear();
  // Adds one entry per listed block, left empty for a missing template or one without an ItemName;
  // the collision handler skips the empty ones.
  for (auto& b : blocks) {
    std::string name;
    if (b && b->root.contains("components"))
      for (auto& comp : b->root["components"])
        if (comp.value("type", "") == "ItemName") name = comp.value("itemName", "");
    names_.push_back(name);
  }
}

namespace {
// The name tag that says what a touched collider is part of: its own, its
// body's, or, for a character's limb or a walker's body, the character's.
ItemName* KindOf(eng::Object& touched, eng::Object* body) {
  // The collider's own tag comes before its body's, so a tagged part is not mistaken for the whole
  // it belongs to.
  for (eng::Object* o : {&touched, body}) {
    if (!o) continue;
    if (auto* n = o->GetComponent<ItemName>()) return n;
  }
  eng::Object* owner = CharacterOf(body ? body : &touched);
  return owner ? owner->GetComponent<ItemName>() : nullptr;
}

// The health a hit on `touched` goes to. A walker's health sits on its
// limbs, not on the one body that touches things: the limb nearest the
// contact takes it.
HP* HealthHit(eng::Object& touched, eng::Object* body, eng::Vec2 at) {
  for (eng::Object* o : {&touched, body}) {
    if (!o) continue;
    // A dead HP does not end the search: the hit goes on to the nearest living limb of the owner,
    // or to nothing when none is left.
    if (auto* hp = o->GetComponent<HP>(); hp && !hp->IsDead()) return hp;
  }
  eng::Object* owner = CharacterOf(body ? body : &touched);
  if (!owner) return nullptr;
  HP* nearest = nullptr;
  float best = 0;
  for (HP* hp : owner->GetComponentsInChildren<HP>()) {
    if (hp->IsDead()) continue;
    // Squared distance is enough for comparing. For a contact at (0, 2.8), limbs at (0, 1) and (0,
    // 3) give 3.24 and 0.04, so the second takes the hit.
    float d = (hp->transform().position().xy() - at).SqrLength();
    if (!nearest || d < best) nearest = hp, best = d;
  }
  return nearest;
}
}  // namespace

void DamageBlocks::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (!c.collider) return;
  eng::Object& other = c.collider->gameObject();
  ItemName* item = KindOf(other, c.gameObject);
  if (!item) return;
  for (auto& n : names_) {
    if (n.empty() || n != item->itemName) continue;
    eng::Vec2 at = c.contacts.empty() ? other.transform().position().xy() : c.contacts.front().point;
    if (HP* hp = HealthHit(other, c.gameObject, at)) hp->Damage(damage);
    // Stops at the first matching name, so a block listed twice still hurts once per collision.
    return;
  }
}

}  // namespace game
