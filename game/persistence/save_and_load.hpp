#pragma once
// The save store: one flat dictionary from key to the JSON text of a value,
// kept in data.json in the user data folder. Class-wide, loaded on first use.
//
//   int stars = game::SaveAndLoad::Get<int>("stars", 0);   // a missing key is stored and saved
//   game::SaveAndLoad::Set("stars", stars + 2);
//   game::SaveAndLoad::Save();
//
// data.json is one JSON object without indentation; every member value is a
// JSON string holding the JSON text of the stored value ({"stars":"42"}),
// members in the order the keys were first stored. Keys are listed in
// save_keys.hpp.
//
// A file that is not JSON, or a value that does not read as the asked type,
// counts as missing: the game keeps running on defaults. Whole numbers read
// saturated at their type's range. A damaged file, or one holding a value
// Get is about to replace with its default, is first moved aside (data.json.corrupt-<n>) so nothing of the player's is
// overwritten without a trace; so is a file past the reading bounds (size,
// nesting, number of keys: engine/core/bounded_read.hpp). Saving goes through a temporary file and a
// rename, so a crash or a full disk never leaves a broken data.json; SaveSoon
// does the same off the frame.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/reflect.hpp"
#include "engine/services/atomic_file.hpp"
#include "game/persistence/save_keys.hpp"

namespace game {

// How a value type is written to and read back from its JSON text. Reading
// is strict: a value of another type reads as missing rather than as a
// guess (an int key never silently becomes 0 from "true").
template <class T, class Enable = void>
struct SaveCodec {
  static eng::Json Encode(const T& v) { return eng::Json(v); }
  static bool Decode(const eng::Json& j, T& out) {
    try {
      out = j.template get<T>();
      return true;
    } catch (const eng::Json::exception&) {
      return false;
    }
  }
};

template <>
struct SaveCodec<bool> {
  static eng::Json Encode(bool v) { return v; }
  static bool Decode(const eng::Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  }
};

// Numbers read into a whole-number type saturate at its range, and a
// fraction is cut toward zero: a balance past the int range, or one a hand
// edit made fractional, is still the player's, not a value to throw away.
template <class T>
struct SaveCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static eng::Json Encode(T v) { return v; }
  static bool Decode(const eng::Json& j, T& out) {
    constexpr T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    if (j.is_number_unsigned()) {
      auto u = j.get<uint64_t>();
      out = u > static_cast<uint64_t>(hi) ? hi : static_cast<T>(u);
      return true;
    }
    if (j.is_number_integer()) {
      auto s = j.get<int64_t>();
      if (s < 0 && (!std::is_signed_v<T> || s < static_cast<int64_t>(lo))) out = lo;
      else if (s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(hi)) out = hi;
      else out = static_cast<T>(s);
      return true;
    }
    if (!j.is_number_float()) return false;
    double d = std::trunc(j.get<double>());
    if (!std::isfinite(d)) return false;
    if (d <= static_cast<double>(lo)) out = lo;
    else if (d >= static_cast<double>(hi)) out = hi;
    else out = static_cast<T>(d);
    return true;
  }
};

template <class T>
struct SaveCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static eng::Json Encode(T v) { return std::isfinite(v) ? eng::Json(v) : eng::Json(0.0); }
  static bool Decode(const eng::Json& j, T& out) {
    if (!j.is_number()) return false;
    out = j.get<T>();
    return true;
  }
};

template <>
struct SaveCodec<std::string> {
  static eng::Json Encode(const std::string& v) { return v; }
  static bool Decode(const eng::Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  }
};

template <class T>
struct SaveCodec<std::vector<T>> {
  static eng::Json Encode(const std::vector<T>& v) {
    eng::Json a = eng::Json::array();
    for (const auto& e : v) a.push_back(SaveCodec<T>::Encode(e));
    return a;
  }
  static bool Decode(const eng::Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> v(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!SaveCodec<T>::Decode(j[i], v[i])) return false;
    out = std::move(v);
    return true;
  }
};

class SaveAndLoad {
 public:
  // The stored value, or `startValue` which is then stored and saved at once.
  template <class T>
  static T Get(const std::string& name, const T& startValue) {
    T v;
    if (Decode(name, v, /*warnMismatch=*/true)) return v;
    // A stored value that does not read is the player's all the same: the
    // file goes aside before the default replaces it.
    if (HasKey(name)) KeepFileAside(name);
    Put(name, EncodeText(startValue), /*raiseChange=*/false);
    Save();
    return startValue;
  }
  static std::string Get(const std::string& name, const char* startValue) { return Get<std::string>(name, startValue); }

  // The stored value, or `startValue`; never stores anything.
  template <class T>
  static T TryGet(const std::string& name, const T& startValue) {
    T v;
    if (Decode(name, v, /*warnMismatch=*/true)) return v;
    return startValue;
  }
  static std::string TryGet(const std::string& name, const char* startValue) { return TryGet<std::string>(name, startValue); }

  // Replaces or adds the value in memory; call Save to keep it. Raises
  // changeEvent first when the key was already stored.
  template <class T>
  static void Set(const std::string& name, const T& value) {
    Put(name, EncodeText(value), /*raiseChange=*/true);
  }
  static void Set(const std::string& name, const char* value) { Set<std::string>(name, value); }

  // Writes the store now, on the calling thread (after any write still
  // under way, so an older text never lands after it).
  static void Save();
  // Writes the store off the frame: a snapshot is taken now and written at
  // once on another thread; a snapshot still waiting is replaced by this
  // one. "Game saved!" and saveEvent follow on this thread, at the next
  // SaveSoon, Flush or Save after the write.
  static void SaveSoon();
  // Waits until every SaveSoon is on disk and reports them.
  static void Flush();
  // A SaveSoon is waiting or being written.
  static bool Writing();
  // Reports the SaveSoon writes finished so far, without waiting.
  static void Poll();
  static bool Load();

  // Engine preferences, not data.json.
  static int GetInt(const std::string& name, int startValue);
  static void SetInt(const std::string& name, int value);

  static eng::VoidEvent& loadedEvent();
  static eng::VoidEvent& saveEvent();
  static eng::VoidEvent& changeEvent();

  // Full path of data.json.
  static const std::string& path();
  // Stored keys in order with their JSON texts (a copy).
  static std::vector<std::pair<std::string, std::string>> data();
  static bool HasKey(const std::string& name);

  // Tests and the headless runner: forget all state (events' listeners
  // included) and use `folder` as the user data folder from the next use on.
  // An empty folder goes back to the engine's user data folder.
  static void ResetForTests(const std::string& folder);
  // Makes the following saves fail in the given way (tests only).
  static void SetWriteFaultForTests(eng::WriteFault fault);

 private:
  template <class T>
  static std::string EncodeText(const T& v) {
    return SaveCodec<T>::Encode(v).dump(-1, ' ', false, eng::Json::error_handler_t::replace);
  }
  template <class T>
  static bool Decode(const std::string& name, T& out, bool warnMismatch) {
    const std::string* text = Find(name);
    if (!text) return false;
    eng::Json j = eng::Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_discarded() && SaveCodec<T>::Decode(j, out)) return true;
    if (warnMismatch) WarnUnreadable(name, *text);
    return false;
  }
  static const std::string* Find(const std::string& name);
  static void Put(const std::string& name, std::string text, bool raiseChange);
  static void WarnUnreadable(const std::string& name, const std::string& text);
  static void KeepFileAside(const std::string& name);
  static void Report(bool ok, const std::string& text, const std::string& error);
};

}  // namespace game
