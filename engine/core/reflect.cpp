/*
 * Works on described types through void pointers: a TypeInfo's field list supplies the load, dump
 * and copy functions, and this code decides which of them run and in what order. LoadFields is
 * driven by the JSON's members and checks bounds before handing a value to its field, while
 * DumpFields and CopyFields are driven by the type and visit base fields first. Registered types
 * share one list, searched by name. The remaining helpers turn colours, value kinds and scene
 * positions into text or back.
 */
#include "engine/core/reflect.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/object.hpp"

namespace eng {

// Adds a slash only before a segment that does not bring its own separator: "Root", "Arm",
// ".size", "[2]" becomes "Root/Arm.size[2]".
std::string LoadContext::PathString() const {
  std::string s;
  for (auto& p : path) {
    if (!s.empty() && !p.empty() && p[0] != '[' && p[0] != '(' && p[0] != '.') s += "/";
    s += p;
  }
  return s;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// The most derived type is searched first, so a field declared again under the same name hides the
// one in its base. The result points into the fields vector and goes stale if that vector grows.
const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (base) base->ForEachField(fn);
  for (auto& f : fields) fn(f);
}

namespace {
// A function-local static is built on first use, so registration does not depend on the order in
// which globals are initialised.
std::vector<const TypeInfo*>& Types() {
  static std::vector<const TypeInfo*> v;
  return v;
}
}  // namespace

// Duplicates are recognised by address, not by name. Two types sharing a name would both be
// listed, and Find would return the one added first.
void TypeRegistry::Add(TypeInfo* t) {
  for (auto* e : Types())
    if (e == t) return;
  Types().push_back(t);
}
const TypeInfo* TypeRegistry::Find(const std::string& name) {
  for (auto* t : Types())
    if (t->name == name) return t;
  return nullptr;
}
const std::vector<const TypeInfo*>& TypeRegistry::All() { return Types(); }

namespace {
// The first number of `j` (nested lists and records too) past ±max, if any.
const Json* NumberPast(const Json& j, double max) {
  if (j.is_number()) return std::fabs(j.get<double>()) > max ? &j : nullptr;
  if (j.is_array() || j.is_object())
    for (auto& e : j)
      if (const Json* past = NumberPast(e, max)) return past;
  return nullptr;
}
}  // namespace

std::string PastBounds(const FieldInfo& f, const Json& j) {
  // Counts the entries of the outer list only; the magnitude check below descends into nested
  // values.
  if (f.maxCount && j.is_array() && j.size() > f.maxCount)
    return std::to_string(j.size()) + " entries, at most " + std::to_string(f.maxCount);
  if (f.maxMagnitude > 0)
    if (const Json* past = NumberPast(j, f.maxMagnitude)) {
      // Streamed so that a bound of 100 reads as "100", without a tail of zeros.
      std::ostringstream max;
      max << f.maxMagnitude;
      return past->dump() + " is past the bound of ±" + max.str();
    }
  return {};
}

// Members missing from `j` leave their fields untouched, so defaults survive. An error does not
// end the loop: later members are still loaded, and each bad one is reported under its own path.
void LoadFields(const TypeInfo& type, void* self, const Json& j, LoadContext& ctx, bool allowUnknown) {
  if (!j.is_object()) {
    ctx.Error("expected an object of fields");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    const FieldInfo* f = type.FindField(key);
    // Pushed before the checks so that their errors name the key too; every branch below must
    // reach the matching PopPath.
    ctx.PushPath("." + key);
    if (!f) {
      if (!allowUnknown) ctx.Error("unknown field \"" + key + "\" for " + (type.name.empty() ? "record" : type.name));
    } else if (std::string why = PastBounds(*f, it.value()); !why.empty()) {
      ctx.Error(why);
    } else {
      f->load(self, it.value(), ctx);
    }
    ctx.PopPath();
  }
}

Json DumpFields(const TypeInfo& type, const void* self) {
  Json out = Json::object();
  type.ForEachField([&](const FieldInfo& f) { out[f.name] = f.dump(self); });
  return out;
}

void CopyFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& map) {
  type.ForEachField([&](const FieldInfo& f) { f.copy(dst, src, map); });
}

// Writes `out` only on success and `error` only on failure, so a caller may pass the live field.
bool ParseColor(const Json& j, Color& out, std::string& error) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        error = "colour element " + std::to_string(i) + " is not a number";
        return false;
      }
      f[i] = j[i].get<float>();
      // Written as a negation so that NaN, which fails every comparison, is refused as well.
      if (!(f[i] >= 0 && f[i] <= 1)) {
        error = "colour element " + std::to_string(i) + " is outside 0..1";
        return false;
      }
    }
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255, which becomes about 1, 0.5,
    // 0, 1.
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      unsigned v[4] = {0, 0, 0, 255};
      bool ok = true;
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        auto hex = s.substr(1 + i * 2, 2);
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
        if (!end || *end) ok = false;
      }
      if (ok) {
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
      }
    }
  }
  error = "expected a colour: [r, g, b(, a)] from 0 to 1 or \"#rrggbb(aa)\"";
  return false;
}

// Clamping keeps each channel at two digits, so the text is nine characters and fits the buffer. A
// channel of 0.5 rounds from 127.5 to 128 and prints as 80.
std::string ColorToHex(const Color& c) {
  auto ch = [](float v) { return static_cast<unsigned>(std::lround(mathf::Clamp01(v) * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b), ch(c.a));
  return buf;
}

const char* ValueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Vec2: return "Vector2";
    case ValueKind::Vec3: return "Vector3";
    case ValueKind::Color: return "Color";
    case ValueKind::Object: return "object";
  }
  return "?";
}

// Climbs from the object to its root, putting each parent's name in front, as in "Root/Arm/Hand".
std::string PathOf(const Object* o) {
  if (!o) return "";
  std::string p = o->name;
  for (Transform* t = o->transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

// Uses the component's actual type, not the type of the pointer: "Root/Arm:Balance".
std::string PathOf(const Component* c) {
  if (!c) return "";
  return PathOf(&c->gameObject()) + ":" + c->Type().name;
}

}  // namespace eng
