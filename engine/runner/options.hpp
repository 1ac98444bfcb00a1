#pragma once
// Command-line options of the ragbox executable, shared by the headless
// runner (engine/runner) and the desktop front end (platform/sdl).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AppOptions {
  bool headless = false;
  std::string scene = "Game";
  uint64_t seed = 1;
  std::optional<int> frames;       // --frames N
  std::optional<float> seconds;    // --seconds S (simulated)
  int width = 1280;                // --size WxH
  int height = 720;
  bool sizeGiven = false;
  std::string inputScript;         // --input script.json
  std::string dumpPath;            // --dump state.json
  std::string screenshotPath;      // --screenshot out.png
  std::string dataDir;             // --data-dir DIR (else RAGBOX_DATA_DIR, else XDG)
  bool fullscreen = false;         // --fullscreen
  bool windowed = false;           // --windowed
  // --service NAME=MODE, in order: how the simulated platform services behave
  // (the game reads them through eng::ServiceOptions).
  std::vector<std::pair<std::string, std::string>> services;
};

}  // namespace eng
