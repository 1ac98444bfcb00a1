/*
 * Picks the body under the pointer, pulls it along with a target joint and offers it each frame to
 * whatever could take it. The press and hold callbacks only record the point; Update does the
 * picking, moves the joint's target and then tries hands, armor, constructions and catapults in
 * that order. `_rig` is the shared state: a step that gives the body away clears it, which makes
 * the later steps skip and the next Update call EndDrag to remove the joint. Carried armor also
 * lights the limb that would take it, and EndDrag puts it on there.
 */
#include "game/sandbox/follow_to_mouse.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/activation_button.hpp"
#include "game/sandbox/body.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/mode.hpp"
#include "game/sandbox/tools.hpp"
#include "game/sandbox/ui_query.hpp"

namespace game {

RB_TYPE(FollowToMouse)

void FollowToMouse::Describe(eng::TypeInfo& t) {
  t.field("maxForce", &FollowToMouse::maxForce);
  t.field("findMask", &FollowToMouse::findMask);
  t.field("exceptionName", &FollowToMouse::exceptionName);
  t.field("m_Raycaster", &FollowToMouse::m_Raycaster);
  t.field("m_EventSystem", &FollowToMouse::m_EventSystem);
  t.field("buildEvent", &FollowToMouse::buildEvent);
  t.field("_exceptionChecker", &FollowToMouse::_exceptionChecker);
  t.method("EndDrag", &FollowToMouse::EndDrag);
}

bool MovesToward(eng::Vec2 from, eng::Vec2 to, eng::Vec2 velocity) {
  // From (0,0) to (3,0) with velocity (1,5) the unit vectors give about 0.2, so it counts as
  // approaching; velocity (0,4) gives 0 and does not.
  return eng::Vec2::Dot((to - from).Normalized(), velocity.Normalized()) > 0;
}

void FollowToMouse::Start() {
  modeScript = world().FindFirst<Mode>(true);
  eng::PointerRouter::Install(world()).Add(this, this, eng::PointerPriority::kDragHand);
  releaseSub_ = world().bus().Subscribe<ReleaseBody>([this](const ReleaseBody& e) {
    // The null test matters: with an empty hand, a null `e.body` would otherwise equal
    // `_rig.get()` and end a drag that isn't there.
    if (e.body && _rig.get() == e.body) EndDrag();
  });
}

// The stroke's end goes unheard while another tool is chosen; the joint
// stays until the next EndDrag after the hand is back.
void FollowToMouse::OnDisable() { hasPoint_ = pressPending_ = false; }

void FollowToMouse::OnDestroy() {
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
  // Gives a lit limb its own colour back, since nothing else would once the hand is gone.
  LightArmorTarget(nullptr, nullptr);
}

eng::PointerClaim FollowToMouse::OnPointerPress(const eng::PointerEvent& e) {
  hasPoint_ = true;
  point_ = e.worldInView;
  pressPending_ = true;
  pressByTouch_ = e.touch;
  // What lies under the point is not known yet, so the press is only watched; Update takes the
  // stroke over once a dynamic body was picked.
  return eng::PointerClaim::Watch;
}

void FollowToMouse::OnPointerHold(const eng::PointerEvent& e) { point_ = e.worldInView; }

void FollowToMouse::OnPointerRelease(const eng::PointerEvent&) {
  // Clearing the pending press too means a tap that ends before the next Update picks nothing.
  hasPoint_ = pressPending_ = false;
  EndDrag();
}

void FollowToMouse::OnPointerCancel(const eng::PointerEvent& e) { OnPointerRelease(e); }

void FollowToMouse::Update() {
  // 1. Pointer: a new press picks what lies under it.
  if (pressPending_) {
    pressPending_ = false;
    if (world().isMobilePlatform) _activation.reset();
    // Must come before the new pick: StartJoint overwrites `_joint`, and the old joint would then
    // stay on its body with nothing left to remove it.
    DestroyJoint();
    FindRig(point_);
    if (_rig && body::IsDynamic(*_rig))
      if (auto* router = eng::PointerRouter::Find(world())) router->TakeOver(this);
  }

  // 2. Follow.
  if (hasPoint_ && _rig) {
    if (_joint) _joint->SetTarget(point_);
  } else {
    // Also reached when nothing is held, so EndDrag must bear repeated calls. It removes the joint
    // left behind after a step cleared `_rig`, and drops `_activation` and `block` after touching
    // a locked construction; Mode keeps its own copy of the activation.
    EndDrag();
  }

  // 3. A frozen body is carried without turning and frozen again on release.
  if (eng::Rigidbody2D* rb = _rig.get()) {
    int c = body::Constraints(*rb);
    // With everything frozen the joint could not move the body, so only the rotation lock is kept.
    // On the next frame the constraints read kFreezeRotation, neither branch runs, and `freezed`
    // stays true until EndDrag restores the full freeze.
    if (c == body::kFreezeAll && !block) {
      freezed = true;
      body::SetConstraints(*rb, body::kFreezeRotation);
    } else if (c == body::kNone) {
      freezed = false;
    }
  }

  // 4.-7. Drop-in actions.
  FindArmorTarget();
  Equip();
  if (eng::Rigidbody2D* rb = _rig.get()) {
    // A block snaps (step 5), then a whole construction merges (step 6).
    std::vector<IHeldConstruction*> hooks;
    // `_rig` is read afresh because Equip may just have given the body away, and tested again per
    // hook in case an earlier one made it go.
    rb->gameObject().GetComponents(hooks);
    for (IHeldConstruction* hook : hooks) {
      if (_rig && hook->WhileHeld(*this)) {
        _rig.reset();
        break;
      }
    }
  }
  LoadCatapult();
}

void FollowToMouse::Equip() {
  eng::Rigidbody2D* rb = _rig.get();
  if (!rb || !_collider) return;
  float speed = body::Speed(*rb);
  // Only a slow, moving body is equipped: speed 1.5 with spin 2 passes, while a body at rest or at
  // speed 2 does not.
  if (!(speed > 0 && speed < 2 && rb->angularVelocity() < 5)) return;
  eng::Object* held = &rb->gameObject();
  bool weapon = held->GetComponent<IHoldable>() != nullptr;
  // An item that is both holdable and wearable is treated as a weapon only.
  bool armor = !weapon && held->GetComponent<IWearable>() != nullptr;
  if (!weapon && !armor) return;
  std::vector<eng::Collider2D*> touching;
  _collider->OverlapCollider(touching);
  for (eng::Collider2D* other : touching) {
    // The hands are looked up on the parent of the touched collider's object, so a limb leads to
    // its character and an object without a parent is passed over.
    eng::Object* parent = other->gameObject().parentObject();
    if (!parent) continue;
    auto* hands = parent->GetComponent<IPutEntityInHands>();
    eng::Transform* item = &rb->transform();
    if (weapon) {
      if (hands && hands->CanPut(item)) {
        hands->Put(item);
        // The hand lets go: the holder stops waiting for the drag to end.
        world().bus().Publish(DragEnded{rb});
        // With `_rig` empty, the EndDrag of the next Update publishes no second DragEnded and
        // leaves the item's constraints alone.
        _rig.reset();
        return;
      }
    } else {
      auto* name = parent->GetComponent<ItemName>();
      if (hands && hands->CanPutArmor() && name && name->itemName != exceptionName) {
        hands->PutArmor(item);
        world().bus().Publish(DragEnded{rb});
        _rig.reset();
        LightArmorTarget(nullptr, nullptr);
        return;
      }
    }
  }
}

void FollowToMouse::FindArmorTarget() {
  eng::Rigidbody2D* rb = _rig.get();
  if (!rb || !hasPoint_ || !rb->gameObject().GetComponent<IWearable>()) return LightArmorTarget(nullptr, nullptr);
  eng::Vec2 at = rb->position();
  eng::Object* best = nullptr;
  IPutEntityInHands* bestHands = nullptr;
  // Starting at the reach makes it a limit as well: with limbs at 0.9 and 0.5 the one at 0.5 wins,
  // while a limb centred at 1.3 stays unlit even if its character's collider overlaps the circle.
  float bestDistance = kArmorReach;
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(at, kArmorReach, eng::LayerMask::All())) {
    eng::Object* character = c->gameObject().parentObject();
    auto* hands = character ? character->GetComponent<IPutEntityInHands>() : nullptr;
    auto* name = character ? character->GetComponent<ItemName>() : nullptr;
    if (!hands || !name || name->itemName == exceptionName) continue;
    eng::Object* limb = hands->ArmorTarget(&rb->transform());
    if (!limb) continue;
    float d = eng::Vec2::Distance(limb->transform().position().xy(), at);
    if (d < bestDistance) best = limb, bestHands = hands, bestDistance = d;
  }
  LightArmorTarget(best, bestHands);
}

void FollowToMouse::LightArmorTarget(eng::Object* limb, IPutEntityInHands* hands) {
  // The same limb stays lit without saving its colour again; a second save would store the tint as
  // the limb's own colour and it could never be restored.
  if (armorLimb_.get() == limb && limb) {
    armorHands_ = hands;
    return;
  }
  // The previous limb is restored before the next one's colour is saved, as there is room for just
  // one saved colour.
  if (eng::SpriteRenderer* lit = armorLit_.get()) lit->color = armorLitColor_;
  armorLit_.reset();
  armorLimb_ = limb;
  armorHands_ = limb ? hands : nullptr;
  if (!limb) return;
  if (auto* sprite = limb->GetComponent<eng::SpriteRenderer>()) {
    armorLit_ = sprite;
    armorLitColor_ = sprite->color;
    sprite->color = kArmorLight;
  }
}

void FollowToMouse::LoadCatapult() {
  eng::Rigidbody2D* rb = _rig.get();
  if (!rb) return;
  float speed = body::Speed(*rb);
  // This range does not overlap Equip's: speed 1 may equip, speed 3 may load a catapult, and
  // exactly 2 does neither.
  if (!(speed > 2 && speed < 6)) return;
  eng::Vec2 pos = rb->position();
  if (rb->gameObject().GetComponent<IConstruction>()) return;
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(pos, 1, eng::Physics2D::DefaultRaycastLayers)) {
    auto* catapult = c->gameObject().GetComponent<ICatapult>();
    if (!catapult || catapult->HasBird()) continue;
    auto* catapultComponent = dynamic_cast<eng::Component*>(catapult);
    // A body dragged past or away from the catapult is not caught; it has to be heading toward it.
    if (!MovesToward(pos, catapultComponent->transform().position().xy(), rb->velocity())) continue;
    catapult->SetBird(rb);
    rb->SetVelocity({0, 0});
    _rig.reset();
    return;
  }
}

void FollowToMouse::FindRig(eng::Vec2 point) { Search(point, false); }

namespace {
// The standing character a touched collider stands for: one whose root
// carries the collider, or, since our character roots carry no collider of
// their own, one whose limb it is while the character still stands.
PlayerBehaviourController* StandingCharacter(eng::Collider2D* col) {
  eng::Object* o = &col->gameObject();
  if (auto* pbc = o->GetComponent<PlayerBehaviourController>()) return pbc;
  eng::Object* root = o->parentObject();
  auto* pbc = root ? root->GetComponent<PlayerBehaviourController>() : nullptr;
  // A limb counts only while its character is active, so limbs of a limp one are picked directly.
  // A root that carries the collider itself is returned whatever its state.
  return pbc && pbc->active ? pbc : nullptr;
}
}  // namespace

void FollowToMouse::Search(eng::Vec2 point, bool again) {
  UiHits ui = RaycastUi(m_Raycaster.get(), m_EventSystem.get(), point);
  // Leaves the earlier pick and Mode's buttons as they are, unlike a touch on empty space, which
  // clears them.
  if (ui.onUiLayer()) return;
  Mode* mode = modeScript.get();

  // A construction: its combined collider answers on "BlockParent".
  eng::RaycastHit2D construction = Tools::CheckCollision(point, eng::World::Mask({"BlockParent"}));
  if (eng::Collider2D* col = construction.collider) {
    // The combined collider belongs to the whole construction, so a second query finds the single
    // block under the point; `block` and the activation come from that part, the body from the
    // construction.
    eng::RaycastHit2D part = Tools::CheckCollision(point, eng::World::Mask({"Block"}));
    if (part.collider) {
      eng::Object* partObject = &part.collider->gameObject();
      block = dynamic_cast<eng::Component*>(partObject->GetComponent<IBlockConnector>());
      _activation = partObject->GetComponent<Activation>();
      if (mode) mode->_privateActivation = _activation;
    }
    eng::Rigidbody2D* rb = col->attachedRigidbody();
    if (!rb) return;
    if (auto* pbc = StandingCharacter(col); pbc && !again) {
      pbc->ChangeBehaviour();
      // The search is repeated because the change of behaviour may alter what lies under the
      // point. `again` limits this to one repeat.
      Search(point, true);
      return;
    }
    if (mode) mode->canColorFreezeButton = mode->canColorActiveButton = true;
    bool locked = col->gameObject().GetComponent<IConstruction>() && body::Constraints(*rb) != body::kNone;
    // A construction with any constraint is selected but not carried: StartJoint still gets `rb`
    // for Mode's buttons, but makes no joint while `_rig` is empty.
    _rig = locked ? nullptr : rb;
    StartJoint(rb, col, point);
    if (mode) mode->ShowButton();
    return;
  }

  eng::RaycastHit2D hit = Tools::CheckCollision(point, findMask);
  eng::Collider2D* col = hit.collider;
  // A missing checker casts to null and is skipped. A collider it claims ends the search without
  // clearing the earlier pick.
  if (auto* checker = dynamic_cast<IExceptionCheck*>(_exceptionChecker.get()); checker && col && checker->Check(col))
    return;
  if (!col || ui.any()) {
    ClearPick();
    return;
  }
  eng::Rigidbody2D* rb = col->attachedRigidbody();
  if (!rb) return;
  if (auto* pbc = StandingCharacter(col); pbc && !again) {
    // A standing character goes limp, then the limb under the finger is picked.
    pbc->ChangeBehaviour();
    Search(point, true);
    return;
  }
  eng::Object* picked = &col->gameObject();
  if (auto* connector = picked->GetComponent<IBlockConnector>()) block = dynamic_cast<eng::Component*>(connector);
  if (mode) mode->canColorFreezeButton = mode->canColorActiveButton = true;
  // A constrained block follows the same rule as a locked construction: its buttons work, but the
  // hand does not carry it.
  bool placedBlock = picked->GetComponent<IBlock>() && body::Constraints(*rb) != body::kNone;
  _rig = placedBlock ? nullptr : rb;
  StartJoint(rb, col, point);
  _activation = picked->GetComponent<Activation>();
  if (mode) {
    mode->_privateActivation = _activation;
    mode->ShowButton();
  }
}

void FollowToMouse::ClearPick() {
  _activation.reset();
  _rig.reset();
  _collider.reset();
  Mode* mode = modeScript.get();
  if (!mode) return;
  mode->HideButton();
  mode->canColorFreezeButton = mode->canColorActiveButton = false;
  if (mode->freezButton) mode->freezButton->UpdateDefaultColor();
  if (mode->activeButton) mode->activeButton->UpdateDefaultColor();
}

void FollowToMouse::StartJoint(eng::Rigidbody2D* rb, eng::Collider2D* collider, eng::Vec2 point) {
  // `rb` is the touched body and `held` the one to carry; they differ when the touched body is
  // locked, and then only the selection below is recorded.
  if (eng::Rigidbody2D* held = _rig.get()) {
    // Has to be read here, before Update loosens a full freeze to a rotation lock, or EndDrag
    // could not tell the item's own lock from the one set for carrying.
    _pickedConstraints = body::Constraints(*held);
    world().bus().Publish(DragStarted{held});
    auto* joint = held->gameObject().AddComponent<eng::TargetJoint2D>();
    // Anchoring at the touched point rather than the body's centre makes the item hang from where
    // it was grabbed.
    joint->anchor = held->GetPoint(point);
    joint->autoConfigureTarget = false;
    joint->maxForce = maxForce;
    joint->SetTarget(point);
    _joint = joint;
  }
  if (modeScript) modeScript->_privateRig = rb;
  _collider = collider;
}

void FollowToMouse::DestroyJoint() {
  if (_joint) world().Destroy(_joint.get());
  _joint.reset();
}

void FollowToMouse::EndDrag() {
  // Let go close to the limb lit for it, the armor goes on there.
  if (eng::Rigidbody2D* rb = _rig.get(); rb && armorLimb_ && armorHands_ && rb->gameObject().GetComponent<IWearable>()) {
    // Copied first, because putting out the light on the next line also clears `armorHands_`.
    IPutEntityInHands* hands = armorHands_;
    LightArmorTarget(nullptr, nullptr);
    DestroyJoint();
    world().bus().Publish(DragEnded{rb});
    hands->PutArmor(&rb->transform());
    freezed = false;
    _activation.reset();
    _rig.reset();
    block.reset();
    return;
  }
  LightArmorTarget(nullptr, nullptr);
  if (eng::Rigidbody2D* rb = _rig.get()) {
    world().bus().Publish(DragEnded{rb});
    // Runs before the rotation test below: a body picked fully frozen is back at kFreezeAll by
    // then and is left alone, while one picked with kFreezeRotation never set `freezed` and keeps
    // its own lock.
    if (freezed) {
      freezed = false;
      body::SetConstraints(*rb, body::kFreezeAll);
    }
    // The rotation lock of a carried frozen body goes; one the item had before the drag stays.
    if (body::Constraints(*rb) == body::kFreezeRotation && !rb->gameObject().GetComponent<IBlockConnector>())
      body::SetConstraints(*rb, _pickedConstraints == body::kFreezeRotation ? body::kFreezeRotation : body::kNone);
  }
  _activation.reset();
  _rig.reset();
  block.reset();
  DestroyJoint();
}

}  // namespace game
