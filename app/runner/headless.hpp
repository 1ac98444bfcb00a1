#pragma once
// Running the game without a window: load a scene, step fixed frames of
// 0.02 s, play an input script, write a state dump and a screenshot.
#include <functional>
#include <string>
#include <vector>

#include "app/runner/options.hpp"

namespace eng {

class World;

// Installs the engine systems every run needs (input, tweens, physics) and
// applies the options that shape the world (screen size, data folder).
// Idempotent.
void SetupWorld(World& world, const AppOptions& options);

// A window note as the player reads it: played by touch, its last
// parenthesis that names the recording key ("(F9 stops)") is left out.
std::string NoteForThePointer(std::string note, bool touch);

// A recording as input also gives the scene, seed, screen size, frames,
// services and data folder (a copy of the recorded one) unless the options
// name them. Loads options.scene, seeds World::random with options.seed, runs
// options.frames frames (or options.seconds of simulated time, or 1 frame),
// each of exactly 0.02 s, feeding the input script; then writes the dump and
// the screenshot when asked. Returns the process exit code (0 on success;
// 2 for a missing scene or a bad input script; 3 when an output failed).
int RunHeadless(World& world, const AppOptions& options);

// The window's recording and replay notes, in the interface's language.
enum class RunnerNote {
  Recording,
  RecordingStarted,
  RecordingSaved,
  RecordingNotSaved,
  RecordingFailed,
  ReplayWaits,
  ReplayOver
};
std::string NoteText(RunnerNote note, const std::string& file = {});

constexpr float kHeadlessFrameSeconds = 0.02f;
constexpr int kHeadlessFramesPerSecond = 50;

// The frames a run of `seconds` lasts, or -1 past kMaxFrames (or not a
// number of 0 or more): a huge value must neither wrap nor round to nothing.
inline long long FramesForSeconds(double seconds) {
  if (!(seconds >= 0) || seconds * kHeadlessFramesPerSecond >= kMaxFrames + 0.5) return -1;
  return static_cast<long long>(seconds * kHeadlessFramesPerSecond + 0.5);
}

// A windowed run with --input or --frames plays like a headless one: the
// front end feeds the script frame by frame, each frame one headless step,
// and stops after --frames. False (logged) when the script does not load.
// A recording (--replay, or --input with one) also sets the scene, seed,
// screen size, services and data folder it was made with. The front end's
// session hook records on request (F9, the pause menu) or from launch
// (--record). Call before SetupWorld.
bool PrepareWindowedRun(AppOptions& options);
// Saves a recording still running when the window closed.
void FinishWindowedRun();

}  // namespace eng
