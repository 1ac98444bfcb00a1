#pragma once
// Scripted input for headless runs: a JSON list of timed events, fed into the
// world's InputSystem at the start of the frame they are due.
//
//   [{"t": 0.5, "type": "pointer_down", "world": [1, 2]},
//    {"frame": 40, "type": "pointer_up", "screen": [640, 360]},
//    {"t": 1.0, "type": "key_down", "key": "Q"},
//    {"frame": 50, "type": "wheel", "delta": [0, -1]},
//    {"frame": 60, "type": "touch_begin", "finger": 0, "screen": [100, 100]},
//    {"frame": 70, "type": "click", "path": "Canvas/Button"},
//    {"t": 4.0, "type": "signal", "name": "advert_skip"}]   // see eng::ServiceSignals
//
// "t" is simulated seconds since the run began, "frame" a frame index from 0;
// an event is due at the first frame whose start time is at or past its "t".
// "world" points go through the main camera at the frame they are fed.
// {"frame": 90, "type": "resize", "size": [1024, 768]} gives the screen a new
// size, and touch_end takes "canceled": true for a touch the system took away.
//
// A recording of a window session is the same list inside an object that
// also says how the session began, so a replay starts from the same place:
//
//   {"scene": "Game", "seed": 8071, "screen": [1280, 720], "frames": 412, "language": "English",
//    "startTime": 1766550000000,
//    "services": {"ads": "nofill"}, "files": {"data.json": {...}, "prefs.json": {...}},
//    "events": [{"frame": 3, "type": "pointer_down", "screen": [640, 360]}, ...]}
//
// "files" are the data folder's files the session started with (only the
// names in kRecordedFiles), "mods" the files of its mods/ folder by their
// path below it ("duck/RubberDuck.json": "<text>"; templates and sprites
// only, plain names), "saves" the sandbox saves of its saves/ folder
// ("Sandbox 1.json": "<text>"); the replay plays in a copy of them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/services/device.hpp"

namespace eng {

class World;
class Object;

enum class ScriptEventType {
  PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Wheel, TouchBegin, TouchMove, TouchEnd, Click, Signal, Resize, Clock
};
const char* ScriptEventTypeName(ScriptEventType t);  // "pointer_down", ...

struct ScriptEvent {
  std::optional<double> t;
  std::optional<int> frame;
  ScriptEventType type = ScriptEventType::PointerDown;
  std::optional<Vec2> screen;
  std::optional<Vec2> world;
  int key = 0;       // a KeyCode
  Vec2 delta;        // wheel
  int finger = 0;    // touches
  int button = 0;    // pointer button
  std::string path;  // click target
  std::string name;  // signal name
  bool canceled = false;  // touch_end
  int width = 0, height = 0;  // resize
  double advance = 0;         // clock: seconds the wall clock moves (negative: back)
};

// The data-folder files a recording carries: the progress, the settings and
// the remote configuration's local override, which all steer the game.
inline constexpr const char* kRecordedFiles[] = {"data.json", "prefs.json", "remote_config.json"};
// A path below mods/ a recording may carry: 2 to 5 plain names ("duck/art/duck.svg",
// letters (of any script), digits, " ._-", none "." or ".."), ending in .json or .svg.
bool RecordableModPath(const std::string& path);
// A save's file name a recording may carry: one plain name ending in .json.
bool RecordableSaveName(const std::string& name);

struct InputScript {
  std::vector<ScriptEvent> events;  // in file order; due order is stable within a frame
  // A recording's start (absent in a plain list).
  std::optional<std::string> scene;
  std::optional<uint64_t> seed;
  std::optional<int> width, height;
  std::optional<int> frames;  // how long the session ran
  std::vector<std::pair<std::string, Json>> files;
  bool hasFiles = false;  // "files" was given (even empty: a fresh data folder)
  std::vector<std::pair<std::string, std::string>> services;  // --service NAME=MODE of the session
  std::optional<SystemLanguage> language;  // the system's language the session ran under ("Russian")
  std::optional<int64_t> startTime;  // the wall clock at its start, Unix milliseconds
  // The data folder's mods as the session had them: "<mod>/<path>" to the file's text.
  std::vector<std::pair<std::string, std::string>> mods;
  // Its sandbox saves: "<name>.json" to the file's text.
  std::vector<std::pair<std::string, std::string>> saves;

  // Errors name the event index and field: `event 3: "key": unknown key "Qq"`
  // `badEvent` gets the index of the event at fault (-1 for the header).
  static bool Parse(const Json& j, InputScript& out, std::string& error, int* badEvent = nullptr);
  // The same from text; errors also end with the line the event starts on: " (line 5)".
  static bool ParseText(const std::string& text, InputScript& out, std::string& error);
  // The file name leads the error message.
  static bool Load(const std::string& path, InputScript& out, std::string& error);
};

// Feeds due events frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(InputScript script);
  // Feeds every not yet fed event due at this frame (index from 0, start time in seconds).
  void Feed(World& world, int frame, double time);
  bool Finished() const { return next_ >= order_.size(); }

 private:
  InputScript script_;
  std::vector<size_t> order_;  // events sorted by due time, stable
  size_t next_ = 0;
  std::vector<double> dueTime_;
};

// Clicks on interface elements by object path. Registered handlers are asked
// first (the first that accepts the object wins), then the object's own
// interface button is pressed. Returns false when nothing took it (logged).
using ClickHandler = std::function<bool(Object&)>;
int RegisterClickHandler(ClickHandler handler);  // returns an id for UnregisterClickHandler
void UnregisterClickHandler(int id);
bool DispatchClick(World& world, const std::string& path);
// Presses the Button on `o`; false when it has none (ui_click.cpp).
bool PressButtonAt(Object& o);

}  // namespace eng
