/*
 * Handing over an item poses both hands, moves the item so its grip meets the right hand, and
 * welds it to both hand joints. Worn armor is built from templates as children of attach points,
 * and a slot remembers just the first piece of its set, the rest being found through the points.
 * Update then runs the arms by whether something is held or dragged, drops sets that have lost a
 * piece, and calls Break once a hand is gone. Break releases the item and destroys this component,
 * so nothing can be put or worn through it afterwards. The skin copier at the end is separate and
 * works on template data alone.
 */
#include "game/characters/put_entity_in_hands.hpp"

#include <type_traits>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "game/catalogue/events.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/motion.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"
#include "game/services/ad.hpp"

namespace eng {
// Built on first use and kept for the whole run, so the returned reference stays valid.
// Armor::TypeName repeats these spellings; a new armor type has to be added to both.
const std::vector<std::pair<const char*, game::ArmorType>>& EnumNames<game::ArmorType>::Table() {
  static const std::vector<std::pair<const char*, game::ArmorType>> t{{"Helmet", game::ArmorType::Helmet},
                                                                       {"Chestplate", game::ArmorType::Chestplate},
                                                                       {"Leggings", game::ArmorType::Leggings},
                                                                       {"Boots", game::ArmorType::Boots}};
  return t;
}
}  // namespace eng

namespace game {


RB_TYPE(PutEntityInHands)
RB_TYPE(Armor)
RB_TYPE(SetSkin)
static_assert(std::is_base_of_v<IPutEntityInHands, PutEntityInHands>);
static_assert(std::is_base_of_v<ISavedState, PutEntityInHands>);
static_assert(std::is_base_of_v<IWearable, Armor>);

namespace {
// The item's grip rotated into the hands, and what pulls a body along.
eng::Vec2 Rotate90(eng::Vec2 v) { return {-v.y, v.x}; }

// Lets `o`'s colliders pass through the character's own: it joins the
// ignore list for one pass and leaves it again.
void IgnoreWith(IgnoreCollision* ignore, eng::Object& o) {
  if (!ignore) return;
  // The entry is there only while Ignore runs. Left in, it would make the list grow with every
  // item held and every piece worn.
  ignore->ignore.emplace_back(&o);
  ignore->Ignore();
  ignore->ignore.pop_back();
}
}  // namespace

// --- PutEntityInHands ---------------------------------------------------------------

eng::Json PutEntityInHands::SaveState(const RefWriter& ref) const {
  // An empty armor slot is written as a null value. For a set of several pieces only the one in
  // the slot is recorded, for leggings the front leg.
  auto object = [&](const eng::Ref<eng::Object>& o) { return o ? ref(&o->transform()) : eng::Json(); };
  return {{"held", ref(_entityNow.get())},
          {"helmet", object(_helmetNow)},
          {"chestplate", object(_chestplateNow)},
          {"leggings", object(_legginsNow)},
          {"boots", object(_bootsNow)}};
}

// Restores the five references and nothing else: joints, balances and the item's putted flag are
// not touched here. A state that is not an object leaves the current references as they are.
void PutEntityInHands::LoadState(const eng::Json& state, const RefReader& find) {
  if (!state.is_object()) return;
  // A missing key reaches `find` as a null value, and a result that is not a Transform becomes
  // null, which empties the slot.
  auto transform = [&](const char* key) { return dynamic_cast<eng::Transform*>(find(state.value(key, eng::Json()))); };
  auto object = [&](const char* key) {
    eng::Transform* t = transform(key);
    return t ? &t->gameObject() : nullptr;
  };
  _entityNow = transform("held");
  _helmetNow = object("helmet");
  _chestplateNow = object("chestplate");
  _legginsNow = object("leggings");
  _bootsNow = object("boots");
}

void PutEntityInHands::Describe(eng::TypeInfo& t) {
  t.field("leftHand", &PutEntityInHands::leftHand);
  t.field("rightHand", &PutEntityInHands::rightHand);
  t.field("body", &PutEntityInHands::body);
  t.field("helmetPoint", &PutEntityInHands::helmetPoint);
  t.field("chestplatePoint", &PutEntityInHands::chestplatePoint);
  t.field("frontHandPoint", &PutEntityInHands::frontHandPoint);
  t.field("backHandPoint", &PutEntityInHands::backHandPoint);
  t.field("frontLegPoint", &PutEntityInHands::frontLegPoint);
  t.field("backLegPoint", &PutEntityInHands::backLegPoint);
  t.field("frontBootPoint", &PutEntityInHands::frontBootPoint);
  t.field("backBootPoint", &PutEntityInHands::backBootPoint);
  t.field("createParticlesEquipArmor", &PutEntityInHands::createParticlesEquipArmor);
  t.field("createSoundEquipArmor", &PutEntityInHands::createSoundEquipArmor);
  t.field("controller", &PutEntityInHands::controller);
  t.method("Break", &PutEntityInHands::Break);
}

void PutEntityInHands::Start() {
  // Put may have run this already; a second pass would subscribe to the drag events again.
  if (started_) return;
  started_ = true;
  if (leftHand) {
    leftHandRig = leftHand->GetComponent<eng::Rigidbody2D>();
    leftHandBalance = leftHand->GetComponent<Balance>();
  }
  if (rightHand) {
    rightHandRig = rightHand->GetComponent<eng::Rigidbody2D>();
    rightHandBalance = rightHand->GetComponent<Balance>();
  }
  _ignoreCollision = GetComponent<IgnoreCollision>();
  _characterController = GetComponent<CharacterController>();
  // The bus reports drags of any body in the world, so SetBalance still compares this one with the
  // held item and the hand before acting on it.
  dragStart_ = world().bus().Subscribe<DragStarted>([this](const DragStarted& e) { dragged_ = e.body; });
  dragEnd_ = world().bus().Subscribe<DragEnded>([this](const DragEnded&) { dragged_.reset(); });
}

// A character without a CharacterController counts as able to fight.
bool PutEntityInHands::CanFight() const { return !_characterController || _characterController->CanFight(); }

bool PutEntityInHands::CanPut(eng::Transform* entity) {
  if (_entityNow || !entity) return false;
  auto* w = entity->gameObject().GetComponent<IHoldable>();
  return w && !w->IsPutted();
}

void PutEntityInHands::Put(eng::Transform* entity) {
  Start();  // a character spawned this frame may be handed an item before it starts
  // Put tests everything again instead of relying on CanPut, which asks neither about fighting nor
  // about the hands. All the refusals come before the first change, so a refused item is left
  // untouched.
  if (!entity || !CanFight() || _entityNow) return;
  auto* weapon = entity->gameObject().GetComponent<IHoldable>();
  auto* item = entity->gameObject().GetComponent<eng::Rigidbody2D>();
  if (!weapon || weapon->IsPutted() || !item || !leftHand || !rightHand || !rightHandRig || !leftHandRig) return;
  std::string name = entity->gameObject().name;
  Ad::SetEvent("Put in hands");
  Ad::SetEvent("Put in hands: " + name);
  if (auto* aimer = GetComponentInParent<IHeldItemAimer>()) aimer->ItemTaken();
  // From here CanPut and Put refuse this item for other characters, until Break clears the flag.
  weapon->SetPutted(true);
  _entityNow = entity;
  IgnoreWith(_ignoreCollision.get(), entity->gameObject());

  leftHandRig->transform().SetRotation(90);
  rightHandRig->transform().SetRotation(90);
  entity->SetRotation(0);
  // The grip is an offset in the item's own space; an item without one is held by its origin.
  eng::Vec2 g = weapon->Grip() ? weapon->Grip()->localPosition().xy() : eng::Vec2{};
  float s = entity->localScale().x;
  // The anchor is local to the hand, which was just turned by 90 degrees, so it is turned too. The
  // item stands at rotation 0, so its grip needs scaling only. With anchor (0.5, 0), hand at (2,
  // 1), grip (0.2, 0) and scale 2, the item goes to (0, 0.5) + (2, 1) - (0.4, 0) = (1.6, 1.5), and
  // its grip lands on the anchor at (2, 1.5).
  eng::Vec2 a = Rotate90(rightHand->anchor);
  eng::Vec2 h = rightHandRig->transform().position().xy();
  eng::Vec2 p = a + h - g * s;
  entity->SetPosition(eng::Vec3(p, kHeldZ));
  // The joints are enabled last, when the hands and the item already stand in the holding pose.
  for (eng::FixedJoint2D* j : {leftHand.get(), rightHand.get()}) {
    j->connectedBody = item;
    j->SetEnabled(true);
  }
  // Otherwise the ground check could take the held item for a surface under the feet.
  if (controller)
    if (auto* c = entity->gameObject().GetComponent<eng::Collider2D>()) controller->AddToIgnoreColliders(c);
}

// A piece already marked destroyed counts as gone even while the reference still reaches it, so
// the slot can be filled again at once.
bool PutEntityInHands::Worn(const eng::Ref<eng::Object>& slot) { return slot && !slot->IsDestroyed(); }

// True while at least one slot is free, whichever it is; whether a given item fits is for
// ArmorTarget to say.
bool PutEntityInHands::CanPutArmor() {
  return !Worn(_helmetNow) || !Worn(_chestplateNow) || !Worn(_legginsNow) || !Worn(_bootsNow);
}

eng::Object* PutEntityInHands::Wear(const std::shared_ptr<eng::Template>& t, eng::Transform* point, float protection) {
  if (!t || !point) return nullptr;
  eng::Object* piece = eng::Instantiate(*t, point);
  if (!piece) return nullptr;
  if (auto* a = piece->GetComponent<ArmorPrefab>()) a->protectCount = protection;
  IgnoreWith(_ignoreCollision.get(), *piece);
  piece->transform().SetPosition(point->position());
  piece->transform().SetRotation(point->rotation());
  // A kinematic body is not moved by gravity or by forces, so the piece does not fall away from
  // its limb.
  if (auto* rb = piece->GetComponent<eng::Rigidbody2D>()) rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
  // Over its limb, under the limb in front of it.
  if (eng::Transform* limb = point->parent())
    if (auto* under = limb->gameObject().GetComponent<eng::SpriteRenderer>())
      if (auto* r = piece->GetComponent<eng::SpriteRenderer>()) r->sortingOrder = under->sortingOrder + kPieceOrderStep;
  return piece;
}

// Finds the limb that would receive the item without changing anything. Null means no armor
// component, a character that cannot fight, a slot already worn or a missing point. Leggings and
// boots answer with the front limb, the one whose piece fills the slot.
eng::Object* PutEntityInHands::ArmorTarget(eng::Transform* armorItem) {
  auto* armor = armorItem ? armorItem->gameObject().GetComponent<Armor>() : nullptr;
  if (!armor || (_characterController && !_characterController->CanFight())) return nullptr;
  eng::Transform* point = nullptr;
  switch (armor->armorType) {
    case ArmorType::Helmet: point = Worn(_helmetNow) ? nullptr : helmetPoint.get(); break;
    case ArmorType::Chestplate: point = Worn(_chestplateNow) ? nullptr : chestplatePoint.get(); break;
    case ArmorType::Leggings: point = Worn(_legginsNow) ? nullptr : frontLegPoint.get(); break;
    case ArmorType::Boots: point = Worn(_bootsNow) ? nullptr : frontBootPoint.get(); break;
  }
  return point && point->parent() ? &point->parent()->gameObject() : nullptr;
}

void PutEntityInHands::PutArmor(eng::Transform* armorItem) {
  if (!armorItem) return;
  auto* armor = armorItem->gameObject().GetComponent<Armor>();
  if (!armor) return;
  float p = armor->amountOfProtection;
  // Read before the item is destroyed, because the particles appear where it lay.
  eng::Vec2 at = armorItem->position().xy();
  switch (armor->armorType) {
    case ArmorType::Helmet:
      // Leaving here skips the Destroy below, so an item whose slot is taken stays in the world.
      if (Worn(_helmetNow)) return;
      _helmetNow = Wear(armor->helmet, helmetPoint.get(), p);
      break;
    case ArmorType::Chestplate:
      if (Worn(_chestplateNow)) return;
      _chestplateNow = Wear(armor->chestplate, chestplatePoint.get(), p);
      // The hand pieces get no slot of their own. BreakSetIfIncomplete finds them as children of
      // their points and removes them with the chestplate.
      Wear(armor->frontHand, frontHandPoint.get(), p);
      Wear(armor->backHand, backHandPoint.get(), p);
      break;
    case ArmorType::Leggings:
      if (Worn(_legginsNow)) return;
      _legginsNow = Wear(armor->frontLeg, frontLegPoint.get(), p);
      Wear(armor->backLeg, backLegPoint.get(), p);
      break;
    case ArmorType::Boots:
      if (Worn(_bootsNow)) return;
      _bootsNow = Wear(armor->frontBoot, frontBootPoint.get(), p);
      Wear(armor->backBoot, backBootPoint.get(), p);
      break;
  }
  world().Destroy(&armorItem->gameObject());
  if (createParticlesEquipArmor) createParticlesEquipArmor->Create(at);
  if (createSoundEquipArmor) createSoundEquipArmor->Create();
}

void PutEntityInHands::SetBalance(eng::Rigidbody2D* rig, Balance* balance) {
  // A character that cannot fight keeps its balance and its freeze as they were last set.
  if (!rig || !balance || !CanFight()) return;
  bool held = static_cast<bool>(_entityNow);
  eng::Rigidbody2D* item = held ? _entityNow->gameObject().GetComponent<eng::Rigidbody2D>() : nullptr;
  // Dragging the item unsteadies both hands, while dragging a hand unsteadies just that one.
  bool draggedNow = held && dragged_ && (dragged_.get() == item || dragged_.get() == rig);
  bool steady = held && !draggedNow;
  // The fighting side holds the arms where they aim; it lets go while it
  // turns them or swings them. Without one the hands stay limp.
  IHeldItemAimer* aimer = GetComponentInParent<IHeldItemAimer>();
  balance->SetEnabled(steady && aimer && aimer->CanBalance());
  // Follows the limp arm, so that balancing resumes from the angle the arm has now and not from an
  // old one.
  if (!steady) balance->restingAngle = rig->rotation();
  // Only the freeze this component made is lifted: a character frozen with
  // the freeze tool stays frozen.
  bool freeze = held && !steady;
  if (body && freeze != frozeBody_) {
    body->SetConstraints(freeze ? eng::RigidbodyConstraints2D::FreezeAll : eng::RigidbodyConstraints2D::None);
    frozeBody_ = freeze;
  }
}

// Any living child of a point counts as a piece, so attach points must hold nothing but armor. If
// the front leg piece is destroyed and the back one remains, the front point counts 0, the slot is
// emptied and the back piece is destroyed too. A set that was never worn also counts as
// incomplete, but then there is nothing to destroy and the slot is already empty.
void PutEntityInHands::BreakSetIfIncomplete(eng::Ref<eng::Object>& slot, std::initializer_list<eng::Transform*> points) {
  for (eng::Transform* p : points)
    if (!p) return;  // a character without these points has no such set
  bool incomplete = false;
  for (eng::Transform* p : points) {
    size_t alive = 0;
    for (eng::Transform* c : p->children())
      if (!c->gameObject().IsDestroyed()) ++alive;
    incomplete |= alive == 0;
  }
  if (!incomplete) return;
  slot.reset();
  for (eng::Transform* p : points)
    for (eng::Transform* c : p->children()) world().Destroy(&c->gameObject());
}

// The helmet is not checked with the sets: it is a single piece, and Worn notices its loss.
void PutEntityInHands::Update() {
  SetBalance(leftHandRig.get(), leftHandBalance.get());
  SetBalance(rightHandRig.get(), rightHandBalance.get());
  // Tests the component and its object separately, since either may be marked destroyed while the
  // reference still reaches it. A character that never had both hand bodies also ends up in Break.
  if (!leftHandRig || !rightHandRig || leftHandRig->IsDestroyed() || rightHandRig->IsDestroyed() ||
      leftHandRig->gameObject().IsDestroyed() || rightHandRig->gameObject().IsDestroyed()) {
    Break();
    return;
  }
  BreakSetIfIncomplete(_chestplateNow, {frontHandPoint.get(), backHandPoint.get(), chestplatePoint.get()});
  BreakSetIfIncomplete(_legginsNow, {frontLegPoint.get(), backLegPoint.get()});
  BreakSetIfIncomplete(_bootsNow, {frontBootPoint.get(), backBootPoint.get()});
}

void PutEntityInHands::Break() {
  // The item has to be released while the reference still leads to it; the reset comes further
  // down.
  if (_entityNow) {
    if (auto* c = _entityNow->gameObject().GetComponent<eng::Collider2D>(); c && _ignoreCollision)
      _ignoreCollision->StopIgnore(c);
    // Dropped, it is free again: another character may take it.
    if (auto* w = _entityNow->gameObject().GetComponent<IHoldable>()) w->SetPutted(false);
  }
  // Destroying the joints undoes the weld, and without their balances nothing here can stiffen the
  // arms again.
  for (auto* j : {leftHand.get(), rightHand.get()})
    if (j) world().Destroy(j);
  for (auto* b : {leftHandBalance.get(), rightHandBalance.get()})
    if (b) world().Destroy(b);
  _entityNow.reset();
  if (body && frozeBody_) body->SetConstraints(eng::RigidbodyConstraints2D::None);
  frozeBody_ = false;
  world().Destroy(this);
}

// --- Armor ---------------------------------------------------------------------------

void Armor::Describe(eng::TypeInfo& t) {
  t.field("armorType", &Armor::armorType);
  t.field("amountOfProtection", &Armor::amountOfProtection);
  t.field("helmet", &Armor::helmet);
  t.field("chestplate", &Armor::chestplate);
  t.field("frontHand", &Armor::frontHand);
  t.field("backHand", &Armor::backHand);
  t.field("frontLeg", &Armor::frontLeg);
  t.field("backLeg", &Armor::backLeg);
  t.field("frontBoot", &Armor::frontBoot);
  t.field("backBoot", &Armor::backBoot);
}

const char* Armor::TypeName(ArmorType t) {
  switch (t) {
    case ArmorType::Helmet: return "Helmet";
    case ArmorType::Chestplate: return "Chestplate";
    case ArmorType::Leggings: return "Leggings";
    case ArmorType::Boots: return "Boots";
  }
  // Reached only by a value outside the enum, such as an integer cast to it.
  return "";
}

// --- SetSkin ------------------------------------------------------------------------

void SetSkin::Describe(eng::TypeInfo&) {}

// Reads the template's data directly, so no object is created from it. Only direct children of the
// root are considered, and an entry that lacks a name, a sprite or a counterpart here is skipped,
// leaving that limb's present sprite. An entry named Head, for example, changes the sprite of the
// child Head and nothing else on it.
void SetSkin::Set(const eng::Template& psb) {
  if (!psb.root.is_object() || !psb.root.contains("children") || !psb.root["children"].is_array()) return;
  for (const auto& child : psb.root["children"]) {
    if (!child.is_object() || !child.contains("name") || !child["name"].is_string()) continue;
    // If an entry lists several sprite renderers, the last one that names a sprite wins.
    std::string sprite;
    if (child.contains("components") && child["components"].is_array())
      for (const auto& c : child["components"])
        if (c.is_object() && c.value("type", "") == "SpriteRenderer" && c.contains("sprite") && c["sprite"].is_string())
          sprite = c["sprite"].get<std::string>();
    if (sprite.empty()) continue;
    eng::Transform* mine = transform().Find(child["name"].get<std::string>());
    if (!mine) continue;
    if (auto* r = mine->gameObject().GetComponent<eng::SpriteRenderer>()) r->sprite = eng::Sprite::Find(sprite);
  }
}

}  // namespace game
