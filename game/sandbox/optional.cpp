/*
 * Reaches components, their fields and their methods through registered names given as strings. A
 * component found by type name is handed on to the field readers or to Call. A missing type,
 * component or member comes back as null, an empty optional or false, so calls can be chained
 * without checks in between.
 */
#include "game/sandbox/optional.hpp"

#include "engine/core/world.hpp"

namespace game::opt {

eng::Component* Find(const eng::Object* o, const char* typeName) {
  if (!o) return nullptr;
  const eng::TypeInfo* t = eng::TypeRegistry::Find(typeName);
  return t ? o->GetComponentByType(*t) : nullptr;
}

eng::Component* FindInParents(const eng::Object* o, const char* typeName) {
  const eng::TypeInfo* t = eng::TypeRegistry::Find(typeName);
  if (!t) return nullptr;
  for (; o; o = o->parentObject())
    if (auto* c = o->GetComponentByType(*t)) return c;
  return nullptr;
}

eng::Component* FindFirst(eng::World& w, const char* typeName) {
  const eng::TypeInfo* t = eng::TypeRegistry::Find(typeName);
  if (!t) return nullptr;
  // Objects inactive in the hierarchy are passed over here, while the two lookups above take them
  // too.
  for (auto* o : w.Objects())
    if (o->activeInHierarchy())
      if (auto* c = o->GetComponentByType(*t)) return c;
  return nullptr;
}

bool Has(const eng::Object* o, const char* typeName) { return Find(o, typeName) != nullptr; }

namespace {
// The value travels as JSON, so each typed reader below checks the kind itself before converting.
std::optional<eng::Json> Read(const eng::Component* c, const char* field) {
  if (!c) return std::nullopt;
  const eng::FieldInfo* f = c->Type().FindField(field);
  if (!f) return std::nullopt;
  return f->dump(c);
}
}  // namespace

std::optional<bool> Bool(const eng::Component* c, const char* field) {
  auto j = Read(c, field);
  if (!j || !j->is_boolean()) return std::nullopt;
  return j->get<bool>();
}

std::optional<std::string> String(const eng::Component* c, const char* field) {
  auto j = Read(c, field);
  if (!j || !j->is_string()) return std::nullopt;
  return j->get<std::string>();
}

std::optional<eng::Color> Color(const eng::Component* c, const char* field) {
  auto j = Read(c, field);
  if (!j) return std::nullopt;
  eng::Color out;
  std::string err;
  if (!eng::ParseColor(*j, out, err)) return std::nullopt;
  return out;
}

bool Call(eng::Component* c, const char* method) {
  if (!c) return false;
  const eng::MethodInfo* m = c->Type().FindMethod(method);
  // A method that takes an argument is refused, because only an empty Value is passed on.
  if (!m || m->arg != eng::ValueKind::None) return false;
  m->invoke(c, eng::Value{});
  return true;
}

}  // namespace game::opt
