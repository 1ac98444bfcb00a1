/*
 * Turns SDL's controller events into calls on the input system and owns the controller handles
 * that let those events arrive. Two lists with static lifetime carry the state between calls: the
 * open handles, and the last left-stick position of each pad that has moved its stick. OpenIndex
 * runs both at start and on a device-added event, so it has to drop doubles; a device-removed
 * event closes the handle and forgets the stick. CloseGamepads empties both lists and belongs
 * before SDL shuts down.
 */
#include "platform/sdl/gamepad.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace platform::sdl {

namespace {

std::vector<SDL_GameController*>& Open() {
  static std::vector<SDL_GameController*> pads;
  return pads;
}

// Sticks report y down; the game's y is up.
struct StickState {
  SDL_JoystickID id;
  eng::Vec2 v;
};
std::vector<StickState>& Sticks() {
  static std::vector<StickState> s;
  return s;
}

// Takes SDL's device index, which shifts as devices come and go; the lasting instance id is read
// from the opened handle. A device without a controller mapping is ignored, and a failed open is
// logged and leaves the list as it was.
void OpenIndex(int index, eng::InputSystem& in) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* c = SDL_GameControllerOpen(index);
  if (!c) {
    eng::Log::Warning(std::string("gamepad: cannot open controller: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  auto& open = Open();
  // SDL counts opens of the same device, so closing the second one only gives that count back and
  // the handle already in the list stays usable.
  for (auto* o : open)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
      SDL_GameControllerClose(c);  // the added event of a pad opened at start
      return;
    }
  open.push_back(c);
  const char* name = SDL_GameControllerName(c);
  eng::Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
  in.GamepadConnected(static_cast<int>(id));
}

std::optional<eng::GamepadButton> MapButton(Uint8 b) {
  using B = eng::GamepadButton;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return B::South;
    case SDL_CONTROLLER_BUTTON_B: return B::East;
    case SDL_CONTROLLER_BUTTON_X: return B::West;
    case SDL_CONTROLLER_BUTTON_Y: return B::North;
    case SDL_CONTROLLER_BUTTON_BACK: return B::Back;
    case SDL_CONTROLLER_BUTTON_START: return B::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return B::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return B::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return B::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return B::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return B::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return B::DPadRight;
    default: return std::nullopt;
  }
}

}  // namespace

void OpenGamepads(eng::InputSystem& in) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenIndex(i, in);
}

bool FeedGamepadEvent(const SDL_Event& e, eng::InputSystem& in) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: OpenIndex(e.cdevice.which, in); return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // Here the event carries the instance id, while the added event above carries a device
      // index.
      SDL_JoystickID id = e.cdevice.which;
      auto& open = Open();
      for (size_t i = 0; i < open.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open[i])) == id) {
          SDL_GameControllerClose(open[i]);
          open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      std::erase_if(Sticks(), [id](const StickState& s) { return s.id == id; });
      eng::Log::Info("gamepad disconnected");
      in.GamepadDisconnected(static_cast<int>(id));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto b = MapButton(e.cbutton.button);
      // A button without a mapping still counts as a handled controller event.
      if (!b) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) in.GamepadButtonDown(e.cbutton.which, *b);
      else in.GamepadButtonUp(e.cbutton.which, *b);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
      auto& sticks = Sticks();
      auto it = std::find_if(sticks.begin(), sticks.end(), [&](const StickState& s) { return s.id == e.caxis.which; });
      // SDL reports one axis per event but GamepadStick takes both, so the other axis comes from
      // this entry, which starts at zero.
      if (it == sticks.end()) it = sticks.insert(sticks.end(), StickState{e.caxis.which, {}});
      // The raw range is lopsided: 32767 gives 1, but -32768 gives about -1.00003 and is cut to
      // -1.
      float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->v.x = v;
      else it->v.y = -v;
      in.GamepadStick(e.caxis.which, it->v);
      return true;
    }
    default: return false;
  }
}

void CloseGamepads() {
  for (auto* c : Open()) SDL_GameControllerClose(c);
  Open().clear();
  Sticks().clear();
}

}  // namespace platform::sdl
