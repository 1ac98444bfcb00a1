#pragma once
// The World: every object of the running game, the frame loop, time, the
// random generator and scene switching.
//
// One frame (World::Frame) runs, in order:
//   1. systems' BeginFrame (input snapshots)
//   2. Start for components that have not started
//   3. fixed steps: while the accumulator holds a step (at most maxStepsPerFrame):
//      Start pending -> FixedUpdate -> systems' FixedStep (physics: push code
//      moves, step, write poses back, dispatch buffered contacts) -> routines
//      waiting for the physics step -> creations/destructions requested meanwhile
//      (while a time claim pauses the game: no step, unless one was requested)
//   4. systems' BeforeUpdate (pointer routing) -> Update -> routines (frame
//      and timed waits) -> LateUpdate
//   5. systems' LateFrame (cameras, UI layout, drawing)
//   6. routines waiting for the end of the frame
//   7. destruction of everything Destroy marked; then a requested scene load
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time_claims.hpp"

namespace eng {

class RoutineScheduler;
struct Template;

// The enabled components of one kind, kept up to date as they are enabled
// and disabled, oldest object first (then in the object's component order).
class ComponentRegistryBase {
 public:
  virtual ~ComponentRegistryBase() = default;
  virtual void Offer(Component* c, bool enabled) = 0;
  static size_t NextSlot();
};
template <class T>
class ComponentRegistry : public ComponentRegistryBase {
 public:
  std::vector<T*> items;
  void Offer(Component* c, bool enabled) override {
    T* t = FastCast<T>(c);
    if (!t) return;
    if constexpr (std::is_base_of_v<Component, T>) {
      auto it = std::lower_bound(items.begin(), items.end(), t, &Before);
      bool there = it != items.end() && *it == t;
      if (enabled && !there) items.insert(it, t);
      else if (!enabled && there) items.erase(it);
    } else {
      // An interface does not know its object: its components are kept
      // alongside, in the same order.
      auto it = std::lower_bound(owners_.begin(), owners_.end(), c, &Before);
      auto at = items.begin() + (it - owners_.begin());
      bool there = it != owners_.end() && *it == c;
      if (enabled && !there) {
        owners_.insert(it, c);
        items.insert(at, t);
      } else if (!enabled && there) {
        owners_.erase(it);
        items.erase(at);
      }
    }
  }
  static bool Before(const Component* a, const Component* b) {
    if (a == b) return false;
    const Object& oa = a->gameObject();
    const Object& ob = b->gameObject();
    if (oa.serial() != ob.serial()) return oa.serial() < ob.serial();
    for (auto& c : oa.components()) {
      if (c.get() == a) return true;
      if (c.get() == b) return false;
    }
    return a < b;
  }

 private:
  std::vector<Component*> owners_;
};

// Engine modules that take part in the frame (physics, input, UI, audio,
// renderer) implement this and register with the World.
class System {
 public:
  virtual ~System() = default;
  virtual void BeginFrame(World&) {}
  virtual void FixedStep(World&, float dt) {}
  // After the fixed steps, before the behaviours' Update (the pointer router).
  virtual void BeforeUpdate(World&) {}
  virtual void LateFrame(World&) {}
  virtual void OnObjectDestroyed(World&, Object&) {}
  virtual void OnSceneUnloaded(World&) {}
};

struct TimeState {
  float deltaTime = 0;          // scaled frame time (fixedDeltaTime inside a fixed step)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;          // the scene's scale; 0 pauses scaled time and physics
  // timeScale times the claims' scale (see World::timeClaims): what this frame ran at.
  float effectiveTimeScale = 1;
  double time = 0;              // scaled seconds since the world began
  double unscaledTime = 0;
  double fixedTime = 0;
  double timeSinceLevelLoad = 0;
  double realtimeSinceStartup = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  float fixedAccumulator = 0;
  int maxStepsPerFrame = 8;     // backlog clamp, so a slow frame never spirals
  float interpolation = 0;      // fraction of a step left in the accumulator, for drawing
};

// The one seedable generator everything random draws from.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // [lo, hi) for integers, as the game's "up to but not including" draws expect.
  int Range(int lo, int hi);
  // [lo, hi] for floats.
  float Range(float lo, float hi);
  float Value() { return Range(0.0f, 1.0f); }
  Vec2 InsideUnitCircle();
  std::mt19937_64& Engine() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

// Screen facts the backend keeps current (pixels, origin bottom-left).
struct ScreenState {
  int width = 1280;
  int height = 720;
  float dpi = 96;
  // Device pixels per point (a CSS pixel in the browser, a window unit on
  // the desktop): 2.625 on many phones. Sizes meant for a finger or an eye
  // are in points.
  float pixelRatio = 1;
  bool focused = true;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Distinct for every World made in the process: a cache keyed on a world
  // never takes a new one built at a freed one's address for the old one.
  uint64_t id() const { return id_; }

  // The world behaviours read time and services from. Set by the constructor.
  static World& Current();
  static World* CurrentOrNull();
  void MakeCurrent();

  // Objects ------------------------------------------------------------
  Object* CreateObject(const std::string& name, Transform* parent = nullptr);
  // Marks for destruction at the end of the frame (or now if no frame runs
  // and `immediateOutsideFrame`). Children go with their parent.
  void Destroy(Object* o, float delaySeconds = 0);
  void Destroy(Component* c);
  void DestroyImmediate(Object* o);
  void DontDestroyOnLoad(Object* o);
  // Copy of a live object as a child of `parent` (internal references point into the copy).
  Object* Instantiate(const Object& original, Transform* parent = nullptr);

  // Every live (not yet destroyed) object, oldest first.
  const std::vector<Object*>& Objects() const { return liveObjects_; }
  std::vector<Object*> RootObjects() const;
  // Scene path lookup, "Canvas/ItemBar/Tabs"; the first root with that name wins.
  Object* FindByPath(const std::string& path) const;
  Object* FindByName(const std::string& name) const;
  std::vector<Object*> FindWithTag(const std::string& tag) const;

  // First active component of a kind in the scene, oldest object first.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (auto* o : liveObjects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* o : liveObjects_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      o->GetComponents(out);
    }
    return out;
  }

  // The components of a kind that are enabled on active objects (OnEnable
  // delivered), in FindAll's order, from a registry kept on enable and
  // disable: no scan of the scene. A copy, so callers may enable, disable or
  // destroy while they walk it.
  template <class T>
  std::vector<T*> FindEnabled() { return EnabledOf<T>(); }
  // The first of FindEnabled (the oldest), without copying the list.
  template <class T>
  T* FirstEnabled() {
    const std::vector<T*>& items = EnabledOf<T>();
    return items.empty() ? nullptr : items.front();
  }

  // The frame --------------------------------------------------------
  // Runs one frame of `realDelta` wall seconds (clamped to 0.25 s).
  void Frame(float realDelta);
  // Convenience for tests: n frames of exactly one fixed step each.
  void Step(int frames = 1);
  void StepSeconds(float seconds);
  bool InFrame() const { return inFrame_; }

  TimeState time;
  Random random;
  ScreenState screen;
  bool isMobilePlatform = false;

  // Systems ------------------------------------------------------------
  void AddSystem(System* s);  // not owned
  void RemoveSystem(System* s);
  template <class T>
  T* GetSystem() const {
    for (auto* s : systems_)
      if (auto* t = FastCast<T>(s)) return t;
    return nullptr;
  }
  // A system the World owns and frees.
  template <class T, class... A>
  T* EmplaceSystem(A&&... a) {
    owned_.push_back(std::make_unique<T>(std::forward<A>(a)...));
    auto* t = static_cast<T*>(owned_.back().get());
    AddSystem(t);
    return t;
  }
  RoutineScheduler& routines() { return *routines_; }
  // Game-wide typed signals (see bus.hpp). Listeners outlive scene loads only
  // when their owners do.
  EventBus& bus() { return bus_; }
  // Pauses held by their owners and the player's slow-motion rate; they
  // multiply timeScale (see time_claims.hpp).
  TimeClaims& timeClaims() { return timeClaims_; }

  // Layers (32, named by the project's layer table) ---------------------
  static int LayerByName(const std::string& name);
  static const std::string& LayerName(int layer);
  static void SetLayerNames(const std::vector<std::string>& names);
  static LayerMask Mask(std::initializer_list<const char*> names);

  // Scenes ---------------------------------------------------------------
  // Loads by name or build index at the end of the frame; objects kept with
  // DontDestroyOnLoad survive.
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const;
  // Build order: scene names by index (from content/scenes/build.json).
  static std::vector<std::string>& BuildOrder();
  // Set by the content module: builds the named scene's objects into the world.
  static std::function<bool(World&, const std::string& name)>& SceneBuilder();
  // Set by the content module: the problems of the named scene (a missing
  // file, an unknown component...); empty when it would load cleanly.
  static std::function<std::vector<std::string>(const std::string& name)>& SceneChecker();
  // Immediate load (outside a frame): clears non-kept objects and builds.
  // A scene that is missing or would not load cleanly is refused with its
  // problems in the log, and the current scene stays as it is.
  bool LoadSceneNow(const std::string& name);

  // Focus and pause, forwarded to every behaviour.
  void SendApplicationFocus(bool focused);
  void SendApplicationPause(bool paused);

  // While a build scope is open (a template or scene being assembled), new
  // components wait; Awake and OnEnable run when the outermost scope closes,
  // once every field and reference is in place.
  class BuildScope {
   public:
    explicit BuildScope(World& w) : w_(w) { ++w_.buildDepth_; }
    ~BuildScope() {
      if (--w_.buildDepth_ == 0) w_.AwakenPending();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& w_;
  };

  // Internal: used by Object/Component.
  void UpdateEnableState(Component* c);
  // OnEnable / OnDisable was just delivered to `c`.
  void EnableDelivered(Component* c, bool enabled) {
    for (auto* r : liveRegistries_) r->Offer(c, enabled);
  }
  void AwakenPending();
  void OnComponentAdded(Component* c);
  void OnActiveChanged(Object* o, bool nowActive);
  void RunPendingStarts();
  void FlushDestroyed();
  uint64_t NextSerial() { return ++serial_; }
  // Grows whenever a component is added anywhere: a cached "no behaviour here
  // wants X" stays true until it moves.
  uint64_t componentSerial() const { return componentSerial_; }

 private:
  void FixedStepOnce(float dt);
  void DestroyNow(Object* o);
  void Awaken(Component* c);
  void ClearScene();
  template <class Pred>
  void ForgetPendingAwake(Pred gone);
  // The registry's own list for T, made on first use.
  template <class T>
  const std::vector<T*>& EnabledOf() {
    static const size_t slot = ComponentRegistryBase::NextSlot();
    if (slot >= registries_.size()) registries_.resize(slot + 1);
    if (!registries_[slot]) {
      auto r = std::make_unique<ComponentRegistry<T>>();
      for (auto* o : liveObjects_)
        for (auto& c : o->components())
          if (c->enableDelivered() && !c->IsDestroyed()) r->Offer(c.get(), true);
      registries_[slot] = std::move(r);
      liveRegistries_.push_back(registries_[slot].get());
    }
    return static_cast<ComponentRegistry<T>*>(registries_[slot].get())->items;
  }

  std::vector<std::unique_ptr<Object>> objects_;  // owning, creation order
  std::vector<Object*> liveObjects_;              // not destroyed, creation order
  std::vector<Behaviour*> behaviours_;            // update order (creation order)
  std::vector<Component*> pendingStart_;
  std::vector<std::pair<Ref<Object>, double>> delayedDestroy_;
  std::vector<Object*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<System>> owned_;
  std::unique_ptr<RoutineScheduler> routines_;
  EventBus bus_;
  TimeClaims timeClaims_;
  std::string sceneName_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool behavioursDirty_ = false;
  uint64_t serial_ = 0;
  uint64_t componentSerial_ = 0;
  int buildDepth_ = 0;
  bool flushing_ = false;
  // Raw pointers (a Ref each would give every component a life token):
  // FlushDestroyed takes out whatever it frees, here and in the lists
  // AwakenPending is walking (an Awake may build, and so awaken, again).
  std::vector<Component*> pendingAwake_;
  std::vector<std::vector<Component*>*> awakening_;
  World* previousCurrent_ = nullptr;
  std::vector<std::unique_ptr<ComponentRegistryBase>> registries_;  // by slot, made on first use
  std::vector<ComponentRegistryBase*> liveRegistries_;
  uint64_t id_ = 0;
};

// Shorthands for behaviours, all on World::Current().
namespace Time {
inline float deltaTime() { return World::Current().time.deltaTime; }
inline float unscaledDeltaTime() { return World::Current().time.unscaledDeltaTime; }
inline float fixedDeltaTime() { return World::Current().time.fixedDeltaTime; }
inline float timeScale() { return World::Current().time.timeScale; }
// The scale the current frame runs at, pauses and slow motion included.
inline float effectiveTimeScale() { return World::Current().time.effectiveTimeScale; }
inline void SetTimeScale(float s) { World::Current().time.timeScale = s < 0 ? 0 : s; }
inline double time() { return World::Current().time.time; }
inline double realtimeSinceStartup() { return World::Current().time.realtimeSinceStartup; }
inline double timeSinceLevelLoad() { return World::Current().time.timeSinceLevelLoad; }
}  // namespace Time

inline void Destroy(Object* o, float delay = 0) {
  if (o) World::Current().Destroy(o, delay);
}
inline void Destroy(Component* c) {
  if (c) World::Current().Destroy(c);
}

}  // namespace eng
