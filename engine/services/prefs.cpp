#include "engine/services/prefs.hpp"

#include <cctype>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/reflect.hpp"

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/user_data.hpp"

namespace eng {

namespace {

using PrefValue = std::variant<int, float, std::string>;

struct Store {
  bool loaded = false;
  bool dirty = false;
  WriteFault fault = WriteFault::None;
  std::map<std::string, PrefValue> values;
};

Store& S() {
  static Store s;
  return s;
}

// Plain ASCII strings and small whole numbers, nearly every value there is,
// are taken as they stand; the JSON parser handles the rest.
bool PlainString(std::string_view token, std::string& out) {
  if (token.size() < 2 || token.front() != '"') return false;
  std::string_view body = token.substr(1, token.size() - 2);
  for (char c : body)
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) return false;
  out = std::string(body);
  return true;
}

bool DecodeSimple(std::string_view token, PrefValue& out) {
  if (std::string text; PlainString(token, text)) {
    out = std::move(text);
    return true;
  }
  if (token.front() == '"') return false;
  if (token.size() > 10 || token.empty() || (token.size() > 1 && token[0] == '0') || token.rfind("-0", 0) == 0) return false;
  int n = 0;
  auto r = std::from_chars(token.data(), token.data() + token.size(), n);
  if (r.ec != std::errc() || r.ptr != token.data() + token.size()) return false;
  out = n;
  return true;
}

// One member's value, or the reason it cannot be a preference.
bool DecodeValue(std::string_view token, const std::string& key, PrefValue& out, std::string& problem) {
  if (DecodeSimple(token, out)) return true;
  Json v = Json::parse(token, nullptr, /*allow_exceptions=*/false);
  std::string shown(token.substr(0, 40));
  if (token.size() > 40) shown += "...";
  if (v.is_discarded()) {
    problem = "key \"" + key + "\": " + shown + " is not a JSON value (a number too large?)";
  } else if (v.is_number_unsigned()) {
    // Read unsigned first: a value past the signed range would wrap to a negative number.
    auto n = v.get<unsigned long long>();
    if (n <= static_cast<unsigned long long>(INT32_MAX)) out = static_cast<int>(n);
    else problem = "key \"" + key + "\": " + shown + " is out of an int's range";
  } else if (v.is_number_integer()) {
    auto n = v.get<long long>();
    if (n >= INT32_MIN && n <= INT32_MAX) out = static_cast<int>(n);
    else problem = "key \"" + key + "\": " + shown + " is out of an int's range";
  } else if (v.is_number_float()) {
    // A float key only holds what a float can: a larger number would load as infinity and save as null.
    double d = v.get<double>();
    if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) out = static_cast<float>(d);
    else problem = "key \"" + key + "\": " + shown + " is out of a float's range";
  } else if (v.is_string()) {
    out = v.get<std::string>();
  } else {
    problem = "key \"" + key + "\" has an unsupported value " + shown;
  }
  return problem.empty();
}

// The end of the string token starting at text[i] (its closing quote plus
// one), or npos when the text ends inside it.
size_t StringEnd(std::string_view text, size_t i) {
  for (size_t k = i + 1; k < text.size(); ++k) {
    if (text[k] == '\\') ++k;
    else if (text[k] == '"') return k + 1;
  }
  return std::string_view::npos;
}

// The end of the value token starting at text[i]: a string, a nested list or
// object (stepped over without recursion, whatever its depth), or a bare
// number or word. npos when the text ends inside it.
size_t ValueEnd(std::string_view text, size_t i) {
  char c = text[i];
  if (c == '"') return StringEnd(text, i);
  if (c == '{' || c == '[') {
    size_t depth = 0;
    for (size_t k = i; k < text.size(); ++k) {
      char d = text[k];
      if (d == '"') {
        k = StringEnd(text, k);
        if (k == std::string_view::npos) return k;
        --k;
      } else if (d == '{' || d == '[') {
        ++depth;
      } else if (d == '}' || d == ']') {
        if (--depth == 0) return k + 1;
      }
    }
    return std::string_view::npos;
  }
  size_t k = i;
  while (k < text.size() && text[k] != ',' && text[k] != '}' && !std::isspace(static_cast<unsigned char>(text[k]))) ++k;
  return k == text.size() ? std::string_view::npos : k;
}

// prefs.json is one flat object of names to ints, floats and strings. It is
// read member by member, so a bad value costs only that value and a file cut
// short keeps everything before the cut. Every problem found is listed.
void ReadMembers(std::string_view text, std::map<std::string, PrefValue>& values, std::vector<std::string>& problems) {
  const ReadLimits limits;
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipSpace();
  if (i == text.size() || text[i] != '{') {
    problems.push_back(i == text.size() ? "empty" : "not a JSON object");
    return;
  }
  ++i;
  size_t members = 0;
  for (bool first = true;; first = false) {
    skipSpace();
    if (i == text.size()) return problems.push_back("cut short");
    if (text[i] == '}' && first) break;
    if (text[i] != '"') return problems.push_back("expected a key in quotes at byte " + std::to_string(i));
    size_t keyEnd = StringEnd(text, i);
    if (keyEnd == std::string_view::npos) return problems.push_back("cut short");
    std::string key;
    bool keyRead = PlainString(text.substr(i, keyEnd - i), key);
    if (!keyRead) {
      Json k = Json::parse(text.substr(i, keyEnd - i), nullptr, false);
      if ((keyRead = k.is_string())) key = k.get<std::string>();
    }
    i = keyEnd;
    skipSpace();
    if (i == text.size()) return problems.push_back("cut short");
    if (text[i] != ':') return problems.push_back("expected ':' at byte " + std::to_string(i));
    ++i;
    skipSpace();
    if (i == text.size()) return problems.push_back("cut short");
    size_t valueEnd = ValueEnd(text, i);
    if (valueEnd == std::string_view::npos) return problems.push_back("cut short");
    std::string_view token = text.substr(i, valueEnd - i);
    i = valueEnd;
    if (++members > limits.maxKeys) {
      return problems.push_back("more than " + std::to_string(limits.maxKeys) + " keys; the rest are dropped");
    } else if (!keyRead) {
      problems.push_back("a key at byte " + std::to_string(keyEnd) + " is not valid text");
    } else {
      PrefValue v;
      std::string problem;
      if (DecodeValue(token, key, v, problem)) values[std::move(key)] = std::move(v);
      else problems.push_back(problem);
    }
    skipSpace();
    if (i == text.size()) return problems.push_back("cut short");
    if (text[i] == ',') {
      ++i;
      continue;
    }
    if (text[i] == '}') break;
    return problems.push_back("expected ',' or '}' at byte " + std::to_string(i));
  }
  ++i;
  skipSpace();
  if (i != text.size()) problems.push_back("text after the end at byte " + std::to_string(i));
}

void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  std::string text, error;
  std::string path = PlayerPrefs::FilePath();
  std::vector<std::string> problems;
  switch (ReadFileBounded(path, text, error)) {
    case ReadResult::Missing: return;  // first run
    case ReadResult::Failed: problems.push_back(error.substr(std::min(error.size(), path.size() + 2))); break;
    case ReadResult::Ok: ReadMembers(text, s.values, problems); break;
  }
  if (problems.empty()) return;
  // Whatever could not be read is kept aside before the next save replaces
  // the file, and the values that could be read are written back at once.
  std::string list;
  const size_t shown = std::min<size_t>(problems.size(), 5);
  for (size_t i = 0; i < shown; ++i) list += (i ? "; " : "") + problems[i];
  if (problems.size() > shown) list += "; and " + std::to_string(problems.size() - shown) + " more";
  std::string kept = KeepAside(path);
  if (kept.empty()) {
    Log::Error("PlayerPrefs: " + path + ": " + list + "; could not move the file aside");
    return;
  }
  Log::Warning("PlayerPrefs: " + path + ": " + list + "; kept " + std::to_string(s.values.size()) +
               " readable values, the file as it was is " + kept);
  s.dirty = true;
  PlayerPrefs::Save();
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
  Json j = Json::object();
  // Not a structured binding: clang 14 cannot capture one in the lambda.
  for (auto& entry : S().values)
    std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  return j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool PlayerPrefs::Save() {
  Load();
  if (!S().dirty) return true;
  std::string error;
  if (!WriteFileAtomically(FilePath(), ToJsonText(), error, S().fault)) {
    Log::Error("PlayerPrefs: not saved: " + error);
    return false;
  }
  S().dirty = false;
  return true;
}

void PlayerPrefs::ResetForTests() { S() = Store{}; }

void PlayerPrefs::SetWriteFaultForTests(WriteFault fault) { S().fault = fault; }

}  // namespace eng
