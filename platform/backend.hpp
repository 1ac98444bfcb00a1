#pragma once
// What the executable needs from a front end. The SDL2 desktop front end and
// the software screenshot path live in platform/sdl; headless runs use the
// null backend in platform/null.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {
class World;
}

namespace platform {

// The largest side of a window or a screenshot: past any display there is,
// and an 8192x8192 frame is already 256 MiB of pixels.
inline constexpr int kMaxScreenSide = 8192;

// What a front end needs to start: the first scene, the seed, the window.
// The command line (app/runner/options.hpp) extends it.
struct LaunchOptions {
  std::string scene = "Game";
  uint64_t seed = 1;
  int width = 1280;                // --size WxH
  int height = 720;
  bool sizeGiven = false;
  bool fullscreen = false;         // --fullscreen
  bool windowed = false;           // --windowed
  // A scripted run in the window (the runner's --input without --headless):
  // called at the start of each frame with its index, before the world
  // steps; those frames then last exactly `scriptFrameSeconds` each, so the
  // run matches a headless one.
  std::function<void(eng::World&, int frame)> script;
  float scriptFrameSeconds = 0.02f;
  // After this many frames (0: no limit) the desktop closes and the browser
  // keeps showing the last one.
  int frameLimit = 0;
};

// Opens the window and runs the game until the player quits; returns the exit code.
int RunDesktop(eng::World& world, const LaunchOptions& options);

// Draws the world's current frame with the software renderer into a PNG file;
// without the interface it shows only the world (a saved sandbox's thumbnail).
bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height,
                      bool withInterface = true);

}  // namespace platform
