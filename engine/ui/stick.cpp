/*
 * Turns pointer presses and drags, or a value set by code, into a stick direction and moves the
 * knob to match. Pointer positions go through FromScreen into Place, which stores the value;
 * Direction returns it while the stick is held and otherwise reads the input axes.
 */
#include "engine/ui/stick.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

void Joystick::Describe(TypeInfo& t) {
  t.field("handle", &Joystick::handle);
  t.field("handleRange", &Joystick::handleRange);
  t.field("deadZone", &Joystick::deadZone);
  t.field("keyboardFallback", &Joystick::keyboardFallback);
  t.method("SetValue", &Joystick::SetValue);
  t.method("Release", &Joystick::Release);
}

Vec2 Joystick::Direction() const {
  if (held_) return input_;
  if (!keyboardFallback || !isActiveAndEnabled()) return {};
  return {mathf::Clamp(Input::GetAxis("Horizontal"), -1.0f, 1.0f), mathf::Clamp(Input::GetAxis("Vertical"), -1.0f, 1.0f)};
}

void Joystick::Place(Vec2 v) {
  float len = v.Length();
  // A NaN or infinite length would pass into the knob's position, so it counts as centred.
  if (!std::isfinite(len)) v = {}, len = 0;
  // Shortens the vector but keeps its direction: (3, 4) has length 5 and becomes (0.6, 0.8).
  if (len > 1) v = v * (1.0f / len), len = 1;
  input_ = len < deadZone ? Vec2{} : v;
  if (RectTransform* knob = handle.get()) {
    RectTransform* pad = RectTransform::Of(gameObject());
    Vec2 radius = pad ? pad->size() * 0.5f : Vec2{};
    // The knob shows the finger (clamped to the rim), dead zone or not.
    knob->SetAnchoredPosition({v.x * radius.x * handleRange, v.y * radius.y * handleRange});
  }
}

void Joystick::FromScreen(Vec2 screen) {
  RectTransform* pad = RectTransform::Of(gameObject());
  Vec2 local;
  if (!pad || !pad->ScreenToLocal(screen, local)) return;
  Rect r = pad->rect();
  Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // The floor keeps a pad of zero size from dividing by zero.
  Vec2 radius{std::max(r.w * 0.5f, 1e-3f), std::max(r.h * 0.5f, 1e-3f)};
  Place({(local.x - centre.x) / radius.x, (local.y - centre.y) / radius.y});
}

void Joystick::SetValue(Vec2 v) {
  held_ = true;
  finger_ = -2;  // not a pointer: no release of a real finger ends it
  Place(v);
}

void Joystick::Release() {
  held_ = false;
  Place({});
}

void Joystick::OnPointerDown(PointerEventData& e) {
  if (held_ && finger_ != e.pointerId) return;
  held_ = true;
  finger_ = e.pointerId;
  FromScreen(e.position);
}

void Joystick::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Joystick::OnDrag(PointerEventData& e) {
  if (held_ && finger_ == e.pointerId) FromScreen(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
  if (held_ && finger_ == e.pointerId) Release();
}

// Without this a stick disabled mid-press would stay held at its last value.
void Joystick::OnDisable() { Release(); }

RB_TYPE(Joystick)

}  // namespace eng
