/*
 * Supplies the per-type functions that TypeInfo::field wraps for each declared member, chosen at
 * compile time by the member's type. Load checks the JSON before converting it and reports a
 * mismatch through the context instead of throwing, so loading can go on with the next field.
 * Lists and records call back into the traits of their elements or fields, passing the context and
 * clone map down. References are the exception to immediate loading: they hand the context a
 * callback that fills the field later.
 */
#pragma once
// How each kind of setting is read from JSON, written back and copied.
// Included by reflect.hpp; add a specialisation here for a new kind.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

namespace detail {
inline bool NumberOk(const Json& j) { return j.is_number(); }
// Finite as a float, not only as the double JSON reads: 1e39 would become inf.
inline bool FitsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max(); }
// A whole number within int's range, written as 3 or 3.0.
inline bool WholeInt(const Json& j, int& out) {
  double d;
  if (j.is_number_integer()) {
    // Unsigned and signed values are compared separately, because a huge unsigned number read as
    // int64_t would wrap: 18446744073709551615 would look like -1 and pass.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                     j.get<int64_t>() > std::numeric_limits<int>::max())
      return false;
    out = static_cast<int>(j.get<int64_t>());
    return true;
  }
  if (!j.is_number_float()) return false;
  d = j.get<double>();
  // The range is tested before the cast, since converting an out-of-range double to int is
  // undefined. The negated form also turns NaN away, and the floor test refuses 2.5 while 3.0
  // passes.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::floor(d)) return false;
  out = static_cast<int>(d);
  return true;
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static const char* Name() { return "bool"; }
  // Takes the integers 0 and 1 besides true and false. A float such as 1.0 is refused, although
  // WholeInt alone would accept it.
  static void Load(bool& v, const Json& j, LoadContext& ctx) {
    int n = -1;
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer() && detail::WholeInt(j, n) && (n == 0 || n == 1)) v = n == 1;
    else ctx.Error("expected true or false");
  }
  static Json Dump(const bool& v) { return v; }
  static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<int> {
  static const char* Name() { return "int"; }
  static void Load(int& v, const Json& j, LoadContext& ctx) {
    // The field itself is the output, which works because WholeInt writes it only on success; a
    // refused value leaves the old number in place.
    if (!detail::WholeInt(j, v)) ctx.Error("expected a whole number within ±2147483647");
  }
  static Json Dump(const int& v) { return v; }
  static void Copy(int& d, const int& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<float> {
  static const char* Name() { return "float"; }
  static void Load(float& v, const Json& j, LoadContext& ctx) {
    if (j.is_number()) {
      double d = j.get<double>();
      if (detail::FitsFloat(d)) { v = static_cast<float>(d); return; }
    }
    ctx.Error("expected a finite number");
  }
  // JSON has no way to write infinity or NaN, so they become null.
  static Json Dump(const float& v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
  static void Copy(float& d, const float& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static const char* Name() { return "string"; }
  static void Load(std::string& v, const Json& j, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else ctx.Error("expected a string");
  }
  static Json Dump(const std::string& v) { return v; }
  static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

namespace detail {
// `out` needs room for maxN floats. Elements the array lacks are left as the caller set them, and
// a failure midway leaves the earlier ones written, so callers pass a local buffer and copy it
// only when this returns true.
inline bool FloatArray(const Json& j, size_t minN, size_t maxN, float* out, LoadContext& ctx) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    ctx.Error("expected an array of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) + " numbers");
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number() || !FitsFloat(j[i].get<double>())) {
      ctx.Error("element " + std::to_string(i) + " is not a finite number");
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
  static const char* Name() { return "Vector2"; }
  static void Load(Vec2& v, const Json& j, LoadContext& ctx) {
    float f[2];
    if (detail::FloatArray(j, 2, 2, f, ctx)) v = {f[0], f[1]};
  }
  static Json Dump(const Vec2& v) { return Json::array({v.x, v.y}); }
  static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static const char* Name() { return "Vector3"; }
  static void Load(Vec3& v, const Json& j, LoadContext& ctx) {
    // Zeroed because two elements are enough: [4, 5] loads as (4, 5, 0).
    float f[3] = {0, 0, 0};
    if (detail::FloatArray(j, 2, 3, f, ctx)) v = {f[0], f[1], f[2]};
  }
  static Json Dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};

// Colours are [r, g, b] or [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
bool ParseColor(const Json& j, Color& out, std::string& error);
std::string ColorToHex(const Color& c);

template <>
struct FieldTraits<Color> {
  static const char* Name() { return "Color"; }
  static void Load(Color& v, const Json& j, LoadContext& ctx) {
    std::string err;
    if (!ParseColor(j, v, err)) ctx.Error(err);
  }
  // Keeps the channels as floats, where the hex form would round them to steps of 1/255.
  static Json Dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// Layer masks are a list of layer names, or a raw bit value.
template <>
struct FieldTraits<LayerMask> {
  static const char* Name() { return "LayerMask"; }
  static void Load(LayerMask& v, const Json& j, LoadContext& ctx) {
    // A bare number is the bit pattern itself: 5 selects layers 0 and 2. Inside a list, an integer
    // is a layer index instead, so [5] selects layer 5 alone.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<long long>() >= 0)) {
      v.value = static_cast<uint32_t>(j.get<long long>());
      return;
    }
    if (j.is_string() && j.get<std::string>() == "Everything") { v = LayerMask::All(); return; }
    if (!j.is_array()) { ctx.Error("expected a list of layer names or a bit value"); return; }
    // Collected in a local so that an unknown layer midway leaves the field as it was.
    LayerMask m;
    for (auto& e : j) {
      // Entries that are neither a name nor an integer become -1 and fail the range check below,
      // which also keeps the shift within 32 bits.
      int l = e.is_string() ? ctx.LayerByName(e.get<std::string>()) : (e.is_number_integer() ? e.get<int>() : -1);
      if (l < 0 || l > 31) { ctx.Error("unknown layer " + e.dump()); return; }
      m.value |= 1u << l;
    }
    v = m;
  }
  // Written as raw bits, a form Load reads back without needing the layer table.
  static Json Dump(const LayerMask& v) { return v.value; }
  static void Copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
};

// Enums: specialise EnumNames<E> with a table of names.
template <class E>
struct EnumNames;  // static const std::vector<std::pair<const char*, E>>& Table();

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return "enum"; }
  static void Load(E& v, const Json& j, LoadContext& ctx) {
    for (auto& [n, e] : EnumNames<E>::Table()) {
      // A number counts only if it equals the value of a listed entry, so data cannot set an enum
      // to something the table lacks.
      if ((j.is_string() && j.get<std::string>() == n) || (j.is_number_integer() && j.get<int>() == static_cast<int>(e))) {
        v = e;
        return;
      }
    }
    std::string names;
    for (auto& [n, e] : EnumNames<E>::Table()) names += (names.empty() ? "" : ", ") + std::string(n);
    ctx.Error("expected one of: " + names);
  }
  static Json Dump(const E& v) {
    for (auto& [n, e] : EnumNames<E>::Table())
      if (e == v) return n;
    // A value missing from the table is still shown, as its number.
    return static_cast<int>(v);
  }
  static void Copy(E& d, const E& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return std::string("array of ") + FieldTraits<T>::Name(); }
  // Replaces the old contents even when some elements turn out bad; a refused element of a simple
  // kind keeps the value of T{}. The vector must not be resized until pending references inside it
  // have been resolved.
  static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) { ctx.Error("expected an array"); return; }
    // Sized before loading so deferred reference fix-ups see stable addresses.
    v.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i) {
      // Gives errors an index, so a bad third entry of `points` is reported at ".points[2]".
      ctx.PushPath("[" + std::to_string(i) + "]");
      FieldTraits<T>::Load(v[i], j[i], ctx);
      ctx.PopPath();
    }
  }
  static Json Dump(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(FieldTraits<T>::Dump(e));
    return a;
  }
  // Copies element by element, because elements may hold references that need the map. `d` and `s`
  // must be different vectors, since assign would wipe the source first.
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
    d.assign(s.size(), T{});
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], m);
  }
};

// References to objects and components of the same document, by path.
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string Name() {
    if constexpr (std::is_same_v<T, Object>) return "object reference";
    else return std::string("reference to ") + T::StaticType().name;
  }
  // Null clears the reference at once. A path goes to the context, which may call back only after
  // the whole document is built, so a reference can point at something that appears later in it.
  static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) { ctx.Error("expected a path string or null"); return; }
    // The callback keeps this raw address, so the field must neither move nor be destroyed before
    // the reference is resolved.
    Ref<T>* slot = &v;
    if constexpr (std::is_same_v<T, Object>) {
      ctx.ResolveObject(j.get<std::string>(), [slot](Object* o) { *slot = Ref<T>(o); });
    } else {
      // The wanted type goes along because the static_cast in the callback does no check of its
      // own: what comes back has to be a T.
      ctx.ResolveComponent(j.get<std::string>(), T::StaticType(),
                           [slot](Component* c) { *slot = Ref<T>(static_cast<T*>(c)); });
    }
  }
  static Json Dump(const Ref<T>& v) {
    if (!v.get()) return nullptr;
    return PathOf(v.get());
  }
  // While instantiating, a target found in the map is swapped for its copy: if A was cloned to B,
  // a reference to A becomes one to B, and a reference to an object outside the clone stays as it
  // is. With remapGone set, only a dangling reference is looked up, by the address it used to
  // hold.
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) {
    if (!m.remapGone) {
      d = Ref<T>(m.Remap(s.get()));
    } else if (T* back = s.Dangling() ? m.RemapGone(s.stale()) : nullptr) {
      d = Ref<T>(back);
    } else {
      // Reached by live references and by dangling ones that have no replacement in the map.
      d = s;
    }
  }
};

// An asset is named by its place inside the game's content (or a mod's, as
// "mod:<mod>/<name>"): never a path from the root, a step up, a backslash or a
// NUL, which would reach files anywhere on the machine.
inline bool IsContainedAssetName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return false;
  // Compares whole segments, so "a/../b" is refused at its second segment while "a..b" passes. At
  // the last segment `end` is the length of the name, and the step past it ends the loop.
  for (size_t start = 0; start <= name.size();) {
    size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Named assets (sprites, sounds, templates): T provides
// `static std::shared_ptr<T> Find(const std::string& name)` and a `name` member.
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
  static std::string Name() { return std::string("asset ") + T::AssetKind(); }
  // The order matters: the context may rewrite the name, so containment is tested on the rewritten
  // one, and only then is the asset looked up. Error messages quote the name as the file wrote it.
  // Any refusal leaves the previous asset in place.
  static void Load(std::shared_ptr<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) { ctx.Error("expected an asset name or null"); return; }
    std::string name = j.get<std::string>();
    // No error is added here, since the context has already given its reason.
    if (!ctx.MapAssetName(T::AssetKind(), name)) return;
    if (!IsContainedAssetName(name)) {
      ctx.Error(std::string("the ") + T::AssetKind() + " name \"" + j.get<std::string>() +
                "\" leads out of the game's content; an asset is named by its place inside it");
      return;
    }
    auto found = T::Find(name);
    if (!found) { ctx.Error(std::string("no ") + T::AssetKind() + " named \"" + j.get<std::string>() + "\""); return; }
    v = std::move(found);
  }
  static Json Dump(const std::shared_ptr<T>& v) { return v ? Json(v->name) : Json(nullptr); }
  // Shares the asset with the source; a clone gets another owner of the same object, not a second
  // asset.
  static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const CloneMap&) { d = s; }
};

// Plain value records: a struct with `static void Describe(TypeInfo&)`.
template <class T>
concept DescribedRecord = requires(TypeInfo& t) { T::Describe(t); } && !std::is_base_of_v<Lifetime, T>;

// Picked for any struct with a static Describe, except types derived from Lifetime.
template <DescribedRecord T>
struct FieldTraits<T> {
  static const char* Name() { return "record"; }
  // Keys missing from the object keep what `v` already holds, which for a list element is the
  // default from T{}. Unknown keys are errors here, as allowUnknown is left false.
  static void Load(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) { ctx.Error("expected an object"); return; }
    LoadFields(RecordType<T>(), &v, j, ctx);
  }
  static Json Dump(const T& v) { return DumpFields(RecordType<T>(), &v); }
  // Goes field by field instead of assigning the struct, so that references nested in the record
  // are remapped too.
  static void Copy(T& d, const T& s, const CloneMap& m) { CopyFields(RecordType<T>(), &d, &s, m); }
};

}  // namespace eng
