#pragma once
// Scene objects, their transforms and components.
//
// An Object owns its components; component 0 is always its Transform. The
// World owns every Object. Nothing is freed while a frame runs: Destroy marks
// and the World frees at the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/reflect.hpp"

namespace eng {

class World;
class Object;
class Transform;
struct Collision2D;
class Collider2D;
class Routine;
struct RoutineHandle;

// dynamic_cast<T*>(p), with the answer remembered per dynamic class (by the
// address of its type_info). Component and system lookups run inside
// per-step loops, and a failed dynamic_cast walks the class tree comparing
// type names. Within one dynamic class the target (a derived class, or an
// interface the class also implements) always sits at the same offset from
// the base, so the cast's own answer is remembered as that offset.
template <class T, class Base>
T* FastCast(Base* p) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<Base>>) {
    return p;
  } else {
    if (!p) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<Base>, const char, char>;
    struct Slot {
      const std::type_info* type;
      std::ptrdiff_t offset;
      bool is;
    };
    // Big enough that the few dozen component classes of a scene rarely
    // share a slot (a shared slot falls back to dynamic_cast each time).
    static thread_local Slot cache[128];
    const std::type_info* ti = &typeid(*p);
    const uintptr_t h = reinterpret_cast<uintptr_t>(ti);
    Slot& s = cache[((h >> 3) ^ (h >> 10)) & 127];
    if (s.type != ti) {
      T* t = dynamic_cast<T*>(p);
      s.is = t != nullptr;
      s.offset = t ? reinterpret_cast<Byte*>(t) - reinterpret_cast<Byte*>(p) : 0;
      s.type = ti;
    }
    return s.is ? reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + s.offset) : nullptr;
  }
}

class Component : public Lifetime {
 public:
  static eng::TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }
  static void Describe(TypeInfo&) {}
  // Which of Update / FixedUpdate / LateUpdate its class declares (bits 1, 2,
  // 4); the World calls only those. Unknown (all) unless the class says.
  virtual unsigned DeclaredHooks() const { return ~0u; }

  Object& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  // Transforms cannot be disabled; behaviours, colliders and renderers can.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  // OnEnable was delivered and not yet matched by OnDisable. For a component
  // the World has woken this is isActiveAndEnabled() (leaving destruction
  // aside) without the walk up the parents, for per-step loops.
  bool enableDelivered() const { return enableSent_; }
  bool IsDestroyed() const { return destroyed_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Lifecycle, called by the World (see world.hpp for the order of a frame).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Sent after the component was copied from an original (template or live object).
  virtual void OnCloned(const Component& original, const CloneMap& map) {}
  // The object's parent changed (physics re-attaches colliders on this).
  virtual void OnParentChanged() {}
  // Another component was added to or removed from this object or an ancestor.
  virtual void OnHierarchyComponentsChanged() {}
  // Asked by the content validator once a file is built (nothing awake): a
  // component that only works in a certain place of the tree says what is
  // wrong with where it stands, or returns empty. A template's root is built
  // under a holder carrying no component, as a spawned item sits under its
  // container.
  virtual std::string CheckPlacement() const { return {}; }

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enableSent_ = false;  // OnEnable delivered and not yet matched by OnDisable

 protected:
  // With the flags above, so that the five share one word: a character has
  // some 170 components.
  bool enabled_ = true;
};

// Components with per-frame hooks. Only these receive updates and messages.
class Behaviour : public Component {
  RB_COMPONENT(Behaviour, Component)
 public:
  static void Describe(TypeInfo& t) {}

  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  // The plain Stay handlers note that this behaviour's class does not
  // implement them, so physics can skip gathering contacts for it.
  virtual void OnCollisionStay2D(const Collision2D&) { noStay_ |= 1; }
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerStay2D(Collider2D*) { noStay_ |= 2; }
  virtual void OnTriggerExit2D(Collider2D*) {}
  virtual void OnJointBreak2D(Component* joint) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationPause(bool paused) {}

  // Timed routines owned by this behaviour: they stop when it is destroyed
  // or its object is deactivated (see routine.hpp).
  RoutineHandle StartCoroutine(Routine r);
  void StopCoroutine(RoutineHandle h);
  void StopAllCoroutines();

  // Known (after a first message) to leave OnCollisionStay2D / OnTriggerStay2D as the empty defaults.
  bool IgnoresCollisionStay() const { return noStay_ & 1; }
  bool IgnoresTriggerStay() const { return noStay_ & 2; }

  enum Hook : unsigned { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
  // DeclaredHooks(), read once when the World takes the behaviour in.
  bool HasHook(Hook h) const { return hooks_ & h; }

 private:
  friend class World;
  unsigned char noStay_ = 0;
  unsigned hooks_ = ~0u;
};

template <class T>
unsigned DeclaredHooksOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    // &T::Update names the nearest class that declares Update: Behaviour's
    // own empty one means T never overrides it.
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= Behaviour::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= Behaviour::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= Behaviour::kLateUpdate;
    return m;
  } else {
    return 0;
  }
}

// Position, rotation about z, the 180° turn about the vertical axis that
// walkers use to face left (a mirror in x), and scale; ordered children.
class Transform : public Component {
  RB_COMPONENT(Transform, Component)
 public:
  static void Describe(TypeInfo& t);

  // Local values, relative to the parent.
  Vec3 localPosition() const { return localPos_; }
  float localRotation() const { return localRot_; }  // degrees about z
  Vec3 localScale() const { return localScale_; }
  bool localYaw180() const { return yaw180_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec3 s);
  void SetLocalYaw180(bool turned);

  // World values.
  Vec3 position() const;
  float rotation() const;  // degrees about z, in (-180, 180]
  bool yaw180() const;     // mirrored in the world
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetPosition(Vec2 p) { SetPosition(Vec3(p, position().z)); }
  void SetRotation(float degrees);
  void Translate(Vec3 d) { SetPosition(position() + d); }
  void Rotate(float degreesZ) { SetLocalRotation(localRot_ + degreesZ); }
  // Turns the object 180° about the vertical axis (toggles the mirror).
  void RotateYaw180() { SetLocalYaw180(!yaw180_); }

  Vec2 TransformPoint(Vec2 local) const;
  Vec2 InverseTransformPoint(Vec2 world) const;
  Vec2 TransformDirection(Vec2 local) const;  // rotation and mirror only
  Vec2 InverseTransformDirection(Vec2 world) const;
  Vec2 right() const { return TransformDirection({1, 0}); }
  Vec2 up() const { return TransformDirection({0, 1}); }

  Transform* parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays, as a re-parented item expects.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t i);
  // Path of child names separated by '/', relative to this transform.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  Transform* root();

  // Bumped on every change made by code to this transform or an ancestor;
  // physics compares it to push such moves into bodies before a step.
  uint64_t codeStamp() const { return codeStamp_; }
  // The newest stamp handed out to any transform: unchanged means no
  // transform anywhere was changed by code since it was read.
  static uint64_t LatestCodeStamp();
  // Used by physics when it writes a simulated pose back: no stamp is bumped.
  void SetWorldPoseFromPhysics(Vec2 position, float rotationDegrees);

  // The 2D linear part (rotation, mirror, scale) and translation of local to world.
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // [a c; b d]
    Vec2 t;
    float z = 0;
    // This transform applied after `l` (parent * child).
    Affine operator*(const Affine& l) const {
      Affine w;
      w.a = a * l.a + c * l.b;
      w.b = b * l.a + d * l.b;
      w.c = a * l.c + c * l.d;
      w.d = b * l.c + d * l.d;
      w.t = {a * l.t.x + c * l.t.y + t.x, b * l.t.x + d * l.t.y + t.y};
      w.z = z + l.z;
      return w;
    }
  };
  const Affine& WorldMatrix() const;

 private:
  friend class Object;
  friend class World;
  void MarkDirty(bool byCode);
  float LocalFromWorldRotation(float worldDeg) const;
  // The flags first, in the component's spare bytes, and the floats
  // together: 136 bytes instead of 152 for the most common component.
  bool yaw180_ = false;
  mutable bool dirty_ = true;
  Vec3 localPos_{};
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  mutable Affine world_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t codeStamp_ = 1;
};

class Object : public Lifetime {
 public:
  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void SetLayer(int l);
  bool activeSelf() const { return activeSelf_; }
  // Marked by World::DontDestroyOnLoad (on its root).
  bool keptAcrossLoads() const { return dontDestroyOnLoad_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyed_; }
  // Creation serial: "oldest first" listings sort by it.
  uint64_t serial() const { return serial_; }

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  Object* parentObject() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto* c = new T(std::forward<Args>(args)...);
    Attach(std::unique_ptr<Component>(c));
    return c;
  }
  Component* AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = FastCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = FastCast<T>(c.get())) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> v;
    GetComponents(v);
    return v;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parentObject())
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // This object first, then descendants depth first; inactive ones are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> v;
    GetComponentsInChildren(v, includeInactive);
    return v;
  }
  Component* GetComponentByType(const TypeInfo& type) const;

  ~Object() override;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  Object() = default;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);

  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool dontDestroyOnLoad_ = false;
  bool swept_ = false;  // being freed by the World right now
  uint64_t serial_ = 0;
};

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* child : transform_->children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}
template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents(out);
  for (auto* child : transform_->children()) child->gameObject().GetComponentsInChildren(out, includeInactive);
}

inline Transform& Component::transform() const { return object_->transform(); }
template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return object_->GetComponentInChildren<T>(inc); }

}  // namespace eng
