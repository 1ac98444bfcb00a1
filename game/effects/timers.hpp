#pragma once
// Timed self-destruction, countdown events, a two-state switch and a
// smooth colour fade. Bindable methods with an argument carry the argument
// kind in their name when a no-argument form exists ("Play" and "Play(float)").
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace game {

// Destroys its object `time` seconds (game time) after it starts.
class DestroyAfterTime : public eng::Behaviour {
  RB_COMPONENT(DestroyAfterTime, eng::Behaviour)
 public:
  float time = 1;
  bool playOnAwake = true;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Play();
  void Play(float t);
  // Destroys the object now (at the end of this frame).
  void Destroy();

 private:
  eng::Routine Countdown(float seconds);
};

// Raises `endEvent` when a countdown ends; several may run at once.
class Timer : public eng::Behaviour {
  RB_COMPONENT(Timer, eng::Behaviour)
 public:
  float time = 0;
  bool playOnAwake = false;
  eng::VoidEvent endEvent;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Play();
  void Play(float t);

 private:
  eng::Routine Countdown(float seconds);
};

class SwitchEvent : public eng::Behaviour {
  RB_COMPONENT(SwitchEvent, eng::Behaviour)
 public:
  bool state = false;
  eng::VoidEvent trueEvent;
  eng::VoidEvent falseEvent;
  eng::BoolEvent stateEvent;

  static void Describe(eng::TypeInfo& t);
  // Flips `state`: trueEvent when it was false, falseEvent when it was true, then stateEvent(new state).
  void Switch();
};

// Fades a colour toward a target and reports it through colorEvent each frame.
class SmoothColorChange : public eng::Behaviour {
  RB_COMPONENT(SmoothColorChange, eng::Behaviour)
 public:
  eng::Color sColor = eng::Color::White();
  eng::ColorEvent colorEvent;

  eng::Color _colorNow = eng::Color::White();
  eng::Color _color = eng::Color::White();
  float _time = 0;
  float _sTime = 0;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Update() override;
  void Change(eng::Color color, float time);
  void BackToStartColor(float time);
};

}  // namespace game
