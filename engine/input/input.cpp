/*
 * Turns a queue of raw pointer, touch, key, wheel and gamepad events into one input snapshot per
 * frame. The feed methods only queue; BeginFrame clears the previous edges, hands queued events to
 * Apply until one has to wait, rebuilds the touch list, lets SimulatedMouse derive mouse button 0
 * from it, and last eases the keyboard axes. That order matters, because each stage reads what the
 * one before it wrote. Queries read the finished snapshot, so their answers hold steady between
 * two BeginFrame calls unless Reset runs. The Input functions forward to the current world's
 * system, and the name tables convert keys and pad buttons to and from text.
 */
#include "engine/input/input.hpp"

#include <array>
#include <cmath>
#include <iterator>
#include <cctype>
#include <string>

namespace eng {

namespace {

struct KeyName {
  KeyCode code;
  const char* name;
};

// Built once; order follows the enum so KeyCodeName can index it.
const std::vector<KeyName>& KeyTable() {
  static const std::vector<KeyName> table = [] {
    // Slots start with a null name and KeyCode::None, so an enumerator added without a matching
    // set call below reads as "None" in KeyCodeName and is skipped by KeyCodeFromName.
    std::vector<KeyName> t(static_cast<size_t>(KeyCode::Count));
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* alpha[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                  "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* keypad[] = {"Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                   "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9"};
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    auto set = [&](KeyCode k, const char* n) { t[static_cast<size_t>(k)] = {k, n}; };
    set(KeyCode::None, "None");
    // The four loops rely on each run being contiguous in the enum. With A = 1, i = 16 gives 17,
    // which is Q; an enumerator inserted inside a run would shift the names after it.
    for (int i = 0; i < 26; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), letters[i]);
    for (int i = 0; i < 10; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), alpha[i]);
    for (int i = 0; i < 10; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i), keypad[i]);
    for (int i = 0; i < 12; ++i) set(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), fkeys[i]);
    set(KeyCode::KeypadPlus, "KeypadPlus");
    set(KeyCode::KeypadMinus, "KeypadMinus");
    set(KeyCode::KeypadMultiply, "KeypadMultiply");
    set(KeyCode::KeypadDivide, "KeypadDivide");
    set(KeyCode::KeypadEnter, "KeypadEnter");
    set(KeyCode::KeypadPeriod, "KeypadPeriod");
    set(KeyCode::Equals, "Equals");
    set(KeyCode::Minus, "Minus");
    set(KeyCode::Plus, "Plus");
    set(KeyCode::Comma, "Comma");
    set(KeyCode::Period, "Period");
    set(KeyCode::Slash, "Slash");
    set(KeyCode::Backslash, "Backslash");
    set(KeyCode::Semicolon, "Semicolon");
    set(KeyCode::Quote, "Quote");
    set(KeyCode::BackQuote, "BackQuote");
    set(KeyCode::LeftBracket, "LeftBracket");
    set(KeyCode::RightBracket, "RightBracket");
    set(KeyCode::UpArrow, "UpArrow");
    set(KeyCode::DownArrow, "DownArrow");
    set(KeyCode::LeftArrow, "LeftArrow");
    set(KeyCode::RightArrow, "RightArrow");
    set(KeyCode::Space, "Space");
    set(KeyCode::Escape, "Escape");
    set(KeyCode::Return, "Return");
    set(KeyCode::Backspace, "Backspace");
    set(KeyCode::Tab, "Tab");
    set(KeyCode::Delete, "Delete");
    set(KeyCode::Insert, "Insert");
    set(KeyCode::Home, "Home");
    set(KeyCode::End, "End");
    set(KeyCode::PageUp, "PageUp");
    set(KeyCode::PageDown, "PageDown");
    set(KeyCode::LeftShift, "LeftShift");
    set(KeyCode::RightShift, "RightShift");
    set(KeyCode::LeftControl, "LeftControl");
    set(KeyCode::RightControl, "RightControl");
    set(KeyCode::LeftAlt, "LeftAlt");
    set(KeyCode::RightAlt, "RightAlt");
    return t;
  }();
  return table;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Comparing lengths first lets the loop index both views with one counter.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Leaves out both ends: None is not a real key, and Count is one past the last index of the key
// arrays. The feed and query methods rely on this check before they index those arrays.
bool ValidKey(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }

}  // namespace

const char* KeyCodeName(KeyCode k) {
  // A negative code becomes a huge size_t, so the single upper-bound test below rejects it as
  // well.
  auto i = static_cast<size_t>(k);
  if (i >= KeyTable().size() || !KeyTable()[i].name) return "None";
  return KeyTable()[i].name;
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Single characters are resolved by arithmetic before the table is searched: 'q' becomes A + 16
  // = Q, and '7' becomes Alpha0 + 7 = Alpha7. The digits mean the Alpha row, so keypad keys need
  // their full name. A character with no case here falls through to the table search.
  if (name.size() == 1) {
    char c = name[0];
    if (std::isalpha(static_cast<unsigned char>(c)))
      return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(static_cast<unsigned char>(c)) - 'A'));
    if (std::isdigit(static_cast<unsigned char>(c))) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    switch (c) {
      case '=': return KeyCode::Equals;
      case '-': return KeyCode::Minus;
      case '+': return KeyCode::Plus;
      case ' ': return KeyCode::Space;
      case ',': return KeyCode::Comma;
      case '.': return KeyCode::Period;
      case '/': return KeyCode::Slash;
      default: break;
    }
  }
  // None is skipped, so the text "None" yields nullopt and a caller never receives it as a key.
  for (auto& k : KeyTable())
    if (k.name && k.code != KeyCode::None && EqualsNoCase(k.name, name)) return k.code;
  return std::nullopt;
}

namespace {
// Indexed by the enum value, so the order must match GamepadButton. The assertion below catches a
// wrong count but not two swapped names.
constexpr const char* kPadButtonNames[] = {"South", "East", "West", "North", "Back", "Start",
                                           "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
static_assert(std::size(kPadButtonNames) == static_cast<size_t>(GamepadButton::Count));
bool ValidPadButton(GamepadButton b) { return b >= GamepadButton::South && b < GamepadButton::Count; }
}  // namespace

const char* GamepadButtonName(GamepadButton b) {
  return ValidPadButton(b) ? kPadButtonNames[static_cast<size_t>(b)] : "None";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (EqualsNoCase(kPadButtonNames[i], name)) return static_cast<GamepadButton>(i);
  return std::nullopt;
}

// Repeated calls are harmless: a second one returns the existing system with its state and queue
// untouched.
InputSystem& InputSystem::Install(World& world) {
  if (auto* s = Of(world)) return *s;
  return *world.EmplaceSystem<InputSystem>();
}

InputSystem* InputSystem::Of(World& world) { return world.GetSystem<InputSystem>(); }

// The code field of Raw carries the button here, the finger id for touches and the key or pad
// button further down. The button is not range-checked at this point, so onFeed sees an odd number
// too, and Apply discards it later.
void InputSystem::PointerDown(Vec2 p, int button) { Push({Kind::PointerDown, button, p}); }
void InputSystem::PointerMove(Vec2 p) { Push({Kind::PointerMove, 0, p}); }
void InputSystem::PointerUp(Vec2 p, int button) { Push({Kind::PointerUp, button, p}); }
void InputSystem::TouchBegin(int id, Vec2 p) { Push({Kind::TouchBegin, id, p}); }
void InputSystem::TouchMove(int id, Vec2 p) { Push({Kind::TouchMove, id, p}); }
void InputSystem::TouchEnd(int id, Vec2 p, bool canceled) { Push({Kind::TouchEnd, id, p, canceled}); }
void InputSystem::Wheel(Vec2 d) { Push({Kind::Wheel, 0, d}); }
void InputSystem::KeyDown(KeyCode k) {
  // An invalid key is dropped before Push, so neither onFeed nor the queue sees it, and Apply can
  // index the key arrays without a check of its own.
  if (ValidKey(k)) Push({Kind::KeyDown, static_cast<int>(k), {}});
}
void InputSystem::KeyUp(KeyCode k) {
  if (ValidKey(k)) Push({Kind::KeyUp, static_cast<int>(k), {}});
}

void InputSystem::GamepadConnected(int pad) { Push({Kind::PadConnect, 0, {}, false, pad}); }
void InputSystem::GamepadDisconnected(int pad) { Push({Kind::PadDisconnect, 0, {}, false, pad}); }
void InputSystem::GamepadButtonDown(int pad, GamepadButton b) {
  // As with keys, this filter is what allows Apply to use the button as an array index directly.
  if (ValidPadButton(b)) Push({Kind::PadButtonDown, static_cast<int>(b), {}, false, pad});
}
void InputSystem::GamepadButtonUp(int pad, GamepadButton b) {
  if (ValidPadButton(b)) Push({Kind::PadButtonUp, static_cast<int>(b), {}, false, pad});
}
void InputSystem::GamepadStick(int pad, Vec2 v) {
  // A NaN or infinite value on either axis drops the whole event, leaving the pad's last stick
  // value in place. Finite values are clamped before queueing, so an x of 1.5 is queued as 1.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  Push({Kind::PadStick, 0, {mathf::Clamp(v.x, -1.0f, 1.0f), mathf::Clamp(v.y, -1.0f, 1.0f)}, false, pad});
}

// Searches by the backend's id, which is not an index into pads_. The pointer goes into the
// vector, so adding or erasing a pad invalidates it; fetch it again after either.
InputSystem::PadState* InputSystem::Pad(int id) {
  for (auto& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

bool InputSystem::GetGamepadButton(GamepadButton b) const {
  if (!ValidPadButton(b)) return false;
  // Pads are combined with "or": a button counts as held while at least one connected pad holds
  // it.
  for (auto& p : pads_)
    if (p.held[static_cast<int>(b)]) return true;
  return false;
}
bool InputSystem::GetGamepadButtonDown(GamepadButton b) const {
  if (!ValidPadButton(b)) return false;
  for (auto& p : pads_)
    if (p.down[static_cast<int>(b)]) return true;
  return false;
}
bool InputSystem::GetGamepadButtonUp(GamepadButton b) const {
  if (!ValidPadButton(b)) return false;
  for (auto& p : pads_)
    if (p.up[static_cast<int>(b)]) return true;
  // Pads unplugged this frame are no longer in pads_, so their final releases are read from here.
  // Only the "up" query needs this, since a pad that is gone holds nothing.
  for (auto& p : gonePads_)
    if (p.up[static_cast<int>(b)]) return true;
  return false;
}
Vec2 InputSystem::gamepadStick() const {
  Vec2 best;
  // The strict comparison means the earlier pad wins a tie, and pads are never summed.
  for (auto& p : pads_)
    if (p.stick.SqrLength() > best.SqrLength()) best = p.stick;
  // The dead zone is applied per axis, after the pad is chosen, and without rescaling: (0.1, 0.9)
  // reads as (0, 0.9), and a value just past 0.2 comes through as it is.
  auto dead = [](float v) { return std::fabs(v) < kStickDeadZone ? 0.0f : v; };
  return {dead(best.x), dead(best.y)};
}

// Works through the ordinary feed methods, so onFeed sees these releases and the state changes
// only in BeginFrame, with proper "up" edges. It looks at the state applied so far, not at events
// still in the queue.
void InputSystem::ReleaseAll() {
  // Passing mouse_ as the position keeps the release from moving the pointer.
  for (int b = 0; b < kMouseButtons; ++b)
    if (button_[b]) PointerUp(mouse_, b);
  // Starts at 1 because slot 0 is None, which the feeds never set.
  for (size_t k = 1; k < key_.size(); ++k)
    if (key_[k]) KeyUp(static_cast<KeyCode>(k));
  // The touches are ended as canceled, so behaviours can tell a focus loss from a finger that
  // really lifted.
  for (auto& t : touchState_)
    if (!t.ended) TouchEnd(t.fingerId, t.position, true);
  for (auto& p : pads_) {
    for (int b = 0; b < kPadButtons; ++b)
      if (p.held[b]) GamepadButtonUp(p.id, static_cast<GamepadButton>(b));
    if (p.stick.SqrLength() > 0) GamepadStick(p.id, {});
  }
}

// Clears the state directly instead of queueing releases, so no "up" edges appear and onFeed is
// not called. The onFeed callback and simulateMouseWithTouches are settings and survive.
void InputSystem::Reset() {
  queue_.clear();
  for (int b = 0; b < kMouseButtons; ++b) button_[b] = buttonDown_[b] = buttonUp_[b] = false;
  std::fill(key_.begin(), key_.end(), false);
  std::fill(keyDown_.begin(), keyDown_.end(), false);
  std::fill(keyUp_.begin(), keyUp_.end(), false);
  touchState_.clear();
  touches_.clear();
  mouse_ = {};
  scroll_ = {};
  primaryTouchHeld_ = false;
  primaryFinger_ = -1;
  pads_.clear();
  gonePads_.clear();
  axisH_ = axisV_ = 0;
}

// Applies one raw event to this frame, or returns false when it would undo an
// edge already taken this frame (a release right after a press): the event and
// everything after it then wait for the next frame, keeping their order.
bool InputSystem::Apply(const Raw& r) {
  // True means the event is finished with, even when it was ignored, and may leave the queue. For
  // example, down, up, down, up of one button fed together takes four frames, one edge in each.
  switch (r.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp: {
      // An unknown button must be consumed: returning false would leave it at the front and block
      // the queue in every later frame.
      if (r.code < 0 || r.code >= kMouseButtons) return true;
      bool down = r.kind == Kind::PointerDown;
      // Tested before the position is taken, so a waiting click does not move the pointer ahead of
      // its own frame.
      if (buttonDown_[r.code] || buttonUp_[r.code]) return false;
      mouse_ = r.pos;
      if (button_[r.code] == down) return true;  // repeated press or stray release
      button_[r.code] = down;
      (down ? buttonDown_ : buttonUp_)[r.code] = true;
      return true;
    }
    case Kind::PointerMove:
      mouse_ = r.pos;
      return true;
    case Kind::Wheel:
      // Adds up, so several wheel events in one frame give their total.
      scroll_ += r.pos;
      return true;
    case Kind::KeyDown:
    case Kind::KeyUp: {
      auto k = static_cast<size_t>(r.code);
      bool down = r.kind == Kind::KeyDown;
      // One edge per key per frame. Any further event for this key waits, even an auto-repeat that
      // would change nothing, and holds back the events queued behind it.
      if (keyDown_[k] || keyUp_[k]) return false;
      if (key_[k] == down) return true;  // auto-repeat
      key_[k] = down;
      (down ? keyDown_ : keyUp_)[k] = true;
      return true;
    }
    case Kind::TouchBegin: {
      for (auto& t : touchState_)
        if (t.fingerId == r.code) {
          if (t.began || t.ended) return false;  // finger reused before its end was seen
          // The finger is already down and settled, so a second begin is dropped and the running
          // touch keeps its position.
          return true;
        }
      TouchState t;
      t.fingerId = r.code;
      // Setting both positions alike gives the new touch no movement to report from wherever the
      // struct's defaults would put it.
      t.position = t.previous = r.pos;
      t.began = true;
      touchState_.push_back(t);
      return true;
    }
    case Kind::TouchMove:
      // Moves for a finger that is unknown or already ended are ignored. Several moves in a frame
      // overwrite each other, and the delta is later taken against the position at the start of
      // the frame.
      for (auto& t : touchState_)
        if (t.fingerId == r.code && !t.ended) t.position = r.pos;
      return true;
    case Kind::TouchEnd:
      for (auto& t : touchState_)
        if (t.fingerId == r.code && !t.ended) {
          // A tap fed in one go shows as Began this frame and Ended in the next, once BeginFrame
          // has cleared the flag.
          if (t.began) return false;  // let the Began phase be seen first
          t.position = r.pos;
          t.ended = true;
          t.canceled = r.canceled;
        }
      return true;
    case Kind::PadConnect:
      // A repeated connect notice keeps the existing entry, so held buttons are not lost.
      if (!Pad(r.pad)) pads_.push_back(PadState{r.pad});
      return true;
    case Kind::PadDisconnect:
      for (size_t i = 0; i < pads_.size(); ++i)
        if (pads_[i].id == r.pad) {
          // Its held buttons still go up this frame, so nothing stays pressed.
          PadState gone = pads_[i];
          // Keeps releases already seen this frame as well as adding those for held buttons. The
          // copy is made before the erase because the original entry disappears with it.
          for (int b = 0; b < kPadButtons; ++b) gone.up[b] = gone.held[b] || gone.up[b];
          gonePads_.push_back(gone);
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      return true;
    case Kind::PadButtonDown:
    case Kind::PadButtonUp: {
      if (!Pad(r.pad)) pads_.push_back(PadState{r.pad});  // events can beat the connect notice
      // Taken only after the possible push_back above, which may reallocate the vector and leave
      // an earlier reference dangling.
      PadState& p = *Pad(r.pad);
      bool down = r.kind == Kind::PadButtonDown;
      // Edges are tracked per pad, so two pads can press the same button in the same frame without
      // one waiting for the other.
      if (p.down[r.code] || p.up[r.code]) return false;
      if (p.held[r.code] == down) return true;
      p.held[r.code] = down;
      (down ? p.down : p.up)[r.code] = true;
      return true;
    }
    case Kind::PadStick:
      if (!Pad(r.pad)) pads_.push_back(PadState{r.pad});
      Pad(r.pad)->stick = r.pos;
      return true;
  }
  return true;
}

namespace {
// Two keys for the same direction count once, and opposite directions cancel: A with LeftArrow
// gives -1, A with D gives 0.
float RawAxis(const std::vector<bool>& key, KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
  auto on = [&](KeyCode k) { return key[static_cast<size_t>(k)]; };
  float v = 0;
  if (on(neg1) || on(neg2)) v -= 1;
  if (on(pos1) || on(pos2)) v += 1;
  return v;
}
// Eases toward the target like a gamepad stick on keys: 3 units per second,
// with an immediate jump to 0 when the player reverses.
float Ease(float current, float target, float dt) {
  const float rate = 3.0f;
  // The jump to 0 and the first step the other way happen in the same call. From 0.6 toward -1
  // with dt = 0.1, current becomes 0 and the result is -0.3.
  if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;
  return mathf::MoveTowards(current, target, rate * dt);
}
}  // namespace

float InputSystem::GetAxisRaw(std::string_view name) const {
  Vec2 stick = gamepadStick();
  // A nonzero value here has already passed the dead zone. Each axis is decided by itself, so a
  // stick pushed only sideways leaves "Vertical" to the keys.
  if (name == "Horizontal" && stick.x != 0) return stick.x;
  if (name == "Vertical" && stick.y != 0) return stick.y;
  if (name == "Horizontal") return RawAxis(key_, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
  if (name == "Vertical") return RawAxis(key_, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
  if (name == "Mouse ScrollWheel") return scroll_.y;
  return 0;
}

float InputSystem::GetAxis(std::string_view name) const {
  Vec2 stick = gamepadStick();
  if (name == "Horizontal" && stick.x != 0) return stick.x;
  if (name == "Vertical" && stick.y != 0) return stick.y;
  if (name == "Horizontal") return axisH_;
  if (name == "Vertical") return axisV_;
  // Only the wheel and unknown names get this far; neither is eased, so the raw query answers for
  // both.
  return GetAxisRaw(name);
}

// Must run once per frame before behaviours read input. A second call in the same frame would wipe
// the edges before they were seen.
void InputSystem::BeginFrame(World& world) {
  // Last frame's edges are over; touches that ended are gone.
  for (int b = 0; b < kMouseButtons; ++b) buttonDown_[b] = buttonUp_[b] = false;
  std::fill(keyDown_.begin(), keyDown_.end(), false);
  std::fill(keyUp_.begin(), keyUp_.end(), false);
  scroll_ = {};
  gonePads_.clear();
  for (auto& p : pads_)
    for (int b = 0; b < kPadButtons; ++b) p.down[b] = p.up[b] = false;
  // An ended touch stays listed for the one frame that reports Ended or Canceled and is removed
  // here, before new events are applied, so its finger id can be used again.
  std::erase_if(touchState_, [](const TouchState& t) { return t.ended; });
  for (auto& t : touchState_) {
    // Becomes the base for this frame's delta, so it has to be stored before the queue moves the
    // touch.
    t.previous = t.position;
    t.began = false;
  }

  while (!queue_.empty()) {
    // The refused event stays at the front and is tried again next frame, when the edges that
    // blocked it are cleared.
    if (!Apply(queue_.front())) break;
    queue_.pop_front();
  }

  touches_.clear();
  for (auto& t : touchState_) {
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    // A new touch reports no delta even if moves followed its begin in the same frame. If it lands
    // at (10, 10) and moves to (14, 10), it is reported at (14, 10) with a zero delta.
    out.deltaPosition = t.began ? Vec2{} : t.position - t.previous;
    if (t.began) out.phase = TouchPhase::Began;
    else if (t.ended) out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (out.deltaPosition.SqrLength() > 0) out.phase = TouchPhase::Moved;
    else out.phase = TouchPhase::Stationary;
    touches_.push_back(out);
  }
  SimulatedMouse();
  float dt = world.time.unscaledDeltaTime;
  // Reads the keys after the queue is applied, so a key pressed this frame already moves the axis:
  // at dt = 0.1 a fresh D gives 0.3.
  axisH_ = Ease(axisH_, RawAxis(key_, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), dt);
  axisV_ = Ease(axisV_, RawAxis(key_, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), dt);
}

// A touch plays mouse button 0 so that pointer code needs no touch path: the
// finger that lands while no other one plays it, until it lifts.
void InputSystem::SimulatedMouse() {
  if (!primaryTouchHeld_) primaryFinger_ = -1;  // kept through the frame its finger lifts
  if (!simulateMouseWithTouches) return;
  const Touch* primary = nullptr;
  // Looks for the finger already driving the button, including one that ended this frame. While it
  // is found, no other finger can take over, not even one that lands in the frame it lifts.
  for (auto& t : touches_)
    if (t.fingerId == primaryFinger_) primary = &t;
  if (!primary && primaryTouchHeld_) {
    // The finger vanished without an end (a reset of the touch list).
    primaryTouchHeld_ = false;
    primaryFinger_ = -1;
    if (button_[0]) {
      button_[0] = false;
      buttonUp_[0] = true;
    }
  }
  // A button already held by a real mouse also keeps touches out. Only the Began phase qualifies,
  // so a finger passed over when it landed stays passed over until it is lifted and put down
  // again.
  if (!primary && !button_[0])
    for (auto& t : touches_)
      if (t.phase == TouchPhase::Began) {
        primary = &t;
        break;
      }
  if (!primary) return;
  // The pointer follows the finger in every frame, including the last, so a release is reported
  // where the finger lifted.
  mouse_ = primary->position;
  bool ending = primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled;
  // Writes the button state directly rather than queueing an event, so the press shows in the same
  // frame as the touch's Began and onFeed records only the touch. Replaying the recorded touch
  // then does not produce a second press.
  if (!primaryTouchHeld_ && !ending) {
    primaryTouchHeld_ = true;
    primaryFinger_ = primary->fingerId;
    button_[0] = true;
    buttonDown_[0] = true;
  } else if (primaryTouchHeld_ && ending) {
    // primaryFinger_ is left set so that primaryTouchId still names the finger in this frame; the
    // next call clears it.
    primaryTouchHeld_ = false;
    button_[0] = false;
    buttonUp_[0] = true;
  }
}

bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < kMouseButtons && button_[b]; }
bool InputSystem::GetMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && buttonDown_[b]; }
bool InputSystem::GetMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && buttonUp_[b]; }
Touch InputSystem::GetTouch(int i) const {
  if (i < 0 || i >= touchCount()) return {};
  return touches_[static_cast<size_t>(i)];
}
bool InputSystem::GetKey(KeyCode k) const { return ValidKey(k) && key_[static_cast<size_t>(k)]; }
bool InputSystem::GetKeyDown(KeyCode k) const { return ValidKey(k) && keyDown_[static_cast<size_t>(k)]; }
bool InputSystem::GetKeyUp(KeyCode k) const { return ValidKey(k) && keyUp_[static_cast<size_t>(k)]; }
// Counts mouse buttons too, and so a touch that plays button 0, but not gamepad buttons.
bool InputSystem::anyKey() const {
  for (bool b : key_)
    if (b) return true;
  for (bool b : button_)
    if (b) return true;
  return false;
}
// Like anyKey it includes mouse buttons, but it is true only in a frame with a fresh press.
bool InputSystem::anyKeyDown() const {
  for (bool b : keyDown_)
    if (b) return true;
  for (bool b : buttonDown_)
    if (b) return true;
  return false;
}

namespace Input {
namespace {
// Looked up again on every call, so the shorthands follow a change of current world. Null covers
// both having no world and having a world without an input system, and each function below then
// returns its neutral value.
const InputSystem* Sys() {
  World* w = World::CurrentOrNull();
  return w ? InputSystem::Of(*w) : nullptr;
}
}  // namespace
bool GetMouseButton(int b) { auto* s = Sys(); return s && s->GetMouseButton(b); }
bool GetMouseButtonDown(int b) { auto* s = Sys(); return s && s->GetMouseButtonDown(b); }
bool GetMouseButtonUp(int b) { auto* s = Sys(); return s && s->GetMouseButtonUp(b); }
Vec3 mousePosition() { auto* s = Sys(); return s ? s->mousePosition() : Vec3{}; }
Vec2 mouseScrollDelta() { auto* s = Sys(); return s ? s->mouseScrollDelta() : Vec2{}; }
int touchCount() { auto* s = Sys(); return s ? s->touchCount() : 0; }
Touch GetTouch(int i) { auto* s = Sys(); return s ? s->GetTouch(i) : Touch{}; }
bool GetKey(KeyCode k) { auto* s = Sys(); return s && s->GetKey(k); }
bool GetKeyDown(KeyCode k) { auto* s = Sys(); return s && s->GetKeyDown(k); }
bool GetKeyUp(KeyCode k) { auto* s = Sys(); return s && s->GetKeyUp(k); }
bool anyKey() { auto* s = Sys(); return s && s->anyKey(); }
bool anyKeyDown() { auto* s = Sys(); return s && s->anyKeyDown(); }
float GetAxis(std::string_view name) { auto* s = Sys(); return s ? s->GetAxis(name) : 0.0f; }
float GetAxisRaw(std::string_view name) { auto* s = Sys(); return s ? s->GetAxisRaw(name) : 0.0f; }
bool GetGamepadButton(GamepadButton b) { auto* s = Sys(); return s && s->GetGamepadButton(b); }
bool GetGamepadButtonDown(GamepadButton b) { auto* s = Sys(); return s && s->GetGamepadButtonDown(b); }
bool GetGamepadButtonUp(GamepadButton b) { auto* s = Sys(); return s && s->GetGamepadButtonUp(b); }
Vec2 gamepadStick() { auto* s = Sys(); return s ? s->gamepadStick() : Vec2{}; }
// Needs only a current world, not an installed input system, and reports the platform flag rather
// than whether a touch has been seen.
bool touchSupported() {
  World* w = World::CurrentOrNull();
  return w && w->isMobilePlatform;
}
}  // namespace Input

}  // namespace eng
