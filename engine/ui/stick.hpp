#pragma once
// An on-screen stick: the finger pressed on its round pad pulls the knob,
// and the offset from the pad's centre, divided by the pad's radius, is the
// value (each axis in [-1, 1], the length never over 1). Inside the dead
// zone the value is 0. The knob is drawn under the finger, held to the rim.
//
// With no finger on it (desktops, a gamepad) the stick reads the keyboard
// axes (A/D, the arrows) and a gamepad's left stick, so a level steered with
// it plays the same everywhere.
//
//   float h = joystick->Horizontal();   // -1 .. 1
#include "engine/core/reflect.hpp"
#include "engine/ui/event_system.hpp"

namespace eng {

class Joystick : public Behaviour, public IPointerDownHandler, public IPointerUpHandler,
                 public IInitializePotentialDragHandler, public IDragHandler {
  RB_COMPONENT(Joystick, Behaviour)
 public:
  Ref<RectTransform> handle;  // the knob; a child of the pad
  float handleRange = 1;      // how far the knob travels, in pad radii
  float deadZone = 0.1f;      // values shorter than this read 0
  bool keyboardFallback = true;

  static void Describe(TypeInfo& t);

  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }
  Vec2 Direction() const;
  // Holds the stick at a value as a finger would (scripts, tests); the
  // knob moves with it. Release lets go.
  void SetValue(Vec2 v);
  void Release();
  bool held() const { return held_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnDisable() override;

 private:
  void FromScreen(Vec2 screen);
  void Place(Vec2 v);
  bool held_ = false;
  int finger_ = 0;  // the pointer holding it, so another finger cannot steal it
  Vec2 input_;
};

}  // namespace eng
