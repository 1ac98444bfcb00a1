#pragma once
// What the executable needs from a front end. The SDL2 desktop front end and
// the software screenshot path live in platform/sdl; headless runs use the
// null backend in platform/null.
#include <cstdint>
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
};

// Opens the window and runs the game until the player quits; returns the exit code.
int RunDesktop(eng::World& world, const LaunchOptions& options);

// Draws the world's current frame with the software renderer into a PNG file.
bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height);

}  // namespace platform
