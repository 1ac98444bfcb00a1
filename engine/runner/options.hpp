#pragma once
// Command-line options of the ragbox executable, shared by the headless
// runner (engine/runner) and the desktop front end (platform/sdl).
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// The largest side of a window or a screenshot: past any display there is,
// and an 8192x8192 frame is already 256 MiB of pixels.
inline constexpr int kMaxScreenSide = 8192;
// The longest headless run, in frames (about 23 days of play); --seconds
// converts to frames and meets the same bound.
inline constexpr long long kMaxFrames = 100000000;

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
};

}  // namespace eng
