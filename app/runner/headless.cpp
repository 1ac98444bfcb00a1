/*
 * Runs a session from parsed options, in one of two ways. RunHeadless loads the script, sets the
 * world up, steps the frames itself and writes the outputs; PrepareWindowedRun fills the options
 * with hooks for the front end to call later, and FinishWindowedRun closes what they left running.
 * Both ways go through LoadScript, which may change the options from a recording, so it has to run
 * before SetupWorld reads the data folder and services. The window's recorder is shared between
 * the session hook and FinishWindowedRun through CurrentWindowSession.
 */
#include "app/runner/headless.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/input_script.hpp"
#include "app/runner/recorder.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/recording.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/tween.hpp"
#include "engine/services/user_data.hpp"
#include "platform/backend.hpp"
#include "platform/null/null_backend.hpp"

#include "engine/physics/physics_system.hpp"

namespace eng {

void SetupWorld(World& world, const AppOptions& options) {
  if (!options.dataDir.empty() && options.dataDir != UserData::Resolve()) {
    UserData::SetOverride(options.dataDir);
    PlayerPrefs::ResetForTests();  // preferences read so far came from the old folder
  }
  for (auto& [name, mode] : options.services) ServiceOptions::Set(name, mode);
  if (options.itemCap) ServiceOptions::Set("item-cap", std::to_string(*options.itemCap));
  if (!options.deviceModel.empty()) Device::SetDeviceModel(options.deviceModel);
  world.screen.width = options.width;
  world.screen.height = options.height;
  // Input first: every later system and behaviour reads this frame's snapshot.
  InputSystem::Install(world);
  TweenSystem::Install(world);
  PhysicsSystem::Install(world);
}

// Cuts "Recording (F9 stops)" to "Recording". The note must end in a bracket and the last
// bracketed part must contain F9; a note such as "Recording failed" comes back unchanged.
std::string NoteForThePointer(std::string note, bool touch) {
  if (!touch || note.empty() || note.back() != ')') return note;
  const size_t open = note.rfind(" (");
  if (open != std::string::npos && note.find("F9", open) != std::string::npos) note.erase(open);
  return note;
}

std::string NoteText(RunnerNote note, const std::string& file) {
  bool ru = Device::systemLanguage() == SystemLanguage::Russian;
  switch (note) {
    case RunnerNote::Recording: return ru ? "Идёт запись (F9 — стоп)" : "Recording (F9 stops)";
    case RunnerNote::ReplayWaits:
      return ru ? "Повтор: ваш ввод ждёт последнего события" : "Replay: your input waits for its last event";
    case RunnerNote::RecordingStarted:
      return ru ? "Запись: сцена начинается заново (F9 — стоп)" : "Recording: the scene starts afresh (F9 stops)";
    case RunnerNote::RecordingSaved: return (ru ? "Запись сохранена: " : "Recording saved: ") + file;
    case RunnerNote::RecordingNotSaved: return ru ? "Запись не сохранена" : "Recording not saved";
    case RunnerNote::RecordingFailed: return ru ? "Запись не удалась" : "Recording failed";
    case RunnerNote::ReplayOver:
      return ru ? "Повтор: последнее событие сыграно; дальше играете вы" : "Replay: last event played; over to you";
  }
  return {};
}

namespace {

// A recording starts where its session started, unless the command line says otherwise.
bool ApplyScriptStart(AppOptions& o, const InputScript& s, bool window) {
  // The options hold a default scene and seed even when none was typed, so the Given flags, not
  // the values, decide whether the recording may set them.
  if (s.scene && !o.sceneGiven) o.scene = *s.scene;
  if (s.seed && !o.seedGiven) o.seed = *s.seed;
  if (s.width && s.height && !o.sizeGiven) {
    o.width = *s.width;
    o.height = *s.height;
    o.sizeGiven = true;
  }
  // Only a headless run takes its length from the recording; a window stays open after the last
  // event, when playerInput hands the controls to the player.
  if (s.frames && !o.frames && !o.seconds && !window) o.frames = *s.frames;
  if (s.language) Device::SetSystemLanguage(*s.language);
  // Matches by name: a service given on the command line keeps its mode, and the recording fills
  // in the others.
  for (auto& service : s.services)  // not a structured binding: clang 14 cannot capture one
    if (std::none_of(o.services.begin(), o.services.end(), [&](auto& given) { return given.first == service.first; }))
      o.services.push_back(service);
  // The replay folder is prepared from the folder this run would have used, and dataDir then
  // points at the new one, so SetupWorld switches the run over to it. An empty file list still
  // counts.
  if (s.hasFiles) {
    std::string folder, error;
    if (!PrepareReplayFolder(o.dataDir.empty() ? UserData::Resolve() : o.dataDir, {s.files, s.mods, s.saves}, folder, error)) {
      Log::Error("replay: " + error);
      return false;
    }
    o.dataDir = folder;
    Log::Info("replay: playing in a copy of the recorded data folder, " + folder);
  }
  return true;
}

bool LoadScript(AppOptions& options, InputScript& script, bool window) {
  if (!options.inputScript.empty()) {
    std::string error;
    if (!InputScript::Load(options.inputScript, script, error)) {
      Log::Error("input script: " + error);
      return false;
    }
    if (!ApplyScriptStart(options, script, window)) return false;
  }
  // --clock beats the recorded start time, and also sets one when there is no script at all.
  if (options.clockStartMs) script.startTime = options.clockStartMs;
  return true;
}

// The window session's recorder and where its recording goes.
struct WindowSession {
  SessionRecorder recorder;
  std::string path;
  void Finish(std::string& note) {
    int frames = recorder.frames();
    std::string text = recorder.Stop(), error;
    // Short enough for the screen: below the data folder, or as given (--record).
    std::string name = path;
    // With the data folder /d, "/d/recordings/a.json" shows as "recordings/a.json". The added
    // slash keeps a neighbour such as /data2 from matching /data.
    if (std::string data = UserData::Folder() + "/"; name.rfind(data, 0) == 0) name = name.substr(data.size());
    if (WriteFileAtomically(path, text, error)) {
      Log::Info("recording saved to " + path + " (" + std::to_string(frames) + " frames)");
      note = NoteText(RunnerNote::RecordingSaved, name);
    } else {
      Log::Error("recording not saved: " + error);
      note = NoteText(RunnerNote::RecordingNotSaved);
    }
  }
};
// Gives FinishWindowedRun, which receives no options, the same session object that the hook from
// PrepareWindowedRun holds. It is null before the first windowed run and again once a run has been
// finished.
std::shared_ptr<WindowSession>& CurrentWindowSession() {
  static std::shared_ptr<WindowSession> s;
  return s;
}

}  // namespace

int RunHeadless(World& world, const AppOptions& given) {
  AppOptions options = given;
  world.MakeCurrent();
  InputScript script;
  if (!LoadScript(options, script, false)) return 2;
  platform::null::Configure(world, options);
  SetupWorld(world, options);
  Device::SetHeadless(true);

  // One frame when neither length is given. FramesForSeconds answers -1 for a length it cannot
  // take; max turns that into no frames.
  int frames = 1;
  if (options.frames) frames = *options.frames;
  else if (options.seconds) frames = static_cast<int>(std::max(0LL, FramesForSeconds(*options.seconds)));

  world.time.fixedDeltaTime = kHeadlessFrameSeconds;
  // Seeded before the scene loads, so objects that draw random numbers as they start draw from
  // this seed's sequence.
  world.random.Seed(options.seed);
  Log::Info("headless: scene \"" + options.scene + "\", " + std::to_string(frames) + " frames, seed " +
            std::to_string(options.seed));
  // The clock is set before the scene loads: its objects may read the date as they start.
  const bool clocked = script.startTime.has_value();
  // Both ways out after this make the matching call with -1, so the clock does not go on following
  // a world that may be gone.
  if (clocked) KeepClockToGame(world, *script.startTime);
  if (!world.LoadSceneNow(options.scene)) {
    if (clocked) KeepClockToGame(world, -1);
    return 2;
  }
  ScriptPlayer player(std::move(script));
  for (int f = 0; f < frames; ++f) {
    // The script is fed before the frame is stepped, so an event due on frame f is part of the
    // input that frame reads. With 3 frames the times fed are about 0, 0.02 and 0.04.
    player.Feed(world, f, f * static_cast<double>(kHeadlessFrameSeconds));
    world.Frame(kHeadlessFrameSeconds);
  }
  if (clocked) KeepClockToGame(world, -1);

  // A failed screenshot does not stop the dump from being written; either failure gives exit code
  // 3.
  int rc = 0;
  if (!options.screenshotPath.empty()) {
    if (!platform::RenderScreenshot(world, options.screenshotPath, world.screen.width, world.screen.height)) {
      Log::Error("screenshot: cannot write " + options.screenshotPath);
      rc = 3;
    }
  }
  if (!options.dumpPath.empty()) {
    std::string error;
    if (!WriteStateDump(world, options.dumpPath, &error)) {
      Log::Error("dump: " + error);
      rc = 3;
    }
  }
  return rc;
}

bool PrepareWindowedRun(AppOptions& options) {
  if (options.frames) options.frameLimit = *options.frames;
  else if (options.seconds) options.frameLimit = static_cast<int>(std::lround(*options.seconds / kHeadlessFrameSeconds));
  options.scriptFrameSeconds = kHeadlessFrameSeconds;
  InputScript script;
  if (!LoadScript(options, script, true)) return false;

  auto session = std::make_shared<WindowSession>();
  CurrentWindowSession() = session;
  // Only a session played by hand records: a scripted one would restart under its script.
  const bool canRecord = options.inputScript.empty();
  RecordingSwitch::SetAvailable(canRecord);
  std::shared_ptr<ScriptPlayer> player;
  // Copied out now, because script is moved into the player below and the hook still needs the
  // time.
  std::optional<int64_t> startTime = script.startTime;
  // Until the first frame binds the clock to the world, it stands at the start.
  if (startTime)
    Device::SetClock([ms = *startTime] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
  if (!options.inputScript.empty()) {
    player = std::make_shared<ScriptPlayer>(std::move(script));
    // The script hook and the session hook hold the same player, which is how the second one knows
    // when the last event was played.
    options.script = [player](World& world, int frame) {
      player->Feed(world, frame, frame * static_cast<double>(kHeadlessFrameSeconds));
    };
  }
  // --record: the data folder as this launch finds it, before the game touches it.
  DataSnapshot launchFiles;
  if (!options.recordPath.empty())
    launchFiles = SnapshotDataFiles(options.dataDir.empty() ? UserData::Resolve() : options.dataDir);
  // Called by the front end with the live world; it returns the note to show and how to run the
  // frame. first and announced live in the closure and change between calls, hence mutable.
  // options is copied before session is assigned, so the copy does not contain this hook.
  options.session = [session, player, launchFiles, canRecord, startTime, first = true, announced = false, o = options](
                        World& w) mutable {
    platform::SessionFrame frame;
    std::string& note = frame.note;
    if (first) {
      first = false;
      if (player) note = NoteText(RunnerNote::ReplayWaits);
      if (startTime) KeepClockToGame(w, *startTime);
      if (!o.recordPath.empty()) {
        session->path = o.recordPath;
        session->recorder.Start(w, w.sceneName(), o.seed, std::move(launchFiles), o.services);
        Log::Info("recording the session from launch to " + o.recordPath);
        note = NoteText(RunnerNote::Recording);
      }
    }
    if (session->recorder.active() && session->recorder.full()) {
      Log::Warning("recording stopped: it reached the size a replay can read");
      session->Finish(note);
    }
    // TakeRequest() comes first in the test so that a request is consumed even when recording is
    // not possible, and does not wait for a later frame.
    if (RecordingSwitch::TakeRequest() && canRecord) {
      if (session->recorder.active()) {
        session->Finish(note);
      } else {
        // A fresh seed, and the scene from its start: a replay in a new
        // process can reach exactly that, and not the middle of a session.
        auto seed = static_cast<uint64_t>(w.random.Range(1, INT32_MAX));
        PlayerPrefs::Save();  // what the game holds now, as a fresh launch would read it
        // Taken before the restart, because the scene's objects may write files as they start and
        // the recording must carry the folder as it was.
        auto files = SnapshotDataFiles(UserData::Folder());
        if (!RestartSession(w, seed)) {
          Log::Error("recording not started: the scene \"" + w.sceneName() + "\" did not load again");
          note = NoteText(RunnerNote::RecordingFailed);
        } else {
          session->path = NewRecordingPath();
          session->recorder.Start(w, w.sceneName(), seed, std::move(files), o.services);
          Log::Info("recording started: scene \"" + w.sceneName() + "\" restarted with seed " + std::to_string(seed) +
                    "; F9 or the pause menu stops it and saves " + session->path);
          note = NoteText(RunnerNote::RecordingStarted);
        }
      }
    }
    if (player && player->Finished() && !announced) {
      announced = true;
      Log::Info("replay: the last recorded event is played");
      note = NoteText(RunnerNote::ReplayOver);
    }
    if (const InputSystem* in = InputSystem::Of(w)) note = NoteForThePointer(std::move(note), in->touchInUse());
    // Both flags are worked out after the steps above, so a recording started or saved in this
    // call already counts. Live input is held back until a replay has played its last event.
    frame.paced = session->recorder.active() || player != nullptr;
    frame.playerInput = !player || player->Finished();
    return frame;
  };
  return true;
}

void FinishWindowedRun() {
  auto& s = CurrentWindowSession();
  // Null when PrepareWindowedRun was not called or gave up on its script. The note goes unused
  // here; the log still tells where the file went.
  if (s && s->recorder.active()) {
    std::string note;
    s->Finish(note);
  }
  s.reset();
  RecordingSwitch::SetAvailable(false);
  Device::SetClock({});  // a replay's clock followed the world, which is about to go
}

}  // namespace eng
