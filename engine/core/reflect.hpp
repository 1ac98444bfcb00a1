#pragma once
// Declared settings and bindable methods. Each component lists its settings
// once, next to its class, in a static Describe(TypeInfo&); loading, copying,
// validation and the headless dump all read that one list.
//
//   class Balance : public eng::Behaviour {
//     RB_COMPONENT(Balance, eng::Behaviour)
//    public:
//     float force = 750;                       // the default lives here
//     static void Describe(eng::TypeInfo& t) {
//       t.field("force", &Balance::force);
//       t.method("Collapse", &Balance::Collapse);
//     }
//   };
//   RB_TYPE(Balance)                           // in the .cpp, and Balance in
//                                              // the module's RegisterTypes()
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json_map.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/value.hpp"

namespace eng {

// Members keep their order; large objects look keys up by hash (json_map.hpp).
using Json = nlohmann::basic_json<IndexedMap>;

class Object;
class Component;
struct TypeInfo;

// A set of layers as bits (layer n is bit n).
struct LayerMask {
  uint32_t value = 0;
  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr bool operator==(const LayerMask&) const = default;
  static constexpr LayerMask All() { return {0xffffffffu}; }
  static constexpr LayerMask Layer(int l) { return {1u << l}; }
  LayerMask operator|(LayerMask o) const { return {value | o.value}; }
  LayerMask operator&(LayerMask o) const { return {value & o.value}; }
  LayerMask operator~() const { return {~value}; }
};

// Implemented by the content loader: resolves references once a whole
// document is built and collects errors with the file and field path.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual void Error(const std::string& what) = 0;  // prefixed with file and current path
  virtual void ResolveObject(const std::string& path, std::function<void(Object*)> assign) = 0;
  virtual void ResolveComponent(const std::string& path, const TypeInfo& type,
                                std::function<void(Component*)> assign) = 0;
  // Layer names come from the project's layer table.
  virtual int LayerByName(const std::string& name) = 0;
  // An asset name as the file wrote it, turned into the name to look up
  // (files from outside the content folder name their own assets locally).
  // False when the name is refused; the context has then said why.
  virtual bool MapAssetName(const char* kind, std::string& name) {
    (void)kind;
    (void)name;
    return true;
  }
  void PushPath(const std::string& p) { path.push_back(p); }
  void PopPath() { path.pop_back(); }
  std::string PathString() const;
  std::vector<std::string> path;
};

// Maps originals to copies while instantiating, so internal references point
// into the copy and outside references stay as they were.
struct CloneMap {
  std::unordered_map<const void*, void*> map;
  // Put back in place of destroyed originals: only references whose target
  // is gone are remapped (by the address they held) and live ones are kept,
  // so a new object that took a freed address is never mistaken for it.
  bool remapGone = false;
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(static_cast<const void*>(static_cast<const Lifetime*>(p)));
    return it == map.end() ? p : static_cast<T*>(static_cast<Lifetime*>(it->second));
  }
  // The replacement of a target that is gone, found by its address alone
  // (never cast, it points at nothing); null when there is none.
  template <class T>
  T* RemapGone(T* stale) const {
    auto it = map.find(static_cast<const void*>(stale));
    return it == map.end() ? nullptr : static_cast<T*>(static_cast<Lifetime*>(it->second));
  }
};

// Reading back a reference for the dump: objects by their scene path.
std::string PathOf(const Object* o);
std::string PathOf(const Component* c);

template <class T, class Enable = void>
struct FieldTraits;  // load / dump / copy for each kind of setting

struct FieldInfo {
  std::string name;
  // A function, not a string: naming a reference type asks that type for its
  // info, which may be the very type being described right now.
  std::string (*typeName)() = nullptr;
  std::function<void(void* self, const Json& j, LoadContext& ctx)> load;
  std::function<Json(const void* self)> dump;
  std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
  // Set for float fields: animation tracks write them every frame without
  // going through a JSON value.
  std::function<void(void* self, float v)> setFloat;
  // Bounds for what data may set (see bounds.hpp): every number in the value
  // within ±maxMagnitude, a list of at most maxCount entries; 0 is no bound.
  double maxMagnitude = 0;
  size_t maxCount = 0;
};

struct MethodInfo {
  std::string name;
  ValueKind arg = ValueKind::None;
  std::function<void(void* self, const Value& v)> invoke;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<Component*()> create;  // empty for plain records and abstract bases
  std::vector<FieldInfo> fields;       // own fields only; see ForEachField
  std::vector<MethodInfo> methods;

  template <class C, class F>
  TypeInfo& field(const char* fieldName, F C::*member) {
    FieldInfo fi;
    fi.name = fieldName;
    fi.typeName = []() -> std::string { return FieldTraits<F>::Name(); };
    fi.load = [member](void* self, const Json& j, LoadContext& ctx) {
      FieldTraits<F>::Load(static_cast<C*>(self)->*member, j, ctx);
    };
    fi.dump = [member](const void* self) { return FieldTraits<F>::Dump(static_cast<const C*>(self)->*member); };
    fi.copy = [member](void* dst, const void* src, const CloneMap& m) {
      FieldTraits<F>::Copy(static_cast<C*>(dst)->*member, static_cast<const C*>(src)->*member, m);
    };
    if constexpr (std::is_same_v<F, float>) fi.setFloat = [member](void* self, float v) { static_cast<C*>(self)->*member = v; };
    fields.push_back(std::move(fi));
    return *this;
  }

  // Bounds the field declared last: `t.field("size", &Box::size).bounded(bounds::kMaxSize)`.
  TypeInfo& bounded(double maxMagnitude, size_t maxCount = 0) {
    fields.back().maxMagnitude = maxMagnitude;
    fields.back().maxCount = maxCount;
    return *this;
  }

  template <class C, class R>
  TypeInfo& method(const char* methodName, R (C::*fn)()) {
    methods.push_back({methodName, ValueKind::None, [fn](void* self, const Value&) { (static_cast<C*>(self)->*fn)(); }});
    return *this;
  }
  template <class C, class R, class A>
  TypeInfo& method(const char* methodName, R (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    methods.push_back({methodName, KindFor<Arg>(), [fn](void* self, const Value& v) {
                         if (auto* p = std::get_if<Arg>(&v)) (static_cast<C*>(self)->*fn)(*p);
                       }});
    return *this;
  }

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(const std::string& n) const;  // searches bases too
  const MethodInfo* FindMethod(const std::string& n) const;
  // Base fields first, then own.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

class TypeRegistry {
 public:
  static void Add(TypeInfo* t);
  static const TypeInfo* Find(const std::string& name);
  static const std::vector<const TypeInfo*>& All();
};

// Type info for a plain value record (a struct with a static Describe).
template <class T>
const TypeInfo& RecordType() {
  static const TypeInfo info = [] {
    TypeInfo t;
    T::Describe(t);
    return t;
  }();
  return info;
}

// Loads every declared field present in `j` into `self`; unknown keys are errors.
// Why `j` is past the field's bounds (empty when within them); LoadFields
// refuses such a value with this as the error and leaves the field as it was.
std::string PastBounds(const FieldInfo& f, const Json& j);
void LoadFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx, bool allowUnknown = false);
Json DumpFields(const TypeInfo& type, const void* self);
void CopyFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& map);

// The per-frame hooks (Update 1, FixedUpdate 2, LateUpdate 4) that class T
// or a base below Behaviour declares (object.hpp).
template <class T>
unsigned DeclaredHooksOf();

}  // namespace eng

#define RB_COMPONENT(Class, Base)                                          \
 public:                                                                   \
  using Super = Base;                                                      \
  static eng::TypeInfo& StaticType();                                      \
  const eng::TypeInfo& Type() const override { return StaticType(); }     \
  /* Only for exactly this class: a subclass without the macro may add hooks. */ \
  unsigned DeclaredHooks() const override {                                \
    return typeid(*this) == typeid(Class) ? eng::DeclaredHooksOf<Class>() : ~0u; \
  }                                                                        \
                                                                           \
 private:

#define RB_TYPE_IMPL(Class, Creator)                                       \
  eng::TypeInfo& Class::StaticType() {                                     \
    static eng::TypeInfo* info = [] {                                      \
      auto* t = new eng::TypeInfo();                                       \
      t->name = #Class;                                                    \
      t->base = &Class::Super::StaticType();                               \
      t->create = Creator;                                                 \
      Class::Describe(*t);                                                 \
      return t;                                                            \
    }();                                                                   \
    return *info;                                                          \
  }

// Defines the type info of a concrete component that scenes and templates
// can create by name, once its module's RegisterTypes() lists it.
#define RB_TYPE(Class) RB_TYPE_IMPL(Class, []() -> eng::Component* { return new Class(); })
// An abstract base: known by name for references, never created from data.
#define RB_ABSTRACT_TYPE(Class) RB_TYPE_IMPL(Class, nullptr)

namespace eng {
// Makes the listed component classes known by name. Each module calls it
// from its RegisterTypes() with every class it defines; adding a class twice
// is harmless.
template <class... T>
void RegisterTypes() {
  (TypeRegistry::Add(&T::StaticType()), ...);
}
}  // namespace eng

#include "engine/core/reflect_traits.hpp"
