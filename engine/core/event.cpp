/*
 * Turns bindings written in data into method calls made by name. LoadPersistentCall reads a
 * binding and checks it against the argument kind its event passes, InvokePersistent carries it
 * out when given the event's value, and DumpPersistentCall writes it back as JSON. Component
 * "GameObject" is served by the two object helpers here; other names go through TypeRegistry, so
 * their types must be registered before a binding is loaded, checked or invoked.
 */
#include "engine/core/event.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

namespace {

// Methods every object answers to, bound as component "GameObject".
void InvokeObjectMethod(Object& o, const std::string& method, const Value& v) {
  // Does nothing for an unknown method or when SetActive gets a value that is not a bool. The
  // names and argument kinds here must agree with ObjectMethodArg, which loading and checking
  // consult.
  if (method == "SetActive") {
    if (auto* b = std::get_if<bool>(&v)) o.SetActive(*b);
  } else if (method == "Destroy") {
    o.world().Destroy(&o);
  }
}

// `known` is needed because None is also a valid answer: Destroy takes no argument, while an
// unknown name returns None with `known` false.
ValueKind ObjectMethodArg(const std::string& method, bool& known) {
  known = true;
  if (method == "SetActive") return ValueKind::Bool;
  if (method == "Destroy") return ValueKind::None;
  known = false;
  return ValueKind::None;
}

// Reads a constant strictly by the kind the method takes: an Int refuses 2.0, while a Float
// accepts 2. `out` is written only on success. None and Object have no constant form, so they are
// refused whatever the JSON holds.
bool ConstantFromJson(const Json& j, ValueKind kind, Value& out) {
  switch (kind) {
    case ValueKind::None: return false;
    case ValueKind::Bool: if (!j.is_boolean()) return false; out = j.get<bool>(); return true;
    case ValueKind::Int: if (!j.is_number_integer()) return false; out = j.get<int>(); return true;
    case ValueKind::Float: if (!j.is_number()) return false; out = j.get<float>(); return true;
    case ValueKind::String: if (!j.is_string()) return false; out = j.get<std::string>(); return true;
    case ValueKind::Vec2:
      if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
      out = Vec2{j[0].get<float>(), j[1].get<float>()};
      return true;
    case ValueKind::Vec3:
      if (!j.is_array() || j.size() != 3) return false;
      for (auto& e : j) if (!e.is_number()) return false;
      out = Vec3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
      return true;
    case ValueKind::Color: {
      Color c;
      std::string err;
      if (!ParseColor(j, c, err)) return false;
      out = c;
      return true;
    }
    case ValueKind::Object: return false;
  }
  return false;
}

// Vectors and colours become plain number arrays and objects become their paths, with null for an
// empty value or a null object.
Json ValueToJson(const Value& v) {
  return std::visit(
      [](auto&& x) -> Json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
        else if constexpr (std::is_same_v<T, Vec2>) return Json::array({x.x, x.y});
        else if constexpr (std::is_same_v<T, Vec3>) return Json::array({x.x, x.y, x.z});
        else if constexpr (std::is_same_v<T, Color>) return Json::array({x.r, x.g, x.b, x.a});
        else if constexpr (std::is_same_v<T, Object*>) return x ? Json(PathOf(x)) : Json(nullptr);
        else return Json(x);
      },
      v);
}

}  // namespace

// Looks everything up afresh on each call and quietly does nothing when a link is gone: the
// target, the component type, the component on that object, or the method.
void InvokePersistent(const PersistentCall& call, const Value& dynamicArg) {
  Object* target = call.target.get();
  if (!target) return;
  // A constant from the binding wins over the value the event passes.
  const Value& arg = call.arg ? *call.arg : dynamicArg;
  if (call.component == "GameObject") {
    InvokeObjectMethod(*target, call.method, arg);
    return;
  }
  const TypeInfo* type = TypeRegistry::Find(call.component);
  if (!type) return;
  Component* c = target->GetComponentByType(*type);
  if (!c) return;
  const MethodInfo* m = c->Type().FindMethod(call.method);
  if (!m) return;
  m->invoke(c, arg);
}

// Returns an empty string when the binding fits, otherwise the reason. The target is not examined,
// so this also works before its path is resolved.
std::string CheckPersistent(const PersistentCall& call, ValueKind eventArg) {
  ValueKind want = ValueKind::None;
  if (call.component == "GameObject") {
    bool known = false;
    want = ObjectMethodArg(call.method, known);
    if (!known) return "GameObject has no bindable method \"" + call.method + "\"";
  } else {
    const TypeInfo* type = TypeRegistry::Find(call.component);
    if (!type) return "unknown component type \"" + call.component + "\"";
    const MethodInfo* m = type->FindMethod(call.method);
    if (!m) return call.component + " has no bindable method \"" + call.method + "\"";
    want = m->arg;
  }
  // A method without an argument fits any event, since the passed value is simply not used.
  if (want == ValueKind::None) return "";
  if (call.arg) {
    // Kinds must match exactly, with no conversion: an Int constant for a Float method is an
    // error.
    if (KindOf(*call.arg) != want)
      return "method " + call.method + " takes " + ValueKindName(want) + ", the constant is " + ValueKindName(KindOf(*call.arg));
    return "";
  }
  if (eventArg != want)
    return "method " + call.method + " takes " + ValueKindName(want) + " but the event passes " + ValueKindName(eventArg) +
           "; give a constant \"arg\"";
  return "";
}

void LoadPersistentCall(PersistentCall& call, const Json& j, ValueKind eventArg, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("a binding must be an object with target, component and method");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
      ctx.Error("unknown binding field \"" + it.key() + "\"");
  // The three required fields are checked before anything is stored, so a binding lacking one
  // leaves `call` unchanged and asks for no target. Later errors are only reported, and loading
  // goes on to the target.
  if (!j.contains("target") || !j["target"].is_string()) { ctx.Error("binding needs a \"target\" path"); return; }
  if (!j.contains("component") || !j["component"].is_string()) { ctx.Error("binding needs a \"component\" type name"); return; }
  if (!j.contains("method") || !j["method"].is_string()) { ctx.Error("binding needs a \"method\" name"); return; }
  call.component = j["component"].get<std::string>();
  call.method = j["method"].get<std::string>();
  // Work out the method's argument kind to read the constant with.
  ValueKind want = ValueKind::None;
  if (call.component == "GameObject") {
    bool known = false;
    want = ObjectMethodArg(call.method, known);
    if (!known) ctx.Error("GameObject has no bindable method \"" + call.method + "\"");
  } else if (const TypeInfo* type = TypeRegistry::Find(call.component)) {
    if (const MethodInfo* m = type->FindMethod(call.method)) want = m->arg;
    else ctx.Error(call.component + " has no bindable method \"" + call.method + "\"");
  } else {
    ctx.Error("unknown component type \"" + call.component + "\"");
  }
  // A null "arg" counts as absent, so the event's own value is used. For example, a method taking
  // Bool on an event passing Float needs a constant such as true.
  if (j.contains("arg") && !j["arg"].is_null()) {
    Value v;
    // `want` is still None after an unknown component or method, so a constant given with one is
    // reported too.
    if (want == ValueKind::None || !ConstantFromJson(j["arg"], want, v)) {
      ctx.Error(std::string("constant \"arg\" does not fit ") + call.method + " (takes " + ValueKindName(want) + ")");
    } else {
      call.arg = v;
    }
  } else if (want != ValueKind::None && want != eventArg) {
    ctx.Error("method " + call.method + " takes " + ValueKindName(want) + " but the event passes " +
              ValueKindName(eventArg) + "; give a constant \"arg\"");
  }
  // The callback keeps a raw pointer and may run only after the whole document is built. `call`
  // must therefore stay at the same address until then; a vector holding it must not reallocate in
  // between.
  PersistentCall* slot = &call;
  ctx.ResolveObject(j["target"].get<std::string>(), [slot](Object* o) { slot->target = Ref<Object>(o); });
}

Json DumpPersistentCall(const PersistentCall& call) {
  Json j = Json::object();
  // The path is worked out at dump time, so it follows the object's current place; an empty target
  // is written as null.
  j["target"] = call.target ? Json(PathOf(call.target.get())) : Json(nullptr);
  j["component"] = call.component;
  j["method"] = call.method;
  // Left out when unset, so that reading it back again means the event's value is passed on.
  if (call.arg) j["arg"] = ValueToJson(*call.arg);
  return j;
}

}  // namespace eng
