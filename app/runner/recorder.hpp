#pragma once
// Recording a window session as an input script a replay plays back exactly.
//
// The recorder sees every raw input event as the front end feeds it and keys
// it to the world frame it goes into, so a replay that feeds the same events
// before the same frames, each frame one 0.02 s step, retraces the session.
// The session must therefore run in such frames while it records (the front
// end keeps them to the clock), and it must start from a state a fresh run
// can reach: a recording begins at launch (--record) or restarts the scene
// with a fresh seed, and carries the data folder's files it began with.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflect.hpp"
#include "engine/core/world.hpp"

namespace eng {

// What a session starts from in the data folder: the files of kRecordedFiles,
// the mods' templates and sprites ("<mod>/<path>" to text) and the sandbox saves.
struct DataSnapshot {
  std::vector<std::pair<std::string, Json>> files;
  std::vector<std::pair<std::string, std::string>> mods;
  std::vector<std::pair<std::string, std::string>> saves;  // "<name>.json" in saves/ to text; no thumbnails
};

class SessionRecorder : public System {
 public:
  SessionRecorder() = default;
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // From the next frame on, which must be the first frame of `scene` loaded
  // with `seed`. `data` is what the data folder held when the session began.
  void Start(World& world, const std::string& scene, uint64_t seed, DataSnapshot data,
             std::vector<std::pair<std::string, std::string>> services);
  // Ends the recording and returns its text (see input_script.hpp).
  std::string Stop();
  bool active() const { return world_ != nullptr; }
  // Close to the bounds every file is read with (size, keys): stop now, or
  // the recording could not be replayed.
  bool full() const;
  int frames() const { return frame_; }

  void BeginFrame(World& world) override;

 private:
  World* world_ = nullptr;
  Json header_;
  void Add(Json event);
  std::vector<std::string> events_;  // one JSON object each
  Json last_;                        // the last event, until the next one comes
  size_t bytes_ = 0, keys_ = 0;      // of the whole recording so far
  int frame_ = 0;
  int width_ = 0, height_ = 0;
};

// The data folder `folder` as it is on disk now. A file that does not read is
// left out, logged; so are the mods when they are past what a recording can
// carry, and any file of theirs a link takes outside the mods folder.
DataSnapshot SnapshotDataFiles(const std::string& folder);

// Restarts the current scene as a fresh run would start it: input and clock
// back to zero, the generator seeded with `seed`, the class-wide services
// that asked for it back to their launch state (RecordingSwitch restart
// hooks). False when the scene did not load again (the current one then stays).
bool RestartSession(World& world, uint64_t seed);

// While a session records or replays, the wall clock behaviours read for
// calendar things (Device::Now) is `startMs` plus the world's clock, which
// moves by whole steps in both, so a replay sees the dates the session saw.
// A negative `startMs` gives the system clock back.
void KeepClockToGame(World& world, int64_t startMs);

// A new timestamped file in the recordings folder of the data folder.
std::string NewRecordingPath();

// The folder a replay plays in: "recordings/replay" inside `dataDir`, filled
// with the recording's files and mods (others of kRecordedFiles, and any mods
// there before, removed), so a replay never touches the player's own
// progress. False (with the reason) when the folder could not be prepared.
bool PrepareReplayFolder(const std::string& dataDir, const DataSnapshot& data, std::string& folder, std::string& error);

}  // namespace eng
