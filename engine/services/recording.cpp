/*
 * Keeps the recorder's three flags and the list of restart hooks in function-local statics, each
 * built on first use. Toggle only raises a request, which TakeRequest reads and clears; the
 * recording flag itself changes through SetRecording and Reset.
 */
#include "engine/services/recording.hpp"

#include "engine/core/log.hpp"

#include <utility>
#include <vector>

namespace eng {

namespace {
struct State {
  bool requested = false;
  bool recording = false;
  bool available = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void RecordingSwitch::Toggle() {
  if (!S().available) {
    Log::Warning("recording is not available in this run");
    return;
  }
  S().requested = true;
}

bool RecordingSwitch::TakeRequest() {
  bool r = S().requested;
  S().requested = false;
  return r;
}

bool RecordingSwitch::recording() { return S().recording; }
void RecordingSwitch::SetRecording(bool on) { S().recording = on; }
bool RecordingSwitch::available() { return S().available; }
void RecordingSwitch::SetAvailable(bool available) { S().available = available; }
// Availability goes back to false too, so Toggle is refused until SetAvailable(true); the hooks
// stay registered.
void RecordingSwitch::Reset() { S() = State{}; }

namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> h;
  return h;
}
}  // namespace

void RecordingSwitch::AddRestartHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }

void RecordingSwitch::RunRestartHooks() {
  for (auto& h : Hooks())
    if (h) h();
}

}  // namespace eng
