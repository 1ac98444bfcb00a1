/*
 * Runs a game world: it builds objects and wakes their components, drives each frame, and tears
 * objects down again. A component passes through Awaken, UpdateEnableState and RunPendingStarts
 * before the frame loops call it, and flags on the component record how far it has come.
 * Destruction has two halves: Destroy marks and queues, FlushDestroyed delivers the callbacks and
 * frees, so pointers stay valid while a frame walks its lists. Objects and behaviours are appended
 * in creation order, and both the update order and the removal search rely on that. The layer
 * table, the scene hooks and the current-world pointer are shared by all worlds in the process.
 */
#include "engine/core/world.hpp"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"

namespace eng {

namespace {
World* g_current = nullptr;

// Holds 32 entries at all times, one per bit of a LayerMask; an empty string marks a layer without
// a name.
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> n(32);
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[6] = "Obstacle";
    n[7] = "Entity";
    n[8] = "Armor";
    n[9] = "Block";
    n[10] = "BlockParent";
    n[11] = "Background";
    return n;
  }();
  return names;
}
}  // namespace

// ------------------------------------------------------------------ Random

int Random::Range(int lo, int hi) {
  // An empty or reversed range returns lo without drawing, so the generator's sequence does not
  // move. Range(0, 3) gives 0, 1 or 2.
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(gen_);
}
float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  std::uniform_real_distribution<float> d(lo, hi);
  return d(gen_);
}
// Rejection sampling: points are drawn in the square around the circle until one falls inside,
// which keeps the spread even over the area. About 79% of tries succeed, so the number of draws
// taken from the generator varies from call to call.
Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.SqrLength() <= 1) return v;
  }
}

// ------------------------------------------------------------------- World

size_t ComponentRegistryBase::NextSlot() {
  // A slot belongs to a component kind, not to a world: the count is process-wide, and each world
  // grows its own registries_ to fit.
  static size_t next = 0;
  return next++;
}

World::World() : routines_(std::make_unique<RoutineScheduler>(*this)) {
  static std::atomic<uint64_t> worlds{0};
  // Counts from 1, so 0 is never the id of a constructed world.
  id_ = ++worlds;
  MakeCurrent();
}

World::~World() {
  // Components' OnDestroy may still reach the world through Current().
  World* before = g_current;
  g_current = this;
  ClearScene();
  // Roots only: a root takes its children with it.
  for (auto* o : RootObjects()) Destroy(o);
  FlushDestroyed();
  // The order matters: FlushDestroyed calls into routines_ and DestroyNow calls the registered
  // systems, so both must still exist until the last flush is over.
  routines_.reset();
  systems_.clear();
  owned_.clear();
  // If this world was current when destruction began, the one it displaced takes over; otherwise
  // the current world stays what it was.
  g_current = (before == this) ? previousCurrent_ : before;
  if (g_current == this) g_current = nullptr;
}

World& World::Current() {
  if (!g_current) {
    Log::Error("World::Current used with no world");
    std::abort();
  }
  return *g_current;
}
World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() {
  // Frame calls this every time, and without the test a world would record itself as its own
  // predecessor.
  if (g_current != this) previousCurrent_ = g_current;
  g_current = this;
}

// The new serial is the highest so far and both lists are appended to, which keeps them sorted by
// serial; DestroyNow's binary search depends on it.
Object* World::CreateObject(const std::string& name, Transform* parent) {
  auto obj = std::unique_ptr<Object>(new Object());
  Object* o = obj.get();
  o->name = name;
  o->world_ = this;
  o->serial_ = NextSerial();
  objects_.push_back(std::move(obj));
  liveObjects_.push_back(o);
  auto* t = new Transform();
  t->object_ = o;
  o->transform_ = t;
  o->components_.push_back(std::unique_ptr<Component>(t));
  // The Transform is put in place directly, without OnComponentAdded, so it gets no Awake; the
  // flag keeps Awaken from giving it one later.
  t->awoken_ = true;
  if (parent) t->SetParent(parent, false);
  return o;
}

void World::OnComponentAdded(Component* c) {
  ++componentSerial_;
  if (auto* b = FastCast<Behaviour>(c)) {
    // The hook bits are stored once here, so the frame loops can skip a behaviour by testing a
    // bit.
    b->hooks_ = b->DeclaredHooks();
    behaviours_.push_back(b);
  }
  // Inside a build scope the component only queues; AwakenPending wakes it and notifies its
  // neighbours when the outermost scope closes.
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  Awaken(c);
  for (auto& other : c->gameObject().components_)
    if (other.get() != c && !other->IsDestroyed()) other->OnHierarchyComponentsChanged();
}

void World::Awaken(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  if (!c->gameObject().activeInHierarchy()) return;  // woken when the object first becomes active
  // Set before the call, so an Awake that leads back here, by toggling its object for instance,
  // does not run a second time.
  c->awoken_ = true;
  // Awake may destroy its own object (a second copy of a one-per-game
  // service does), and outside a frame that frees it at once.
  Ref<Component> alive(c);
  c->Awake();
  if (!alive || c->destroyed_) return;
  UpdateEnableState(c);
}

// Works in two passes: the whole batch is awakened first, and only then are neighbours told that
// their object's components changed. The batch is moved out of pendingAwake_ because an Awake may
// open a build scope of its own, which fills and drains that list again.
void World::AwakenPending() {
  std::vector<Component*> pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  // Makes this local list reachable for ForgetPendingAwake while the callbacks below run. Nested
  // calls push and pop in stack order.
  awakening_.push_back(&pending);
  // By index: a freed entry turns null under our feet.
  for (size_t i = 0; i < pending.size(); ++i)
    if (auto* c = pending[i]) Awaken(c);
  for (size_t i = 0; i < pending.size(); ++i)
    if (auto* c = pending[i])
      for (auto& other : c->gameObject().components_)
        if (other.get() != c && !other->IsDestroyed()) other->OnHierarchyComponentsChanged();
  awakening_.pop_back();
}

template <class Pred>
void World::ForgetPendingAwake(Pred gone) {
  // Entries are nulled, not erased, because AwakenPending may be walking the list by index. It has
  // to run before the components are freed, since the predicate may read through them.
  auto forget = [&](std::vector<Component*>& list) {
    for (auto& c : list)
      if (c && gone(c)) c = nullptr;
  };
  forget(pendingAwake_);
  for (auto* list : awakening_) forget(*list);
}

// Compares what the component's state should be with what it was last told (enableSent_), so
// OnEnable and OnDisable strictly alternate however often this is called. A component not yet
// awake goes through Awaken, which comes back here after Awake.
void World::UpdateEnableState(Component* c) {
  if (!c->awoken_) {
    if (buildDepth_ == 0 && c->gameObject().activeInHierarchy()) Awaken(c);
    return;
  }
  bool want = c->enabled_ && !c->destroyed_ && !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy();
  if (want && !c->enableSent_) {
    // The flag and the registries change before the callback, so code inside OnEnable already
    // finds the component through FindEnabled, and code inside OnDisable no longer does.
    c->enableSent_ = true;
    EnableDelivered(c, true);
    c->OnEnable();
    if (!c->started_ && FastCast<Behaviour>(c)) {
      // A component disabled and enabled again before its Start is still in the queue; the search
      // keeps it from being listed twice.
      if (std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end()) pendingStart_.push_back(c);
    }
  } else if (!want && c->enableSent_) {
    c->enableSent_ = false;
    EnableDelivered(c, false);
    c->OnDisable();
  }
}

void World::OnActiveChanged(Object* o, bool nowActive) {
  std::vector<Transform*> stack{&o->transform()};
  std::vector<Object*> affected;
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    Object& ob = t->gameObject();
    if (&ob != o && !ob.activeSelf()) continue;  // an inactive child stays as it is
    affected.push_back(&ob);
    // Pushed in reverse so that they pop in sibling order: parents come before children, first
    // child first.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  for (Object* ob : affected) {
    std::vector<Component*> comps;
    // A copy, because an Awake or OnEnable may add components to this object and so reallocate its
    // list.
    for (auto& c : ob->components_) comps.push_back(c.get());
    for (Component* c : comps) {
      // Still waiting for its build scope to close; AwakenPending will wake it.
      if (buildDepth_ > 0 && !c->awoken_) continue;
      if (!c->awoken_ && nowActive) Awaken(c);
      else UpdateEnableState(c);
    }
  }
  if (!nowActive) routines_->StopInactive();
}

void World::Destroy(Object* o, float delaySeconds) {
  if (!o || o->destroyed_) return;
  if (delaySeconds > 0) {
    // Due times are in scaled game time, so a pause holds the countdown too. Destroy(o, 2) at time
    // 10 comes due in the frame that reaches 12. The Ref lets Frame skip an object that was freed
    // earlier.
    delayedDestroy_.emplace_back(Ref<Object>(o), time.time + delaySeconds);
    return;
  }
  // The whole subtree is marked at once, so the frame loops skip its behaviours from now on, but
  // only the top is queued because DestroyNow collects the rest. A child queued earlier is handled
  // first and unlinked from its parent, so it is not met twice.
  std::vector<Transform*> stack{&o->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().destroyed_ = true;
    for (auto* c : t->children()) stack.push_back(c);
  }
  destroyQueue_.push_back(o);
  // Frees right away only when nothing can be walking the lists; otherwise the end of the frame or
  // the flush already running picks it up.
  if (!inFrame_ && buildDepth_ == 0 && !flushing_) FlushDestroyed();
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroy: a Transform cannot be removed from " + c->gameObject().name);
    return;
  }
  c->destroyed_ = true;
  componentDestroyQueue_.push_back(c);
  if (!inFrame_ && buildDepth_ == 0 && !flushing_) FlushDestroyed();
}

// Flushes everything queued, not just this object. Called from a callback during a flush, it only
// queues, and the running flush takes the object in its next round.
void World::DestroyImmediate(Object* o) {
  if (!o) return;
  if (!o->destroyed_) Destroy(o);
  FlushDestroyed();
}

void World::DontDestroyOnLoad(Object* o) {
  if (!o) return;
  // ClearScene looks at roots only, so the mark goes on the root and keeps the entire tree.
  Transform* root = o->transform().root();
  root->gameObject().dontDestroyOnLoad_ = true;
}

// Repeats because OnDisable and OnDestroy may destroy more; after 64 rounds, whatever is left
// waits for the next flush. Single components go before objects, since freeing an object also
// frees the components a queued pointer may refer to.
void World::FlushDestroyed() {
  if (flushing_) return;
  flushing_ = true;
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      Object& o = c->gameObject();
      if (c->enableSent_) {
        c->enableSent_ = false;
        EnableDelivered(c, false);
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      std::erase(pendingStart_, c);
      if (auto* b = FastCast<Behaviour>(c)) {
        // Nulled in place, since a frame loop may be walking this list by index; Frame removes the
        // gaps once its loops are done.
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        behavioursDirty_ = true;
      }
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) {
        ForgetPendingAwake([c](Component* x) { return x == c; });
        // Keeps the component alive until its former neighbours have been notified, while their
        // object's list no longer contains it.
        std::unique_ptr<Component> keep = std::move(*it);
        o.components_.erase(it);
        for (auto& other : o.components_) other->OnHierarchyComponentsChanged();
      }
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Object* o : objs) DestroyNow(o);
  }
  flushing_ = false;
  routines_->StopInactive();
}

void World::DestroyNow(Object* root) {
  // Children first in the callbacks' eyes? Unity sends OnDisable/OnDestroy
  // parent first; we do the same, then free bottom-up.
  std::vector<Object*> all;
  std::vector<Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    all.push_back(&t->gameObject());
    for (auto* c : t->children()) stack.push_back(c);
  }
  // Every OnDisable in the tree is sent before the first OnDestroy, so no component is destroyed
  // while another in the tree is still enabled.
  for (Object* o : all) {
    for (auto& c : o->components_) {
      if (c->enableSent_) {
        c->enableSent_ = false;
        EnableDelivered(c.get(), false);
        c->OnDisable();
      }
    }
  }
  for (Object* o : all) {
    for (auto it = o->components_.rbegin(); it != o->components_.rend(); ++it) {
      Component* c = it->get();
      // A component that never woke gets no OnDestroy, so Awake and OnDestroy stay paired.
      if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
      c->destroyed_ = true;
    }
    // Systems hear of it while the object and its components still exist, so they can look up what
    // they hold for it.
    for (auto* s : systems_) s->OnObjectDestroyed(*this, *o);
  }
  // Marks exactly the tree being freed. destroyed_ would not do for the clean-up below: other
  // queued objects carry it too, and their callbacks have not run yet.
  for (Object* o : all) o->swept_ = true;
  ForgetPendingAwake([](Component* c) { return c->gameObject().swept_; });
  if (Transform* p = root->transform().parent()) std::erase(p->children_, &root->transform());
  root->transform().parent_ = nullptr;
  std::erase_if(pendingStart_, [](Component* c) { return c->gameObject().swept_; });
  for (auto& b : behaviours_)
    if (b && b->gameObject().swept_) {
      b = nullptr;
      behavioursDirty_ = true;
    }
  // Both lists are in creation order, so by serial: only the stretch between
  // the tree's oldest and newest object is looked at, not the whole world.
  uint64_t lo = UINT64_MAX, hi = 0;
  for (Object* o : all) {
    lo = std::min(lo, o->serial_);
    hi = std::max(hi, o->serial_);
  }
  // With serials 3, 5, 8, 9, 12 and a tree of 5 and 9, lo is 5 and hi is 9: only 5, 8 and 9 are
  // looked at, and 8 stays because it is not swept. The survivors keep their order, so the list
  // remains sorted.
  auto bySerial = [](auto& list, uint64_t lo, uint64_t hi, auto serialOf) {
    auto first = std::partition_point(list.begin(), list.end(), [&](const auto& e) { return serialOf(e) < lo; });
    auto last = std::partition_point(first, list.end(), [&](const auto& e) { return serialOf(e) <= hi; });
    list.erase(std::remove_if(first, last, [&](const auto& e) { return serialOf(e) >= lo && e->swept_; }), last);
  };
  // Must come before objects_: erasing there frees the objects, and this pass still reads serials
  // and flags through the raw pointers.
  bySerial(liveObjects_, lo, hi, [](Object* o) { return o->serial_; });
  bySerial(objects_, lo, hi, [](const std::unique_ptr<Object>& o) { return o->serial_; });
}

// Copies in three passes: first all objects and components, then fields, then OnCloned. A field
// may refer to something later in the tree, so the map from originals to copies has to be complete
// before any field is copied. The build scope holds back Awake until this returns, or longer if
// the caller has one open.
Object* World::Instantiate(const Object& original, Transform* parent) {
  BuildScope scope(*this);
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  std::function<Object*(const Object&, Transform*)> copy = [&](const Object& src, Transform* par) -> Object* {
    Object* dst = CreateObject(src.name, nullptr);
    dst->tag = src.tag;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.localPos_ = st.localPos_;
    dt.localRot_ = st.localRot_;
    dt.localScale_ = st.localScale_;
    dt.yaw180_ = st.yaw180_;
    if (par) {
      // Linked directly, as the local position, rotation and scale were just copied and already
      // are relative to the parent.
      dt.parent_ = par;
      par->children_.push_back(&dt);
    }
    dt.MarkDirty(true);
    map.map[static_cast<const Lifetime*>(&src)] = static_cast<Lifetime*>(dst);
    map.map[static_cast<const Lifetime*>(&st)] = static_cast<Lifetime*>(&dt);
    for (auto& c : src.components_) {
      // CreateObject has made the Transform already, and a component marked destroyed is not
      // carried over.
      if (c.get() == &st || c->IsDestroyed()) continue;
      if (!c->Type().create) {
        Log::Error("Instantiate: " + c->Type().name + " on " + PathOf(&src) + " cannot be copied");
        continue;
      }
      Component* nc = c->Type().create();
      nc->enabled_ = c->enabled_;
      dst->Attach(std::unique_ptr<Component>(nc));
      map.map[static_cast<const Lifetime*>(c.get())] = static_cast<Lifetime*>(nc);
      pairs.emplace_back(c.get(), nc);
    }
    for (auto* ch : st.children()) copy(ch->gameObject(), &dt);
    return dst;
  };
  Object* result = copy(original, nullptr);
  for (auto& [src, dst] : pairs) CopyFields(src->Type(), dst, src, map);
  for (auto& [src, dst] : pairs) dst->OnCloned(*src, map);
  // Attached last, so a parent inside the original's own tree does not gain a child while that
  // tree is being walked.
  if (parent) result->transform().SetParent(parent, true);
  return result;
}

std::vector<Object*> World::RootObjects() const {
  std::vector<Object*> r;
  for (auto* o : liveObjects_)
    if (!o->transform().parent()) r.push_back(o);
  return r;
}

// For "Canvas/ItemBar/Tabs" the head is "Canvas" and "ItemBar/Tabs" is looked up below it. If a
// root of that name lacks the rest of the path, the next root with the same name is tried.
// Inactive objects are found too, unlike in FindByName and FindWithTag.
Object* World::FindByPath(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto* o : liveObjects_) {
    if (o->transform().parent() || o->name != head) continue;
    if (slash == std::string::npos) return o;
    if (auto* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

Object* World::FindByName(const std::string& name) const {
  for (auto* o : liveObjects_)
    if (o->name == name && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<Object*> World::FindWithTag(const std::string& tag) const {
  std::vector<Object*> r;
  for (auto* o : liveObjects_)
    if (o->tag == tag && o->activeInHierarchy()) r.push_back(o);
  return r;
}

void World::AddSystem(System* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void World::RemoveSystem(System* s) { std::erase(systems_, s); }

void World::RunPendingStarts() {
  // Start may create components that need starting too; run until settled.
  for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
    // Works on a copy, because a Start may enable other components and so add to the queue. What
    // is left after 16 rounds stays queued for the next call.
    auto pending = pendingStart_;
    pendingStart_.clear();
    for (Component* c : pending) {
      if (c->destroyed_ || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        continue;  // started when it is next enabled (UpdateEnableState queues it)
      }
      c->started_ = true;
      // The cast holds because UpdateEnableState queues nothing but behaviours.
      static_cast<Behaviour*>(c)->Start();
    }
  }
}

void World::FixedStepOnce(float dt) {
  time.inFixedStep = true;
  // Code that reads deltaTime inside a fixed step gets the step length; Frame puts the frame's own
  // value back afterwards.
  time.deltaTime = dt;
  RunPendingStarts();
  // By index with the size read anew, since a FixedUpdate may append behaviours. A new one is
  // passed over until RunPendingStarts has started it.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && (b->hooks_ & Behaviour::kFixedUpdate) && b->started_ && b->enableSent_ && !b->destroyed_ &&
        !b->gameObject().IsDestroyed())
      b->FixedUpdate();
  }
  // Systems are walked as a copy, so one may be added or removed during the call.
  for (auto* s : std::vector<System*>(systems_)) s->FixedStep(*this, dt);
  time.fixedTime += dt;
  routines_->ResumeFixedStep();
  time.inFixedStep = false;
}

void World::Frame(float realDelta) {
  MakeCurrent();
  // Written as a negation so that NaN, which fails every comparison, becomes 0 along with negative
  // values. The unscaled clocks get the clamped value as well: a stall of 3 s adds 0.25 s.
  if (!(realDelta >= 0)) realDelta = 0;
  realDelta = std::min(realDelta, 0.25f);
  inFrame_ = true;
  ++time.frameCount;
  time.unscaledDeltaTime = realDelta;
  time.realtimeSinceStartup += realDelta;
  time.unscaledTime += realDelta;
  // A single step asked for while paused runs exactly one fixed step and
  // advances game time by that step, so timers and routines move with it.
  bool singleStep = timeClaims_.TakeStep();
  // At a time scale of 1 and a rate of 0.5, a frame of 0.02 s advances the game by 0.01 s. During
  // a single step this stays 0 although game time moves.
  time.effectiveTimeScale = time.timeScale * timeClaims_.Scale();
  float scaled = singleStep ? time.fixedDeltaTime : realDelta * time.effectiveTimeScale;

  for (auto* s : std::vector<System*>(systems_)) s->BeginFrame(*this);
  RunPendingStarts();

  // Delayed destructions that have come due.
  if (!delayedDestroy_.empty()) {
    auto due = delayedDestroy_;
    delayedDestroy_.clear();
    for (auto& [r, when] : due) {
      if (!r) continue;
      // Compared with the time this frame will reach. An object that is due is marked before the
      // fixed steps, so it gets no further updates.
      if (time.time + scaled >= when) Destroy(r.get());
      else delayedDestroy_.emplace_back(r, when);
    }
  }

  if (singleStep) {
    // Bypasses the accumulator, so time left over from before the pause is still there when the
    // game resumes.
    FixedStepOnce(time.fixedDeltaTime);
  } else if (time.effectiveTimeScale > 0) {
    time.fixedAccumulator += scaled;
    int steps = 0;
    const float dt = time.fixedDeltaTime;
    // With a step of 0.02, a scaled frame of 0.05 runs two steps and leaves 0.01, an interpolation
    // of 0.5. A frame of 0.25 stops at 8 steps, and the remaining 0.09 is dropped. The small
    // tolerance keeps rounding from delaying a step that is due; it can leave the accumulator just
    // below zero, which is corrected after the loop.
    while (time.fixedAccumulator >= dt - 1e-6f && steps < time.maxStepsPerFrame) {
      time.fixedAccumulator -= dt;
      FixedStepOnce(dt);
      ++steps;
    }
    // Drop the backlog past the clamp so a slow machine slows the game instead of spiralling.
    if (steps == time.maxStepsPerFrame && time.fixedAccumulator > dt) time.fixedAccumulator = 0;
    if (time.fixedAccumulator < 0) time.fixedAccumulator = 0;
    time.interpolation = dt > 0 ? time.fixedAccumulator / dt : 0;
  }

  // Game time moves only after the fixed steps, so a FixedUpdate still reads the previous frame's
  // time.
  time.deltaTime = scaled;
  time.time += scaled;
  time.timeSinceLevelLoad += scaled;

  // Components created during the fixed steps get their Start here, in time for this frame's
  // Update.
  RunPendingStarts();
  for (auto* s : std::vector<System*>(systems_)) s->BeforeUpdate(*this);
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && (b->hooks_ & Behaviour::kUpdate) && b->started_ && b->enableSent_ && !b->destroyed_ &&
        !b->gameObject().IsDestroyed())
      b->Update();
  }
  routines_->ResumeFrame();
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b && (b->hooks_ & Behaviour::kLateUpdate) && b->started_ && b->enableSent_ && !b->destroyed_ &&
        !b->gameObject().IsDestroyed())
      b->LateUpdate();
  }
  for (auto* s : std::vector<System*>(systems_)) s->LateFrame(*this);
  routines_->ResumeEndOfFrame();

  // No loop is walking the lists any more, so objects can be freed and the null entries removed.
  FlushDestroyed();
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    behavioursDirty_ = false;
  }
  inFrame_ = false;
  if (!pendingScene_.empty()) {
    // Taken out before loading, so a LoadScene called while the new scene is being built is kept
    // for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

void World::Step(int frames) {
  for (int i = 0; i < frames; ++i) Frame(time.fixedDeltaTime);
}

void World::StepSeconds(float seconds) {
  // Rounded, not truncated: 1 s at a step of 0.02 is 50 frames even if the division lands just
  // below 50.
  int n = static_cast<int>(std::lround(seconds / time.fixedDeltaTime));
  Step(n);
}

// Unnamed layers are passed over, so an empty name gives -1 and not the first free slot.
int World::LayerByName(const std::string& name) {
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}
const std::string& World::LayerName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer > 31) return empty;
  return LayerNames()[layer];
}
void World::SetLayerNames(const std::vector<std::string>& names) {
  auto& n = LayerNames();
  // The table keeps its 32 entries: a short list leaves the rest unnamed, and names past the 32nd
  // are ignored.
  for (size_t i = 0; i < 32; ++i) n[i] = i < names.size() ? names[i] : std::string();
}
LayerMask World::Mask(std::initializer_list<const char*> names) {
  LayerMask m;
  for (auto* n : names) {
    int l = LayerByName(n);
    // With the default table, "Water" and "UI" set bits 4 and 5. An unknown name is logged and
    // adds no bit.
    if (l >= 0) m.value |= 1u << l;
    else Log::Error(std::string("unknown layer \"") + n + "\"");
  }
  return m;
}

std::vector<std::string>& World::BuildOrder() {
  static std::vector<std::string> order;
  return order;
}
// Empty until something assigns it; LoadSceneNow tests for that before it calls.
std::function<bool(World&, const std::string&)>& World::SceneBuilder() {
  static std::function<bool(World&, const std::string&)> builder;
  return builder;
}

std::function<std::vector<std::string>(const std::string&)>& World::SceneChecker() {
  static std::function<std::vector<std::string>(const std::string&)> checker;
  return checker;
}

// Only notes the name, and the last request in a frame wins. Outside a frame it waits for the end
// of the next one.
void World::LoadScene(const std::string& name) { pendingScene_ = name; }
void World::LoadScene(int buildIndex) {
  auto& order = BuildOrder();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size())) {
    Log::Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(order[static_cast<size_t>(buildIndex)]);
}
int World::sceneBuildIndex() const {
  auto& order = BuildOrder();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == sceneName_) return static_cast<int>(i);
  return -1;
}

void World::ClearScene() {
  for (auto* o : RootObjects())
    if (!o->dontDestroyOnLoad_) Destroy(o);
  FlushDestroyed();
  // Told after the flush, when the scene's own objects are already gone.
  for (auto* s : std::vector<System*>(systems_)) s->OnSceneUnloaded(*this);
}

bool World::LoadSceneNow(const std::string& name) {
  MakeCurrent();
  auto& builder = SceneBuilder();
  if (!builder) {
    Log::Error("LoadScene: no scene loader is linked");
    return false;
  }
  // Checked before anything is cleared, which is what lets a refused scene leave the current one
  // untouched.
  if (auto& checker = SceneChecker()) {
    std::vector<std::string> problems = checker(name);
    if (!problems.empty()) {
      for (auto& p : problems) Log::Error(p);
      Log::Error("LoadScene: scene \"" + name + "\" could not be loaded; kept scene \"" + sceneName_ + "\"");
      return false;
    }
  }
  // With the frame flag down, Destroy frees at once, so the old objects are gone before the new
  // ones are built. The caller's value is put back at the end.
  bool wasIn = inFrame_;
  inFrame_ = false;
  ClearScene();
  // Set before the build, so an Awake in the new scene already reads the new name.
  sceneName_ = name;
  time.timeSinceLevelLoad = 0;
  // Slow motion is chosen per visit; pauses end with the objects that held them.
  timeClaims_.SetRate(1);
  bool ok = builder(*this, name);
  // The old scene has been cleared by now, so a failure here does not bring it back.
  if (!ok) Log::Error("LoadScene: scene \"" + name + "\" could not be loaded");
  inFrame_ = wasIn;
  return ok;
}

void World::SendApplicationFocus(bool focused) {
  screen.focused = focused;
  // Walks a copy, since a callback that creates a behaviour would grow the list; a behaviour added
  // that way is not called this time.
  for (auto* b : std::vector<Behaviour*>(behaviours_))
    if (b && b->isActiveAndEnabled()) b->OnApplicationFocus(focused);
}
void World::SendApplicationPause(bool paused) {
  for (auto* b : std::vector<Behaviour*>(behaviours_))
    if (b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
}

}  // namespace eng
