/*
 * Records spawns, erasures, freezes and drags as steps and replays them on request. Awake
 * subscribes to the world's bus, and the handlers push entries onto done_; Undo runs an entry's
 * steps backwards and moves it to undone_, Redo runs them forwards and moves it back. An object
 * taken out of the world survives as a copy in an inactive store, made by Take and returned by
 * Put. Steps name objects through shared slots, which Take redirects to the copy, so older steps
 * still find their object. While replaying_ is set, the handlers record nothing.
 */
#include "game/ui/undo_history.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/item_name.hpp"

namespace game {

RB_TYPE(UndoHistory)
RB_TYPE(UndoStashed)
static_assert(std::is_base_of_v<ICapExempt, UndoStashed>);

void UndoHistory::Describe(eng::TypeInfo& t) {
  t.field("depth", &UndoHistory::depth);
  t.method("Undo", &UndoHistory::Undo);
  t.method("Redo", &UndoHistory::Redo);
}

namespace {

// Parents come before their children, in child order. Take relies on this to match an original's
// parts with those of its copy by index.
void Preorder(eng::Object* o, std::vector<eng::Object*>& out) {
  out.push_back(o);
  for (eng::Transform* c : o->transform().children()) Preorder(&c->gameObject(), out);
}

// The item a body belongs to: its highest ancestor that is an item (a
// character for a limb), else the body's own object.
eng::Object* ItemOf(eng::Object* o) {
  eng::Object* item = o;
  for (eng::Object* p = o; p; p = p->parentObject())
    if (p->GetComponent<ItemName>()) item = p;
  return item;
}

// Pairs an original with its copy, part by part, in the order Instantiate
// copies them (the transform, then every live component that can be made).
void Replaces(const eng::Object& original, eng::Object& copy, std::unordered_map<const void*, void*>& out) {
  auto add = [&out](const eng::Lifetime* from, eng::Lifetime* to) {
    out[from] = to;
    // The dynamic_cast yields the address of the complete object, which can differ from that of
    // its Lifetime base. Storing both lets a lookup by either address succeed.
    out[dynamic_cast<const void*>(from)] = to;
  };
  add(&original, &copy);
  add(&original.transform(), &copy.transform());
  std::vector<eng::Component*> made;
  for (auto& c : copy.components())
    if (c.get() != &copy.transform()) made.push_back(c.get());
  size_t next = 0;
  for (auto& c : original.components()) {
    // Skipped originals have no counterpart in the copy, so next must not advance for them. With
    // A, a destroyed B and C, the copy holds A and C, and C pairs with made[1].
    if (c.get() == &original.transform() || c->IsDestroyed() || !c->Type().create) continue;
    if (next < made.size()) add(c.get(), made[next++]);
  }
}

// Points the references that parts of `item` held to destroyed originals at
// their copies. Each component's settings go through a scratch copy, so
// lists are never read while they are being rewritten.
void PointBackAt(eng::Object& item, const std::unordered_map<const void*, void*>& replaces) {
  eng::CloneMap keep, back;
  // The first pass uses an empty map and the second the original-to-copy map, so only the way back
  // from the scratch component swaps references.
  keep.remapGone = back.remapGone = true;
  back.map = replaces;
  std::vector<eng::Component*> parts;
  item.GetComponentsInChildren(parts, true);
  for (eng::Component* c : parts) {
    const eng::TypeInfo& type = c->Type();
    if (!type.create || c->IsDestroyed()) continue;
    std::unique_ptr<eng::Component> scratch(type.create());
    eng::CopyFields(type, scratch.get(), c, keep);
    eng::CopyFields(type, c, scratch.get(), back);
  }
}

void DestroyCopy(UndoHistory::Stash& s) {
  if (eng::Object* c = s.copy.get()) c->world().Destroy(c);
  s.copy.reset();
}

}  // namespace

// Steps -------------------------------------------------------------------------

// An object's coming (a spawn) or going (an erase): undoing one does the other.
struct PresenceStep : UndoHistory::Step {
  bool came = true;  // a spawn; false for an erase
  UndoHistory::SlotPtr slot;
  std::unique_ptr<UndoHistory::Stash> stash;
  // A step dropped from the history while it still holds a stash takes the stored copy with it.
  // After a successful PutBack the stash is null, and the object in the world is left alone.
  ~PresenceStep() override {
    if (stash) DestroyCopy(*stash);
  }
  void TakeOut(UndoHistory& h) {
    if (eng::Object* o = slot->object.get()) stash = h.Take(o, false);
  }
  void PutBack(UndoHistory& h) {
    // When Put fails the stash is kept, so the copy still has an owner that will destroy it later.
    if (stash && h.Put(*stash)) stash.reset();
  }
  void Undo(UndoHistory& h) override { came ? TakeOut(h) : PutBack(h); }
  void Redo(UndoHistory& h) override { came ? PutBack(h) : TakeOut(h); }
};

// Keeps the whole constraint value from before and after the change, not a frozen flag, so other
// constraints on the body come back as they were.
struct FreezeStep : UndoHistory::Step {
  UndoHistory::SlotPtr slot;
  int before = 0, after = 0;
  void Set(int c) {
    eng::Object* o = slot->object.get();
    auto* rb = o ? o->GetComponent<eng::Rigidbody2D>() : nullptr;
    if (!rb) return;
    rb->SetConstraints(c);
    // A sleeping body would not react to constraints that were just lifted.
    rb->WakeUp();
  }
  void Undo(UndoHistory&) override { Set(before); }
  void Redo(UndoHistory&) override { Set(after); }
};

struct DragStep : UndoHistory::Step {
  std::vector<UndoHistory::Pose> from, to;
  static void Apply(const std::vector<UndoHistory::Pose>& poses) {
    for (auto& p : poses) {
      eng::Object* o = p.slot->object.get();
      if (!o) continue;
      eng::Transform& t = o->transform();
      // Poses are two-dimensional, so the object keeps whatever depth it has now.
      t.SetPosition(eng::Vec3(p.position, t.position().z));
      t.SetRotation(p.rotation);
      if (auto* rb = o->GetComponent<eng::Rigidbody2D>()) {
        // Without this the body would carry its present motion away from the restored place.
        rb->SetVelocity({0, 0});
        rb->SetAngularVelocity(0);
        rb->WakeUp();
      }
    }
  }
  void Undo(UndoHistory&) override { Apply(from); }
  void Redo(UndoHistory&) override { Apply(to); }
};

// The history -----------------------------------------------------------------------

void UndoHistory::Awake() {
  // The store is inactive, so copies kept in it never wake: no bodies, no updates.
  eng::Object* store = world().CreateObject("UndoStore", &transform());
  store->SetActive(false);
  store_ = store;

  auto& bus = world().bus();
  subs_.push_back(bus.Subscribe<ItemSpawned>([this](const ItemSpawned& e) {
    if (replaying_ || !e.item) return;
    auto step = std::make_unique<PresenceStep>();
    step->slot = SlotFor(e.item);
    // The spawner applies the cap before it announces the spawn: one action.
    if (!done_.empty() && done_.back().capped && done_.back().frame == world().time.frameCount) {
      // Say the cap removes an old item in frame 100 and the spawn follows in frame 100: both
      // share one entry. Undo, going backwards, takes out the new item and then returns the old
      // one. Clearing capped gives a second spawn in that frame an entry of its own.
      done_.back().steps.push_back(std::move(step));
      done_.back().capped = false;
      return;
    }
    Push(std::move(step), false);
  }));
  subs_.push_back(bus.Subscribe<ItemErased>([this](const ItemErased& e) {
    if (replaying_ || !e.item) return;
    OnErased(e.item, e.cause == ItemErased::Cause::ClearAll, e.cause == ItemErased::Cause::ItemCap);
  }));
  subs_.push_back(bus.Subscribe<BodyFrozen>([this](const BodyFrozen& e) {
    // An event that left the constraints unchanged would make an undo with no visible effect, so
    // it is not recorded.
    if (replaying_ || !e.body || e.body->constraints() == e.before) return;
    auto step = std::make_unique<FreezeStep>();
    step->slot = SlotFor(&e.body->gameObject());
    step->before = e.before;
    step->after = e.body->constraints();
    Push(std::move(step), false);
  }));
  subs_.push_back(bus.Subscribe<DragStarted>([this](const DragStarted& e) {
    dragStart_.clear();
    if (replaying_ || !e.body) return;
    std::vector<eng::Rigidbody2D*> bodies;
    // Takes the poses of all bodies of the item, since pulling one limb of a character moves the
    // others too.
    ItemOf(&e.body->gameObject())->GetComponentsInChildren(bodies);
    for (eng::Rigidbody2D* rb : bodies)
      dragStart_.push_back({SlotFor(&rb->gameObject()), rb->transform().position().xy(), rb->transform().rotation()});
  }));
  // A loaded save replaced every item at once: nothing before it can be undone.
  subs_.push_back(bus.Subscribe<SandboxLoaded>([this](const SandboxLoaded&) {
    dragStart_.clear();
    Clear();
  }));
  subs_.push_back(bus.Subscribe<DragEnded>([this](const DragEnded&) {
    auto step = std::make_unique<DragStep>();
    bool moved = false;
    for (auto& p : dragStart_) {
      eng::Object* o = p.slot->object.get();
      // Undoing a spawn points the slot at the copy in the inactive store, so the object is not
      // null; the activity test is what catches it.
      if (!o || !o->activeInHierarchy()) continue;  // undone while it was carried
      Pose end{p.slot, o->transform().position().xy(), o->transform().rotation()};
      // One body past either threshold is enough to record the poses of all of them. A click that
      // moves nothing leaves no entry and so keeps the redo list.
      moved = moved || eng::Vec2::Distance(end.position, p.position) > 0.01f ||
              std::fabs(eng::mathf::DeltaAngle(end.rotation, p.rotation)) > 0.5f;
      step->from.push_back(p);
      step->to.push_back(end);
    }
    dragStart_.clear();
    if (moved && !replaying_) Push(std::move(step), false);
  }));
}

void UndoHistory::OnDestroy() {
  // The handlers capture this component, so they go first, and nothing can be recorded while Clear
  // destroys the copies.
  subs_.clear();
  Clear();
}

void UndoHistory::Update() {
  using eng::Input::GetKey;
  using eng::Input::GetKeyDown;
  using K = eng::KeyCode;
  if (!GetKey(K::LeftControl) && !GetKey(K::RightControl)) return;
  bool shift = GetKey(K::LeftShift) || GetKey(K::RightShift);
  if (GetKeyDown(K::Z)) shift ? Redo() : Undo();
  else if (GetKeyDown(K::Y)) Redo();
}

// Gives all steps that name one object the same slot. The map holds only weak pointers, so a slot
// lives as long as a step or stash needs it. For null it returns null, which Put reads as "had no
// parent".
UndoHistory::SlotPtr UndoHistory::SlotFor(eng::Object* o) {
  if (!o) return nullptr;
  auto it = slots_.find(o);
  if (it != slots_.end()) {
    // A new object may sit at the address of a destroyed one. The old slot then no longer points
    // to it, and a fresh slot is made.
    if (auto s = it->second.lock(); s && s->object.get() == o) return s;
  }
  auto s = std::make_shared<Slot>();
  s->object = o;
  slots_[o] = s;
  // Forget entries of slots no step needs any more, now and then.
  if (slots_.size() > 4096) std::erase_if(slots_, [](auto& kv) { return kv.second.expired(); });
  return s;
}

// Notes where the object stood and which joints tied it to the rest of the world, copies it into
// the store and redirects its slots to the copy. With alreadyGoing the caller's erase is already
// removing the original, so it is not destroyed here.
std::unique_ptr<UndoHistory::Stash> UndoHistory::Take(eng::Object* o, bool alreadyGoing) {
  auto s = std::make_unique<Stash>();
  std::vector<eng::Object*> originals;
  Preorder(o, originals);
  std::unordered_set<const eng::Object*> inside(originals.begin(), originals.end());
  for (eng::Object* x : originals) SlotFor(x);
  s->slot = SlotFor(o);
  s->parent = SlotFor(o->parentObject());
  s->sibling = o->transform().GetSiblingIndex();
  s->localPosition = o->transform().localPosition();
  s->localRotation = o->transform().localRotation();
  s->localScale = o->transform().localScale();
  s->localYaw180 = o->transform().localYaw180();

  eng::Transform* storeT = store_ ? &store_->transform() : nullptr;
  for (eng::Joint2D* j : world().FindAll<eng::Joint2D>(true)) {
    eng::Object* jo = &j->gameObject();
    eng::Rigidbody2D* other = j->connectedBody.get();
    // Joints inside the store belong to copies stashed earlier and must not be recorded as links
    // of this object.
    if (!other || (storeT && jo->transform().IsChildOf(storeT))) continue;
    eng::Object* bo = &other->gameObject();
    bool jIn = inside.count(jo) > 0, bIn = inside.count(bo) > 0;
    // Only joints that cross the item's edge need noting. Those with both ends inside go along
    // with the copy, and those with both ends outside are unaffected.
    if (jIn == bIn) continue;
    auto joints = jo->GetComponents<eng::Joint2D>();
    // The joint is remembered by its place among its object's joints, not by pointer, because the
    // object may be a copy by the time Put looks for it.
    int index = static_cast<int>(std::find(joints.begin(), joints.end(), j) - joints.begin());
    s->links.push_back({SlotFor(jo), index, SlotFor(bo)});
    // The first joint from the object itself to an outside body makes that body the anchor. If the
    // object hung 1 to the right of an unrotated, unscaled anchor at x = 5 and the anchor is at x
    // = 9 on return, the object comes back at x = 10.
    if (jo == o && !s->hasAnchor) {
      s->hasAnchor = true;
      s->anchorBody = SlotFor(bo);
      s->poseInAnchor = bo->transform().InverseTransformPoint(o->transform().position().xy());
      s->rotationFromAnchor = eng::mathf::DeltaAngle(bo->transform().rotation(), o->transform().rotation());
    }
  }

  eng::Object* copy = world().Instantiate(*o, storeT);
  copy->AddComponent<UndoStashed>();
  s->copy = copy;
  // The copy stands in for the original from now on in every step that names it.
  std::vector<eng::Object*> copies;
  Preorder(copy, copies);
  for (size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
    Replaces(*originals[i], *copies[i], s->replaces);
    auto it = slots_.find(originals[i]);
    if (it == slots_.end()) continue;
    if (auto slot = it->second.lock()) {
      // The slot and the map key move together, so SlotFor on the copy finds this same slot and
      // later steps share it with the earlier ones.
      slot->object = copies[i];
      slots_[copies[i]] = slot;
    }
    slots_.erase(originals[i]);
  }
  if (!alreadyGoing) world().Destroy(o);
  return s;
}

// Turns the stored copy itself into the live object. The slots have pointed to it since Take, so
// none needs changing here. On false the stash is untouched.
bool UndoHistory::Put(Stash& s) {
  eng::Object* copy = s.copy.get();
  if (!copy) return false;
  eng::Object* parent = s.parent ? s.parent->object.get() : nullptr;
  if (s.parent && !parent) return false;  // its place went with something undo does not bring back
  eng::Transform& t = copy->transform();
  // The pose is set while the copy is still in the inactive store, so it is in place when the new
  // parent makes it active.
  t.SetLocalPosition(s.localPosition);
  t.SetLocalRotation(s.localRotation);
  t.SetLocalScale(s.localScale);
  t.SetLocalYaw180(s.localYaw180);
  t.SetParent(parent ? &parent->transform() : nullptr, false);
  t.SetSiblingIndex(s.sibling);
  // An anchor that still exists overrides the recorded local position and rotation, keeping only
  // the depth. This comes before the links are restored, so the joint is reconnected at its old
  // offset.
  if (eng::Object* anchor = s.hasAnchor ? s.anchorBody->object.get() : nullptr) {
    t.SetPosition(eng::Vec3(anchor->transform().TransformPoint(s.poseInAnchor), t.position().z));
    t.SetRotation(anchor->transform().rotation() + s.rotationFromAnchor);
  }
  for (auto& link : s.links) {
    eng::Object* jo = link.jointObject ? link.jointObject->object.get() : nullptr;
    eng::Object* bo = link.body ? link.body->object.get() : nullptr;
    // If either end is gone for good, this link is passed over and the others are still restored.
    if (!jo || !bo) continue;
    auto joints = jo->GetComponents<eng::Joint2D>();
    if (link.jointIndex < static_cast<int>(joints.size()))
      joints[static_cast<size_t>(link.jointIndex)]->connectedBody = bo->GetComponent<eng::Rigidbody2D>();
  }
  if (auto* mark = copy->GetComponent<UndoStashed>()) world().Destroy(mark);
  // Starts from the whole item, not the copy: when a limb returns, the rest of the character may
  // still refer to the destroyed original.
  PointBackAt(*ItemOf(copy), s.replaces);
  s.copy.reset();
  return true;
}

void UndoHistory::OnErased(eng::Object* item, bool clearAll, bool byCap) {
  auto step = std::make_unique<PresenceStep>();
  step->came = false;
  // The copy has to be made during the event, while the original can still be read.
  step->stash = Take(item, true);
  step->slot = step->stash->slot;
  // A clear-all is one action however many items it takes; an item the cap
  // removes belongs to the spawn that made it reach the cap.
  uint64_t frame = world().time.frameCount;
  bool sameFrame = !done_.empty() && done_.back().frame == frame;
  // Clearing 30 items in one frame pushes one joinable entry and adds 29 steps to it, so a single
  // Undo restores them all.
  if (sameFrame && (byCap || (clearAll && done_.back().joinable))) {
    done_.back().steps.push_back(std::move(step));
    return;
  }
  Push(std::move(step), clearAll);
  // Set after Push, which creates the entry and keeps at least that one. It tells the spawn
  // announced later in this frame to join.
  done_.back().capped = byCap;
}

void UndoHistory::Push(std::unique_ptr<Step> step, bool joinable) {
  // A new action branches off from the undone ones, so they can no longer be redone.
  for (auto& e : undone_) Forget(e);
  undone_.clear();
  Entry e;
  e.steps.push_back(std::move(step));
  e.frame = world().time.frameCount;
  e.joinable = joinable;
  done_.push_back(std::move(e));
  // A depth of 0 or less still keeps one entry. The oldest goes first.
  while (static_cast<int>(done_.size()) > std::max(1, depth)) {
    Forget(done_.front());
    done_.erase(done_.begin());
  }
}

// Destroying the steps is what frees stashed copies, through the destructor of PresenceStep.
void UndoHistory::Forget(Entry& e) { e.steps.clear(); }

bool UndoHistory::Undo() {
  if (done_.empty()) return false;
  Entry e = std::move(done_.back());
  done_.pop_back();
  replaying_ = true;
  // Backwards, because a later step may build on what an earlier one did. True is returned for any
  // entry taken, even if its objects are gone.
  for (auto it = e.steps.rbegin(); it != e.steps.rend(); ++it) (*it)->Undo(*this);
  replaying_ = false;
  // Keeps a clear-all from joining this entry if it is redone within the frame it was recorded in.
  e.joinable = false;
  undone_.push_back(std::move(e));
  return true;
}

bool UndoHistory::Redo() {
  if (undone_.empty()) return false;
  Entry e = std::move(undone_.back());
  undone_.pop_back();
  replaying_ = true;
  for (auto& s : e.steps) s->Redo(*this);
  replaying_ = false;
  // Goes straight to the list and not through Push, which would throw away the entries still
  // waiting to be redone.
  done_.push_back(std::move(e));
  return true;
}

void UndoHistory::Clear() {
  for (auto& e : done_) Forget(e);
  for (auto& e : undone_) Forget(e);
  done_.clear();
  undone_.clear();
  // A drag under way when the history is cleared then ends with no recorded poses and leaves no
  // entry.
  dragStart_.clear();
}

}  // namespace game
