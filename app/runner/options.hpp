#pragma once
// Command-line options of the ragbox executable, shared by the headless
// runner and, through LaunchOptions, the desktop front end (platform/sdl).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.hpp"

namespace eng {

// The longest headless run, in frames (about 23 days of play); --seconds
// converts to frames and meets the same bound.
inline constexpr long long kMaxFrames = 100000000;

// The scene, seed and window come from the front end's launch options.
struct AppOptions : platform::LaunchOptions {
  bool headless = false;
  std::optional<int> frames;       // --frames N
  std::optional<float> seconds;    // --seconds S (simulated)
  std::string inputScript;         // --input script.json, or --replay recording.json
  bool replay = false;             // --replay: a recording in the window, which stays open after it
  std::string recordPath;          // --record FILE: record the window session from launch
  bool sceneGiven = false;         // --scene / --seed given: they win over a recording's
  bool seedGiven = false;
  std::string dumpPath;            // --dump state.json
  std::string screenshotPath;      // --screenshot out.png
  std::string dataDir;             // --data-dir DIR (else RAGBOX_DATA_DIR, else XDG)
  // --service NAME=MODE, in order: how the simulated platform services behave
  // (the game reads them through eng::ServiceOptions).
  std::vector<std::pair<std::string, std::string>> services;
  // --item-cap N: how many items the sandbox keeps before the oldest goes
  // (the scene's own cap otherwise); for trying the game with crowds.
  std::optional<int> itemCap;
  // --clock YYYY-MM-DDTHH:MM:SS: the local wall clock at launch, in Unix
  // milliseconds; it then runs with simulated time (wins over a recording's).
  std::optional<int64_t> clockStartMs;
  // --device-model MODEL: the device model the game sees ("iPhone10,3").
  std::string deviceModel;
};

}  // namespace eng
