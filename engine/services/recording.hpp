#pragma once
// The switch of the session recorder. The pause menu and the front end's key
// ask for a recording to start or stop; the front end acts on the request
// between two frames (a recording restarts the scene, which cannot happen in
// the middle of one), and says whether recording is possible at all.
//
//   eng::RecordingSwitch::Toggle();                 // the menu entry, F9
//   bool on = eng::RecordingSwitch::recording();    // the entry's label
#include <functional>

namespace eng {

class RecordingSwitch {
 public:
  // Asks to start or stop; refused (logged) where nothing can record.
  static void Toggle();
  // The front end takes the pending request, if any.
  static bool TakeRequest();
  static bool recording();
  static void SetRecording(bool on);
  // A front end that records sets this; headless runs and replays do not.
  static bool available();
  static void SetAvailable(bool available);
  static void Reset();

  // A recording restarts the session as a fresh launch would find it: the
  // class-wide services that outlive a scene add here how they go back to
  // their state at launch. Run while the old scene is gone and the new one
  // not yet built.
  static void AddRestartHook(std::function<void()> hook);
  static void RunRestartHooks();
};

}  // namespace eng
