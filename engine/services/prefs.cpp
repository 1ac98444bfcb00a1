#include "engine/services/prefs.hpp"

#include <cfloat>
#include <cmath>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/services/user_data.hpp"

namespace eng {

namespace {

using PrefValue = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  std::map<std::string, PrefValue> values;
};

Store& S() {
  static Store s;
  return s;
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  std::string text;
  std::string path = PlayerPrefs::FilePath();
  if (!UserData::ReadFile(path, text)) return;  // first run
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("PlayerPrefs: " + path + " is not a JSON object; starting with empty preferences");
    return;
  }
  for (auto& [k, v] : j.items()) {
    if (v.is_number_unsigned()) {
      // Read unsigned first: a value past the signed range would wrap to a negative number.
      auto n = v.get<unsigned long long>();
      if (n <= static_cast<unsigned long long>(INT32_MAX)) s.values[k] = static_cast<int>(n);
      else Log::Warning("PlayerPrefs: " + path + ": key \"" + k + "\" is out of an int's range; ignored");
    } else if (v.is_number_integer()) {
      auto n = v.get<long long>();
      if (n >= INT32_MIN && n <= INT32_MAX) s.values[k] = static_cast<int>(n);
      else Log::Warning("PlayerPrefs: " + path + ": key \"" + k + "\" is out of an int's range; ignored");
    } else if (v.is_number_float()) {
      // A float key only holds what a float can: a larger number would load as infinity and save as null.
      double d = v.get<double>();
      if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) s.values[k] = static_cast<float>(d);
      else Log::Warning("PlayerPrefs: " + path + ": key \"" + k + "\" is out of a float's range; ignored");
    } else if (v.is_string()) {
      s.values[k] = v.get<std::string>();
    } else {
      Log::Warning("PlayerPrefs: " + path + ": key \"" + k + "\" has an unsupported value; ignored");
    }
  }
}

template <class T>
T Get(const std::string& key, const T& def) {
  Load();
  auto it = S().values.find(key);
  if (it == S().values.end()) return def;
  if (auto* p = std::get_if<T>(&it->second)) return *p;
  return def;
}

template <class T>
void Set(const std::string& key, T v) {
  Load();
  auto& slot = S().values[key];
  if (slot.index() != PrefValue(v).index() || !(std::get_if<T>(&slot) && *std::get_if<T>(&slot) == v)) {
    slot = std::move(v);
    S().dirty = true;
  }
}

}  // namespace

std::string PlayerPrefs::FilePath() { return UserData::PathFor("prefs.json"); }

void PlayerPrefs::SetInt(const std::string& key, int value) { Set<int>(key, value); }
int PlayerPrefs::GetInt(const std::string& key, int def) { return Get<int>(key, def); }
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  // JSON has no place for these; keep the file loadable.
  if (!std::isfinite(value)) value = 0;
  Set<float>(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float def) { return Get<float>(key, def); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) { return Get<std::string>(key, def); }

bool PlayerPrefs::HasKey(const std::string& key) {
  Load();
  return S().values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Load();
  if (S().values.erase(key)) S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
  Load();
  if (!S().values.empty()) S().dirty = true;
  S().values.clear();
}

std::string PlayerPrefs::ToJsonText() {
  Load();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Not a structured binding: clang 14 cannot capture one in the lambda.
  for (auto& entry : S().values)
    std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool PlayerPrefs::Save() {
  Load();
  if (!S().dirty) return true;
  std::string error;
  if (!UserData::WriteFileAtomic(FilePath(), ToJsonText(), &error)) {
    Log::Error("PlayerPrefs: cannot save: " + error);
    return false;
  }
  S().dirty = false;
  return true;
}

void PlayerPrefs::ResetForTests() { S() = Store{}; }

}  // namespace eng
