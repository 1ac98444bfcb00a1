/*
 * Applies the erase, freeze and activate tools to whatever lies under a held pointer, and clears
 * the whole sandbox on request. Pointer callbacks in the shared base only store the latest point;
 * its Update runs the cooldown and hands the point to the subclass's FindRig, which picks a
 * collider, checks exceptions and interface hits, and acts. A miss starts no cooldown, so a held
 * finger keeps searching frame by frame. Freeze and Activator also tell Mode which body was
 * touched.
 */
#include "game/sandbox/tool_modes.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/activation_button.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/mode.hpp"
#include "game/sandbox/tools.hpp"
#include "game/sandbox/ui_query.hpp"

namespace game {

RB_ABSTRACT_TYPE(PointerTool)
RB_TYPE(Erase)
RB_TYPE(Freeze)
RB_TYPE(Activator)
RB_TYPE(DeleteEverything)

void PointerTool::Describe(eng::TypeInfo& t) {
  t.field("_exceptionChecker", &PointerTool::_exceptionChecker);
  t.field("findMask", &PointerTool::findMask);
  t.field("coolDown", &PointerTool::coolDown);
  t.field("m_Raycaster", &PointerTool::m_Raycaster);
  t.field("m_EventSystem", &PointerTool::m_EventSystem);
}

// Registered from Awake: a tool that is not chosen has never started, yet
// its handler must be in place the moment it is switched on.
void PointerTool::Awake() { eng::PointerRouter::Install(world()).Add(this, this, eng::PointerPriority::kTools); }

void PointerTool::OnDestroy() {
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

eng::PointerClaim PointerTool::OnPointerPress(const eng::PointerEvent& e) {
  hasPoint_ = true;
  point_ = e.worldInView;
  return eng::PointerClaim::Watch;
}

// A stroke that ends while the tool is off is never heard of again.
void PointerTool::OnDisable() { hasPoint_ = false; }

void PointerTool::OnPointerHold(const eng::PointerEvent& e) { point_ = e.worldInView; }
void PointerTool::OnPointerRelease(const eng::PointerEvent&) { hasPoint_ = false; }
void PointerTool::OnPointerCancel(const eng::PointerEvent&) { hasPoint_ = false; }

void PointerTool::Update() {
  _coolDown -= eng::Time::unscaledDeltaTime();  // the player's hand keeps its pace while the game is paused or slowed
  // Running below zero while idle earns no credit, since an action assigns the value afresh. With
  // coolDown at 0.3 and frames of 0.1 s, a held tool acts about every third frame.
  if (_coolDown > 0) return;
  if (hasPoint_) FindRig(point_);
}

bool PointerTool::Excepted(eng::Collider2D* c) const {
  // With no checker, or a component that lacks the interface, nothing is excepted.
  auto* checker = dynamic_cast<IExceptionCheck*>(_exceptionChecker.get());
  return checker && c && checker->Check(c);
}

namespace {
// What the freeze and activate tools do on a touch on nothing.
void HideAndReset(Mode* mode) {
  if (!mode) return;
  mode->HideButton();
  mode->canColorFreezeButton = mode->canColorActiveButton = false;
  if (mode->freezButton) mode->freezButton->UpdateDefaultColor();
  if (mode->activeButton) mode->activeButton->UpdateDefaultColor();
}

// The collider must not be null, as it is read without a check. The stored activation is null when
// the collider's object has none.
void Touched(Mode* mode, eng::Rigidbody2D* rb, eng::Collider2D* col) {
  if (!mode) return;
  mode->canColorFreezeButton = mode->canColorActiveButton = true;
  mode->_privateRig = rb;
  mode->_privateActivation = col->gameObject().GetComponent<Activation>();
  mode->ShowButton();
}
}  // namespace

// Erase ---------------------------------------------------------------------

void Erase::Describe(eng::TypeInfo& t) {
  t.field("erasedEvent", &Erase::erasedEvent);
  t.field("_randomItemSpawner", &Erase::_randomItemSpawner);
}

void Erase::FindRig(eng::Vec2 point) {
  // Armor and blocks first, so a character loses its armor before its limbs.
  eng::LayerMask armorAndBlock = eng::World::Mask({"Armor", "Block"});
  eng::Collider2D* col = Tools::CheckCollision(point, armorAndBlock).collider;
  // An excepted object is not erased here; the item spawner, if present, is asked instead, and no
  // cooldown starts.
  if (Excepted(col)) {
    if (auto* spawner = dynamic_cast<IRandomItemSpawner*>(_randomItemSpawner.get())) spawner->TryDestroyLast();
    return;
  }
  // An empty optional means the interface has not been queried yet, so the query runs at most once
  // per call and only when a candidate needs it.
  std::optional<bool> uiHit;
  auto ui = [&] {
    if (!uiHit) uiHit = RaycastUi(m_Raycaster.get(), m_EventSystem.get(), point).any();
    return *uiHit;
  };
  // A block counts even without a physics body, which the second search demands. Armor with
  // neither falls through and is masked out there, so what lies behind it can be found.
  if (col && (col->attachedRigidbody() || col->gameObject().GetComponent<IBlock>())) {
    if (!ui()) {
      EraseObject(col, point);
      return;
    }
  }
  eng::LayerMask rest = findMask & ~eng::World::Mask({"Armor"});
  col = Tools::CheckCollision(point, rest).collider;
  if (Excepted(col)) {
    if (auto* spawner = dynamic_cast<IRandomItemSpawner*>(_randomItemSpawner.get())) spawner->TryDestroyLast();
    return;
  }
  // A true uiHit means the interface already covered the first candidate at this same point, so
  // the second is dropped too.
  if (!col || !col->attachedRigidbody() || (uiHit && *uiHit)) return;
  if (ui()) return;
  EraseObject(col, point);
}

void Erase::EraseObject(eng::Collider2D* c, eng::Vec2 point) {
  _coolDown = coolDown;
  // Published before Destroy, so listeners are handed an object not yet destroyed. It is the
  // collider's own object, not its body's.
  world().bus().Publish(ItemErased{&c->gameObject(), point, ItemErased::Cause::Eraser});
  world().Destroy(&c->gameObject());
  erasedEvent.Invoke(point);
}

// Freeze --------------------------------------------------------------------

void Freeze::Describe(eng::TypeInfo& t) { t.field("freezedEvent", &Freeze::freezedEvent); }

void Freeze::Start() { modeScript = world().FindFirst<Mode>(true); }

void Freeze::OnEnable() { _followToMouse = world().FindFirst<FollowToMouse>(true); }

void Freeze::FindRig(eng::Vec2 point) {
  UiHits ui = RaycastUi(m_Raycaster.get(), m_EventSystem.get(), point);
  // A hit on the UI layer leaves the mode buttons as they are; an element on another layer counts
  // as touching nothing and resets them below.
  if (ui.onUiLayer()) return;
  eng::Collider2D* col = Tools::CheckCollisionRb(point, findMask).collider;
  if (Excepted(col)) return;
  eng::Rigidbody2D* rb = col ? col->attachedRigidbody() : nullptr;
  if (!rb || ui.any()) {
    HideAndReset(modeScript.get());
    return;
  }
  Touched(modeScript.get(), rb, col);
  _coolDown = coolDown;
  FreezeRig(rb, point);
}

void Freeze::FreezeRig(eng::Rigidbody2D* rb, eng::Vec2 point) {
  if (rb) {
    if (!_followToMouse) _followToMouse = world().FindFirst<FollowToMouse>(true);
    bool heldFrozen = _followToMouse && _followToMouse->freezed;
    // Read before the change, because BodyFrozen carries the old constraints: a body just released
    // is reported with kFreezeAll.
    int c = body::Constraints(*rb);
    // A rotation lock alone counts as frozen only while FollowToMouse has freezed set. Other
    // partial constraints are left untouched, though the event is still published.
    if (c == body::kFreezeAll || (c == body::kFreezeRotation && heldFrozen)) {
      body::SetConstraints(*rb, body::kNone);
      body::AddImpulse(*rb, {0, kWakeImpulse});
    } else if (c == body::kNone) {
      body::SetConstraints(*rb, body::kFreezeAll);
    }
    world().bus().Publish(BodyFrozen{rb, c});
  }
  freezedEvent.Invoke(point);
}

// Activator -----------------------------------------------------------------

void Activator::Describe(eng::TypeInfo& t) { t.field("activatedEvent", &Activator::activatedEvent); }

void Activator::Start() { modeScript = world().FindFirst<Mode>(true); }

void Activator::FindRig(eng::Vec2 point) {
  UiHits ui = RaycastUi(m_Raycaster.get(), m_EventSystem.get(), point);
  if (ui.onUiLayer()) return;
  eng::Collider2D* col = Tools::CheckCollision(point, findMask).collider;
  if (Excepted(col)) return;
  if (!col || ui.any()) {
    HideAndReset(modeScript.get());
    return;
  }
  if (eng::Rigidbody2D* rb = col->attachedRigidbody()) Touched(modeScript.get(), rb, col);
  // The cooldown starts inside Activate, so touching an object without an Activation leaves the
  // tool ready for the next frame.
  if (auto* activation = col->gameObject().GetComponent<Activation>()) Activate(activation, point);
}

void Activator::Activate(Activation* activation, eng::Vec2 point) {
  if (activation) activation->Activate();
  _coolDown = coolDown;
  activatedEvent.Invoke(point);
}

// DeleteEverything ------------------------------------------------------------

void DeleteEverything::Delete() {
  for (ItemButton* ib : world().FindAll<ItemButton>(true)) ib->ResetSelect();
  for (eng::Transform* container : {objects.get(), splats.get()}) {
    if (!container) continue;
    // Walks a copy of the child list, since destroying a child may change the original during the
    // loop.
    for (eng::Transform* child : std::vector<eng::Transform*>(container->children())) {
      world().bus().Publish(ItemErased{&child->gameObject(), child->position().xy(), ItemErased::Cause::ClearAll});
      world().Destroy(&child->gameObject());
    }
  }
  OnDeleted.Invoke();
}

}  // namespace game
