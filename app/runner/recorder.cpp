/*
 * Turns a live session into the JSON text that an input script can replay, and sets up the state a
 * replay begins from. Start builds the header and hooks the input system; fed input and screen
 * size changes then pass through Add, and Stop joins header and events into one text. The frame
 * counter, the held event and the running size totals tie these steps together, so they mean
 * something only between Start and Stop. The free functions snapshot the data folder, restart the
 * scene, tie the wall clock to game time and lay out a replay's own folder.
 */
#include "app/runner/recorder.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/runner/input_script.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/recording.hpp"
#include "engine/services/user_data.hpp"

namespace eng {

namespace fs = std::filesystem;

namespace {

Json Point(Vec2 p) { return Json::array({p.x, p.y}); }

Json EventJson(int frame, const InputSystem::Raw& r) {
  using K = InputSystem::Kind;
  Json e;
  e["frame"] = frame;
  switch (r.kind) {
    case K::PointerDown: e["type"] = "pointer_down"; break;
    case K::PointerMove: e["type"] = "pointer_move"; break;
    case K::PointerUp: e["type"] = "pointer_up"; break;
    case K::TouchBegin: e["type"] = "touch_begin"; break;
    case K::TouchMove: e["type"] = "touch_move"; break;
    case K::TouchEnd: e["type"] = "touch_end"; break;
    case K::Wheel: e["type"] = "wheel"; break;
    case K::KeyDown: e["type"] = "key_down"; break;
    case K::KeyUp: e["type"] = "key_up"; break;
    case K::PadConnect: e["type"] = "pad_connect"; break;
    case K::PadDisconnect: e["type"] = "pad_disconnect"; break;
    case K::PadButtonDown: e["type"] = "pad_down"; break;
    case K::PadButtonUp: e["type"] = "pad_up"; break;
    case K::PadStick: e["type"] = "pad_stick"; break;
  }
  switch (r.kind) {
    case K::PointerDown:
    case K::PointerUp:
      e["screen"] = Point(r.pos);
      // Button 0 is left out because ScriptEvent::button is 0 by default.
      if (r.code != 0) e["button"] = r.code;
      break;
    case K::PointerMove: e["screen"] = Point(r.pos); break;
    case K::TouchBegin:
    case K::TouchMove:
    case K::TouchEnd:
      e["finger"] = r.code;
      e["screen"] = Point(r.pos);
      if (r.canceled) e["canceled"] = true;
      break;
    case K::Wheel: e["delta"] = Point(r.pos); break;
    case K::KeyDown:
    case K::KeyUp: e["key"] = KeyCodeName(static_cast<KeyCode>(r.code)); break;
    case K::PadConnect:
    case K::PadDisconnect: e["pad"] = r.pad; break;
    case K::PadButtonDown:
    case K::PadButtonUp:
      e["pad"] = r.pad;
      e["pad_button"] = GamepadButtonName(static_cast<GamepadButton>(r.code));
      break;
    case K::PadStick:
      e["pad"] = r.pad;
      e["value"] = Point(r.pos);
      break;
  }
  return e;
}

// Gives one line without indentation. The replace handler swaps invalid UTF-8 for a replacement
// character, where the default handler would throw.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Counts object members at every depth; an array adds only what its elements hold. {"a": {"b": 1},
// "c": [{"d": 2}]} gives 2 + 1 + 1 = 4.
size_t Keys(const Json& j) {
  size_t n = j.is_object() ? j.size() : 0;
  if (j.is_structured())
    for (auto& v : j) n += Keys(v);
  return n;
}

// A move right after a move of the same pointer in the same frame leaves
// nothing of the first one: the input system only keeps where it ended.
bool Supersedes(const Json& next, const Json& last) {
  if (last.is_null() || last["frame"] != next["frame"] || last["type"] != next["type"]) return false;
  if (next["type"] == "pointer_move") return true;
  // "finger" is read only once both events are known to be touch_move: reading a missing key of a
  // const Json is undefined behaviour.
  return next["type"] == "touch_move" && last["finger"] == next["finger"];
}

}  // namespace

// Stop runs here for its side effects and its text is dropped. Without it the input hook would
// keep a dangling pointer to this recorder. The world must therefore outlive a recorder that is
// still running.
SessionRecorder::~SessionRecorder() {
  if (world_) Stop();
}

// Starting while a session is running ends that one and discards its text. `data` is taken by
// value so that its contents can be moved into the header.
void SessionRecorder::Start(World& world, const std::string& scene, uint64_t seed, DataSnapshot data,
                            std::vector<std::pair<std::string, std::string>> services) {
  if (world_) Stop();
  world_ = &world;
  frame_ = 0;
  events_.clear();
  width_ = world.screen.width;
  height_ = world.screen.height;
  header_ = Json::object();
  header_["scene"] = scene;
  header_["seed"] = seed;
  header_["screen"] = Json::array({width_, height_});
  header_["language"] = Device::systemLanguageName();
  // A single reading goes into both the header and the game clock, so the session itself runs from
  // the same start time its replay will be given.
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(Device::Now().time_since_epoch()).count();
  header_["startTime"] = now;
  KeepClockToGame(world, now);
  if (!services.empty()) {
    Json s = Json::object();
    for (auto& [name, mode] : services) s[name] = mode;
    header_["services"] = std::move(s);
  }
  // Written even when empty: a present but empty "files" means a fresh data folder, which differs
  // from none given. Empty mods and saves are simply omitted.
  Json f = Json::object();
  for (auto& [name, contents] : data.files) f[name] = std::move(contents);
  header_["files"] = std::move(f);
  for (auto* tree : {&data.mods, &data.saves}) {
    if (tree->empty()) continue;
    Json m = Json::object();
    for (auto& [path, text] : *tree) m[path] = std::move(text);
    header_[tree == &data.mods ? "mods" : "saves"] = std::move(m);
  }
  world.AddSystem(this);
  last_ = nullptr;
  bytes_ = Dump(header_).size();
  // The 2 stands for "frames" and "events", the keys that Stop adds later.
  keys_ = Keys(header_) + 2;
  InputSystem::Install(world).onFeed = [this](const InputSystem::Raw& r) { Add(EventJson(frame_, r)); };
  RecordingSwitch::SetRecording(true);
}

// Holds the newest event back and writes the one before it only when the new one doesn't replace
// it. With two pointer moves and a pointer_up in one frame, the second move overwrites the first,
// then the pointer_up pushes the second move out and is held itself.
void SessionRecorder::Add(Json event) {
  if (!last_.is_null() && !Supersedes(event, last_)) {
    events_.push_back(Dump(last_));
    // The 4 covers the separator Stop puts between events: comma, newline and two spaces.
    bytes_ += events_.back().size() + 4;
    keys_ += last_.size();
  }
  last_ = std::move(event);
}

// Only reports; Add goes on accepting events. The caller has to ask and then call Stop while the
// text still fits the default read limits.
bool SessionRecorder::full() const {
  // A margin for the event still held and the closing lines.
  const ReadLimits limits;
  return bytes_ + 4096 > limits.maxBytes || keys_ + 16 > limits.maxKeys;
}

void SessionRecorder::BeginFrame(World& world) {
  // A window resized (or switched to full screen) mid-session: the replay's
  // screen must follow, or every later point lands elsewhere.
  if (world.screen.width != width_ || world.screen.height != height_) {
    width_ = world.screen.width;
    height_ = world.screen.height;
    Json e;
    e["frame"] = frame_;
    e["type"] = "resize";
    e["size"] = Json::array({width_, height_});
    // Going through Add keeps the order: input held from before the resize is written ahead of it.
    Add(std::move(e));
  }
  // Counted up last, so a resize noticed above bears the index of the frame now beginning, from 0,
  // and input arriving after this call bears the next one.
  ++frame_;
}

// Returns an empty string when nothing is being recorded, so a second call is harmless.
std::string SessionRecorder::Stop() {
  if (!world_) return {};
  if (auto* in = InputSystem::Of(*world_)) in->onFeed = nullptr;
  world_->RemoveSystem(this);
  KeepClockToGame(*world_, -1);
  world_ = nullptr;
  RecordingSwitch::SetRecording(false);
  header_["frames"] = frame_;
  // The last event is still held at this point and would be missing from the recording without
  // this.
  if (!last_.is_null()) events_.push_back(Dump(last_));
  last_ = nullptr;
  // The header on one line, then one event a line, so an error's line number finds its event.
  std::string text = Dump(header_);
  // Reopens the header object so the events can be appended as its last member: {"scene":"Game"}
  // becomes {"scene":"Game", followed by "events": [ on the next line.
  text.pop_back();  // the closing brace
  text += text.size() > 1 ? ",\n" : "\n";
  text += "\"events\": [";
  for (size_t i = 0; i < events_.size(); ++i) text += (i ? ",\n  " : "\n  ") + events_[i];
  text += events_.empty() ? "]}\n" : "\n]}\n";
  events_.clear();
  return text;
}

namespace {

// The files below `folder` that `keep` takes, by their path below it, while
// they stay within `budget` bytes (beyond it: none, logged). A recording is
// read within the bounds of every file: the mods may fill half of it, the
// saves a quarter.
std::vector<std::pair<std::string, std::string>> SnapshotTree(const std::string& folder, const std::string& label,
                                                              size_t budget, bool (*keep)(const std::string&)) {
  std::vector<std::pair<std::string, std::string>> out;
  std::error_code ec;
  // Links in the root are resolved first because the files' resolved paths are compared with it
  // below.
  fs::path root = fs::weakly_canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec)) return out;
  size_t bytes = 0;
  // Links to folders are not followed, and a linked file outside the mods folder is not read: a
  // recording goes into bug reports, and nothing else of the machine belongs there.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // An entry directly in the root has depth 0, so folders at depth 5 are no longer entered. This
    // only bounds the walk; `keep` decides which paths are taken.
    if (it.depth() > 4) it.disable_recursion_pending();
    if (!it->is_regular_file(ec)) continue;
    std::string relative = fs::relative(it->path(), root, ec).generic_string();
    fs::path real = fs::weakly_canonical(it->path(), ec);
    // Compares whole path components: the file lies inside when every component of root matched. A
    // plain text prefix test would take /d/mods2/x for a file in /d/mods.
    auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (ec || end != root.end() || !keep(relative)) continue;
    std::string text, error;
    ReadLimits limits;
    limits.maxBytes = budget;
    if (ReadFileBounded(it->path().string(), text, error, limits) != ReadResult::Ok) {
      Log::Warning("recording: " + label + "/" + relative + " left out: " + error);
      continue;
    }
    // The path counts too, as it is stored as the key beside the text.
    bytes += text.size() + relative.size();
    if (bytes > budget || out.size() >= 4096) {
      Log::Warning("recording: the " + label + " are past " + ByteSize(budget) +
                   " and are left out; a replay will lack them");
      return {};
    }
    out.emplace_back(std::move(relative), std::move(text));
  }
  // Directory iteration has no set order; sorting makes equal folders give equal lists.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

DataSnapshot SnapshotDataFiles(const std::string& folder) {
  DataSnapshot out;
  for (const char* name : kRecordedFiles) {
    Json j;
    std::string error;
    // A missing file is passed over silently and an unreadable one costs only a warning, so the
    // snapshot goes on with the rest.
    switch (ReadJsonFileBounded(folder + "/" + name, j, error)) {
      case ReadResult::Missing: break;
      case ReadResult::Failed: Log::Warning("recording: " + std::string(name) + " left out: " + error); break;
      case ReadResult::Ok: out.files.emplace_back(name, std::move(j)); break;
    }
  }
  out.mods = SnapshotTree(folder + "/mods", "mods", ReadLimits{}.maxBytes / 2, RecordableModPath);
  out.saves = SnapshotTree(folder + "/saves", "saves", ReadLimits{}.maxBytes / 4, RecordableSaveName);
  return out;
}

bool RestartSession(World& world, uint64_t seed) {
  std::string scene = world.sceneName();
  if (auto* in = InputSystem::Of(world)) in->Reset();
  // Resets the clocks and counters to their defaults but carries over the two stepping settings,
  // which are configuration and not progress.
  TimeState fresh;
  fresh.fixedDeltaTime = world.time.fixedDeltaTime;
  fresh.maxStepsPerFrame = world.time.maxStepsPerFrame;
  world.time = fresh;
  // Seeded before the load, so random draws made while the scene loads already follow the seed.
  world.random.Seed(seed);
  // What outlives a scene (sounds still ringing, an advert's card) waits on
  // the old clock, and a fresh launch has none of it.
  for (Object* root : world.RootObjects())
    if (root->keptAcrossLoads()) world.DestroyImmediate(root);
  struct RestartHooks : System {
    void OnSceneUnloaded(World&) override { RecordingSwitch::RunRestartHooks(); }
  } hooks;
  world.AddSystem(&hooks);
  bool ok = world.LoadSceneNow(scene);
  // `hooks` lives on this stack frame, so the world must let go of it before the return.
  world.RemoveSystem(&hooks);
  return ok;
}

// A negative startMs removes the clock set earlier. Otherwise startMs is the time at which
// realtimeSinceStartup reads 0: with 1766550000000 and 2.5 seconds played, the clock shows
// 1766550002500. The clock keeps a pointer to the world, so it must be removed before the world
// goes.
void KeepClockToGame(World& world, int64_t startMs) {
  if (startMs < 0) {
    Device::SetClock({});
    return;
  }
  World* w = &world;
  Device::SetClock([w, startMs] {
    using namespace std::chrono;
    return system_clock::time_point(milliseconds(startMs)) +
           duration_cast<system_clock::duration>(duration<double>(w->time.realtimeSinceStartup));
  });
}

std::string NewRecordingPath() {
  std::string folder = UserData::Folder() + "/recordings";
  std::error_code ec;
  fs::create_directories(folder, ec);
  DateTime t = Device::LocalNow();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "recording-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string path = folder + "/" + stamp + ".json";
  // A second recording within the same second gets "-2", the next "-3". No file is created here,
  // so a name counts as taken only once the caller has written to it.
  for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = folder + "/" + stamp + "-" + std::to_string(n) + ".json";
  return path;
}

// `folder` is set even on failure. A false return can leave the folder half updated, so it
// shouldn't be played from then.
bool PrepareReplayFolder(const std::string& dataDir, const DataSnapshot& data, std::string& folder, std::string& error) {
  const auto& files = data.files;
  folder = dataDir + "/recordings/replay";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder + ": cannot create the folder: " + ec.message();
    return false;
  }
  for (const char* name : kRecordedFiles) {
    std::string path = folder + "/" + name;
    auto it = std::find_if(files.begin(), files.end(), [&](auto& f) { return f.first == name; });
    if (it == files.end()) {
      // A file the recording lacks must not survive from an earlier replay, or this one would
      // start from foreign progress or settings.
      fs::remove(path, ec);
      continue;
    }
    if (!WriteFileAtomically(path, it->second.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error))
      return false;
  }
  // This folder is the replay's own: the mods and saves of an earlier replay go.
  struct Tree {
    const char* name;
    const std::vector<std::pair<std::string, std::string>>& files;
    bool (*ok)(const std::string&);
  };
  for (const Tree& tree : {Tree{"mods", data.mods, RecordableModPath}, Tree{"saves", data.saves, RecordableSaveName}}) {
    fs::remove_all(folder + "/" + tree.name, ec);
    for (auto& [relative, text] : tree.files) {
      if (!tree.ok(relative)) continue;  // the reader refuses these; a caller's slip must not write elsewhere
      fs::path path = fs::path(folder) / tree.name / relative;
      fs::create_directories(path.parent_path(), ec);
      if (!WriteFileAtomically(path.string(), text, error)) return false;
    }
  }
  return true;
}

}  // namespace eng
