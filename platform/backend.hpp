#pragma once
// What the executable needs from a front end. The SDL2 desktop front end and
// the software screenshot path live in platform/sdl; headless runs use the
// null backend in platform/null.
#include <algorithm>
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

// What the runner's session hook asks of one drawn frame.
struct SessionFrame {
  // Run the world in whole `scriptFrameSeconds` frames kept to the clock, as
  // under a script, so that input lands on the same fixed steps in a replay.
  bool paced = false;
  // False while a replay plays: the player's own input would change it.
  bool playerInput = true;
  std::string note;  // a short note for the screen
};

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
  // Called once per drawn frame, before its events are read: the runner
  // starts and stops recordings there (a start restarts the scene).
  std::function<SessionFrame(eng::World&)> session;
  // After this many frames (0: no limit) the desktop closes and the browser
  // keeps showing the last one.
  int frameLimit = 0;
};

// Paced runs turn clock time into whole fixed frames: how many world frames
// to run in this drawn frame (an unpaced frame runs one, of its own length).
// The first paced frame runs one at once, so the scene never waits a drawn
// frame to start; a stall of more than a quarter second slows the run rather
// than racing after it.
struct FramePacer {
  double behind = -1;  // clock time not yet stepped; below 0: not pacing yet
  int Steps(bool paced, double realSeconds, float frameSeconds) {
    if (!paced || behind < 0) {
      behind = paced ? 0 : -1;
      return 1;
    }
    behind = std::min(behind + std::max(0.0, realSeconds), 0.25);
    int n = static_cast<int>(behind / frameSeconds);
    behind -= n * static_cast<double>(frameSeconds);
    return n;
  }
};

// Opens the window and runs the game until the player quits; returns the exit code.
int RunDesktop(eng::World& world, const LaunchOptions& options);

// Draws the world's current frame with the software renderer into a PNG file;
// without the interface it shows only the world (a saved sandbox's thumbnail).
bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height,
                      bool withInterface = true);

}  // namespace platform
