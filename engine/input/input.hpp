#pragma once
// Pointer, touch, wheel and keyboard input, read the way behaviours expect:
// a snapshot per frame with "went down this frame" / "held" / "went up this
// frame" edges.
//
// Backends (SDL, the headless input script, tests) feed raw events into the
// world's InputSystem at any time; the system turns them into the frame's
// snapshot in BeginFrame. A press and a release of the same button (or a
// touch that begins and ends) inside one frame are spread over two frames, so
// a quick tap is always seen as down in one frame and up in the next.
//
//   if (eng::Input::GetMouseButtonDown(0)) Pick(eng::Input::mousePosition());
//   if (eng::Input::GetKeyDown(eng::KeyCode::Q)) Freeze();
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/world.hpp"

namespace eng {

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter, KeypadPeriod,
  Equals, Minus, Plus, Comma, Period, Slash, Backslash, Semicolon, Quote, BackQuote, LeftBracket, RightBracket,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Escape, Return, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};

// "Q", "Alpha1", "Space", "UpArrow", "F5"... (the enumerator's name).
const char* KeyCodeName(KeyCode k);
// Accepts the enumerator name (case-insensitive) and, for convenience, a
// single character ("q", "1", "=", "-", " ").
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A game controller's buttons, named by place rather than by label, so the
// south face button is "fire" on every make of pad.
enum class GamepadButton : int {
  South, East, West, North, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
const char* GamepadButtonName(GamepadButton b);  // "South", "Start", ...
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);  // case-insensitive

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class InputSystem : public System {
 public:
  static constexpr int kMouseButtons = 3;

  // Adds the system to the world unless it already has one; returns it.
  static InputSystem& Install(World& world);
  // The world's input system, or null when none is installed.
  static InputSystem* Of(World& world);

  // When set (the default), the first touch also drives mouse button 0 and
  // the mouse position, so pointer code works on touch screens.
  bool simulateMouseWithTouches = true;

  // Feed: raw events, applied at the next BeginFrame. Positions are screen
  // pixels with the origin at the bottom-left.
  void PointerDown(Vec2 screen, int button = 0);
  void PointerMove(Vec2 screen);
  void PointerUp(Vec2 screen, int button = 0);
  void TouchBegin(int fingerId, Vec2 screen);
  void TouchMove(int fingerId, Vec2 screen);
  void TouchEnd(int fingerId, Vec2 screen, bool canceled = false);
  void Wheel(Vec2 delta);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Game controllers, any number at once, each by the backend's id. A pad
  // that goes away releases its buttons and centres its stick.
  void GamepadConnected(int pad);
  void GamepadDisconnected(int pad);
  void GamepadButtonDown(int pad, GamepadButton b);
  void GamepadButtonUp(int pad, GamepadButton b);
  // The left stick, each axis in [-1, 1], y up.
  void GamepadStick(int pad, Vec2 value);
  // Releases everything (focus loss): held keys and buttons go up next frame.
  void ReleaseAll();
  // Forgets all state and queued events at once (tests, scene resets).
  void Reset();

  void BeginFrame(World&) override;

  // Every raw event as it is fed, before it is queued: a session recorder
  // keeps them so a replay can feed the very same ones.
  enum class Kind {
    PointerDown, PointerMove, PointerUp, TouchBegin, TouchMove, TouchEnd, Wheel, KeyDown, KeyUp,
    PadConnect, PadDisconnect, PadButtonDown, PadButtonUp, PadStick
  };
  struct Raw {
    Kind kind;
    int code = 0;  // button, finger, key or gamepad button
    Vec2 pos;      // screen point, the wheel's delta or a stick's value
    bool canceled = false;
    int pad = 0;   // which game controller
  };
  std::function<void(const Raw&)> onFeed;

  // The current frame's snapshot.
  bool GetMouseButton(int b) const;
  bool GetMouseButtonDown(int b) const;
  bool GetMouseButtonUp(int b) const;
  Vec3 mousePosition() const { return Vec3(mouse_, 0); }
  Vec2 mouseScrollDelta() const { return scroll_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int i) const;  // a default Touch when out of range
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKey(KeyCode k) const;
  bool GetKeyDown(KeyCode k) const;
  bool GetKeyUp(KeyCode k) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  // The finger that drives mouse button 0 (also in the frame it lifts), or
  // -1. Only a finger that lands while no other one drives it takes the
  // part, so a second finger already holding a button never turns into a
  // fresh mouse press.
  int primaryTouchId() const { return primaryFinger_; }

  // Game controllers: every connected pad counts (buttons of any pad, the
  // left stick furthest from centre); with none connected nothing is pressed.
  int gamepadCount() const { return static_cast<int>(pads_.size()); }
  bool GetGamepadButton(GamepadButton b) const;
  bool GetGamepadButtonDown(GamepadButton b) const;
  bool GetGamepadButtonUp(GamepadButton b) const;
  // Inside the dead zone the stick reads 0 on that axis.
  Vec2 gamepadStick() const;
  static constexpr float kStickDeadZone = 0.2f;

  // Keyboard axes: "Horizontal" (A/D, Left/Right arrows) and "Vertical"
  // (S/W, Down/Up arrows) in [-1, 1]; "Mouse ScrollWheel" is the wheel's y.
  // GetAxis eases toward the keys at 3 units per second (and snaps to 0 when
  // the direction flips); GetAxisRaw is -1, 0 or 1. A gamepad's left stick
  // outside its dead zone takes over both, as it is. Unknown names give 0.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;

 private:
  struct TouchState {
    int fingerId = 0;
    Vec2 position;
    Vec2 previous;  // position at the end of the previous frame
    bool began = false;
    bool ended = false;
    bool canceled = false;
  };
  void Push(Raw r) {
    if (onFeed) onFeed(r);
    queue_.push_back(r);
  }
  bool Apply(const Raw& r);  // false when the event must wait for the next frame
  void SimulatedMouse();

  std::deque<Raw> queue_;
  // Raw state after the events applied so far.
  bool button_[kMouseButtons] = {};
  bool buttonDown_[kMouseButtons] = {}, buttonUp_[kMouseButtons] = {};
  std::vector<bool> key_ = std::vector<bool>(static_cast<size_t>(KeyCode::Count), false);
  std::vector<bool> keyDown_ = key_, keyUp_ = key_;
  std::vector<TouchState> touchState_;
  Vec2 mouse_;
  Vec2 scroll_;
  std::vector<Touch> touches_;
  bool primaryTouchHeld_ = false;  // button 0 is being driven by a touch
  int primaryFinger_ = -1;
  static constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
  struct PadState {
    int id = 0;
    bool held[kPadButtons] = {};
    bool down[kPadButtons] = {}, up[kPadButtons] = {};
    Vec2 stick;
  };
  PadState* Pad(int id);
  std::vector<PadState> pads_;
  std::vector<PadState> gonePads_;  // unplugged this frame: their releases still count
  float axisH_ = 0, axisV_ = 0;    // eased keyboard axes
};

// Shorthands for behaviours, all on World::Current()'s InputSystem. Without
// an installed system nothing is ever pressed.
namespace Input {
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vec3 mousePosition();
Vec2 mouseScrollDelta();
int touchCount();
Touch GetTouch(int index);
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool anyKey();
bool anyKeyDown();
float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
bool GetGamepadButton(GamepadButton b);
bool GetGamepadButtonDown(GamepadButton b);
bool GetGamepadButtonUp(GamepadButton b);
Vec2 gamepadStick();
bool touchSupported();  // true on mobile platforms (World::isMobilePlatform)
}  // namespace Input

}  // namespace eng
