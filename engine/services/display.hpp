#pragma once
// What the player asked of the window: fullscreen, the frame-rate counter,
// the frame cap and quitting. The game's settings write these; the desktop front end
// reads them every frame and follows (and writes back what F11 changes).
// Headless runs keep them and nothing draws.
namespace eng {

struct DisplaySettings {
  bool fullscreen = false;
  // --fullscreen or --windowed on the command line: the window mode stays as
  // asked for this run, whatever the stored setting says.
  bool fullscreenFromCommandLine = false;
  bool showFps = false;
  int frameCap = 60;  // frames per second; 0 leaves only the display's own sync
  // Set by the game's "Quit": the window closes after this frame.
  bool quitRequested = false;
  // False where there is nothing to quit to (a page in the browser): the
  // game then offers no "Quit" that would do nothing.
  bool canQuit = true;

  static DisplaySettings& Main();
  void Reset() { *this = DisplaySettings{}; }
};

inline DisplaySettings& DisplaySettings::Main() {
  static DisplaySettings s;
  return s;
}

}  // namespace eng
