#include "game/persistence/save_and_load.hpp"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/services/background_write.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"

namespace game {
namespace {

struct StoreState {
  bool initialised = false;
  std::string folderOverride;  // empty: the engine's user data folder
  std::string path;
  std::vector<std::pair<std::string, std::string>> data;  // insertion order is the file's order
  std::unordered_map<std::string, size_t> index;
  eng::VoidEvent loaded, saved, changed;
  eng::WriteFault fault = eng::WriteFault::None;
  bool keptAside = false;  // the file as loaded is kept already
  eng::BackgroundWriter writer;

  void Clear() {
    data.clear();
    index.clear();
  }
};

StoreState& Raw() {
  static StoreState s;
  return s;
}

StoreState& Ensure() {
  auto& s = Raw();
  if (!s.initialised) {
    s.initialised = true;
    std::string folder = s.folderOverride.empty() ? eng::UserData::Folder() : s.folderOverride;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    s.path = folder + "/data.json";
    // A run killed mid-write leaves its temporary file behind (the saves
    // before it are whole); nothing else of this run writes here yet.
    eng::RemoveStaleTemporaries(folder);
    SaveAndLoad::Load();
    eng::Log::Info(s.path);
  }
  return s;
}

void ResetEvent(eng::VoidEvent& e) {
  e.RemoveAllListeners();
  e.persistent.clear();
}

// Members that are not strings are not ours, but a hand-edited file may
// hold {"stars": 5}; keeping their JSON text reads them as meant.
bool ParseFile(const std::string& path, std::vector<std::pair<std::string, std::string>>& out, bool& exists,
               std::string& error) {
  eng::Json j;
  eng::ReadResult r = eng::ReadJsonFileBounded(path, j, error);
  // Stays true for a file that is there but fails to parse, which tells Load to move it aside;
  // `out` is untouched on failure.
  exists = r != eng::ReadResult::Missing;
  if (r != eng::ReadResult::Ok) return false;
  if (!j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  out.clear();
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) out.emplace_back(k, v.get<std::string>());
    else out.emplace_back(k, v.dump());
  }
  return true;
}

}  // namespace

// The pointer leads into `data`: a later Put or Load can leave it dangling, so copy the text
// before storing anything.
const std::string* SaveAndLoad::Find(const std::string& name) {
  auto& s = Ensure();
  auto it = s.index.find(name);
  return it == s.index.end() ? nullptr : &s.data[it->second].second;
}

void SaveAndLoad::Put(const std::string& name, std::string text, bool raiseChange) {
  auto& s = Ensure();
  if (s.index.count(name)) {
    // Raised before the text is replaced, so a listener still reads the old value. A key stored
    // for the first time raises nothing.
    if (raiseChange) s.changed.Invoke();
    // Looked up again: a listener may have stored other keys meanwhile.
    auto it = s.index.find(name);
    if (it != s.index.end()) {
      s.data[it->second].second = std::move(text);
      return;
    }
  }
  // The size before appending is the new entry's position: with two entries stored, the third gets
  // index 2.
  s.index[name] = s.data.size();
  s.data.emplace_back(name, std::move(text));
}

void SaveAndLoad::WarnUnreadable(const std::string& name, const std::string& text) {
  eng::Log::Warning("Save value \"" + name + "\" does not read as the asked type (" + text + "); using the default");
}

void SaveAndLoad::KeepFileAside(const std::string& name) {
  auto& s = Ensure();
  if (s.keptAside) return;
  std::error_code ec;
  if (!std::filesystem::exists(s.path, ec)) return;
  s.keptAside = true;
  std::string kept = eng::KeepAside(s.path);
  if (kept.empty()) eng::Log::Error("Save value \"" + name + "\" unreadable and the save file could not be moved aside");
  else eng::Log::Warning("Save value \"" + name + "\" unreadable; kept the save file as " + kept);
}

namespace {
std::string StoreText(const StoreState& s) {
  eng::Json obj = eng::Json::object();
  for (auto& [k, v] : s.data) obj[k] = v;
  return obj.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
}
}  // namespace

void SaveAndLoad::Report(bool ok, const std::string& text, const std::string& error) {
  if (!ok) {
    // The previous file is still whole; the values stay in memory for the next save.
    eng::Log::Error("Game not saved: " + error);
    return;
  }
  // What was saved, not its text: the log keeps many lines, and a big
  // data.json copied on every star would fill the memory and every dump.
  auto& s = Raw();
  eng::Log::Debug("Saved " + std::to_string(s.data.size()) + (s.data.size() == 1 ? " value (" : " values (") +
                  eng::ByteSize(text.size()) + ") to " + s.path);
  s.saved.Invoke();
  eng::Log::Info("Game saved!");
}

void SaveAndLoad::Save() {
  auto& s = Ensure();
  // This text is newer than any still waiting, and nothing older may land after it.
  s.writer.DropWaiting();
  Flush();
  std::string text = StoreText(s);
  std::string error;
  bool ok = eng::WriteFileAtomically(s.path, text, error, s.fault);
  Report(ok, text, error);
}

void SaveAndLoad::SaveSoon() {
  auto& s = Ensure();
  Poll();
  s.writer.Hand(s.path, StoreText(s), s.fault);
}

void SaveAndLoad::Flush() {
  auto& s = Ensure();
  s.writer.Wait();
  Poll();
}

bool SaveAndLoad::Writing() { return Ensure().writer.Busy(); }

void SaveAndLoad::Poll() {
  for (auto& r : Raw().writer.Take()) Report(r.ok, r.text, r.error);
}

bool SaveAndLoad::Load() {
  auto& s = Ensure();
  bool exists = false;
  std::string error;
  std::vector<std::pair<std::string, std::string>> parsed;
  s.keptAside = false;
  if (ParseFile(s.path, parsed, exists, error)) {
    s.Clear();
    for (auto& [k, v] : parsed) {
      s.index[k] = s.data.size();
      s.data.emplace_back(k, std::move(v));
    }
    eng::Log::Info("Game loaded!");
    s.loaded.Invoke();
    return true;
  }
  if (exists) {
    // Moved before the first save can replace it: the player's data may still be recoverable.
    std::string kept = eng::KeepAside(s.path);
    if (kept.empty()) eng::Log::Error("Save file damaged (" + error + ") and could not be moved aside");
    else eng::Log::Warning("Save file damaged (" + error + "); kept it as " + kept);
  }
  eng::Log::Info("Save file not found!");
  s.Clear();
  s.loaded.Invoke();
  return false;
}

// Integers go to PlayerPrefs, past this store: HasKey and data() don't see them, and `changed` is
// not raised.
int SaveAndLoad::GetInt(const std::string& name, int startValue) { return eng::PlayerPrefs::GetInt(name, startValue); }
void SaveAndLoad::SetInt(const std::string& name, int value) { eng::PlayerPrefs::SetInt(name, value); }

// Asking for the event already runs the first load, so a listener added here hears only later
// ones.
eng::VoidEvent& SaveAndLoad::loadedEvent() { return Ensure().loaded; }
eng::VoidEvent& SaveAndLoad::saveEvent() { return Ensure().saved; }
eng::VoidEvent& SaveAndLoad::changeEvent() { return Ensure().changed; }
const std::string& SaveAndLoad::path() { return Ensure().path; }

std::vector<std::pair<std::string, std::string>> SaveAndLoad::data() { return Ensure().data; }
bool SaveAndLoad::HasKey(const std::string& name) { return Find(name) != nullptr; }

void SaveAndLoad::ResetForTests(const std::string& folder) {
  auto& s = Raw();
  s.writer.Wait();
  s.writer.Take();
  s.initialised = false;
  s.folderOverride = folder;
  s.path.clear();
  s.Clear();
  s.fault = eng::WriteFault::None;
  s.keptAside = false;
  ResetEvent(s.loaded);
  ResetEvent(s.saved);
  ResetEvent(s.changed);
}

// Call after ResetForTests, which sets the fault back to None.
void SaveAndLoad::SetWriteFaultForTests(eng::WriteFault fault) { Raw().fault = fault; }

}  // namespace game
