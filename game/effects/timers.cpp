/*
 * Runs delayed, switched and fading effects that report through events or remove their object.
 * DestroyAfterTime and Timer share one path: Start calls Play when playOnAwake is set, and Play
 * starts a coroutine that waits and then acts. SwitchEvent acts at once inside the call, while
 * SmoothColorChange only stores a target and a duration, which Update works off frame by frame.
 */
#include "game/effects/timers.hpp"

#include "engine/core/world.hpp"

namespace game {

// --- DestroyAfterTime ---------------------------------------------------------

void DestroyAfterTime::Describe(eng::TypeInfo& t) {
  t.field("time", &DestroyAfterTime::time);
  t.field("playOnAwake", &DestroyAfterTime::playOnAwake);
  // Play is overloaded, so the cast picks which of the two is bound under each name.
  t.method("Play", static_cast<void (DestroyAfterTime::*)()>(&DestroyAfterTime::Play));
  t.method("Play(float)", static_cast<void (DestroyAfterTime::*)(float)>(&DestroyAfterTime::Play));
  t.method("Destroy", &DestroyAfterTime::Destroy);
}

void DestroyAfterTime::Start() {
  if (playOnAwake) Play();
}

void DestroyAfterTime::Play() { StartCoroutine(Countdown(time)); }

// Overwrites the `time` field, so a later Play() without an argument reuses this delay. A
// countdown already running is not cancelled, so the shortest one left decides when the object
// goes.
void DestroyAfterTime::Play(float t) {
  time = t;
  Play();
}

void DestroyAfterTime::Destroy() { world().Destroy(&gameObject()); }

eng::Routine DestroyAfterTime::Countdown(float seconds) {
  co_await eng::WaitSeconds{seconds};
  Destroy();
}

RB_TYPE(DestroyAfterTime)

// --- Timer ------------------------------------------------------------------------

void Timer::Describe(eng::TypeInfo& t) {
  t.field("time", &Timer::time);
  t.field("playOnAwake", &Timer::playOnAwake);
  t.field("endEvent", &Timer::endEvent);
  t.method("Play", static_cast<void (Timer::*)()>(&Timer::Play));
  t.method("Play(float)", static_cast<void (Timer::*)(float)>(&Timer::Play));
}

void Timer::Start() {
  if (playOnAwake) Play();
}

void Timer::Play() { Play(time); }

// Unlike DestroyAfterTime, the argument is not stored: the next Play() still uses the `time`
// field.
void Timer::Play(float t) { StartCoroutine(Countdown(t)); }

eng::Routine Timer::Countdown(float seconds) {
  co_await eng::WaitSeconds{seconds};
  endEvent.Invoke();
}

RB_TYPE(Timer)

// --- SwitchEvent -------------------------------------------------------------------

void SwitchEvent::Describe(eng::TypeInfo& t) {
  t.field("state", &SwitchEvent::state);
  t.field("trueEvent", &SwitchEvent::trueEvent);
  t.field("falseEvent", &SwitchEvent::falseEvent);
  t.field("stateEvent", &SwitchEvent::stateEvent);
  t.method("Switch", &SwitchEvent::Switch);
}

void SwitchEvent::Switch() {
  bool was = state;
  // Flipped before the events, so a listener that reads `state` sees the new value. From false:
  // state becomes true, trueEvent fires, then stateEvent(true).
  state = !state;
  if (!was) trueEvent.Invoke();
  else falseEvent.Invoke();
  stateEvent.Invoke(state);
}

RB_TYPE(SwitchEvent)

// --- SmoothColorChange ---------------------------------------------------------------

void SmoothColorChange::Describe(eng::TypeInfo& t) {
  t.field("sColor", &SmoothColorChange::sColor);
  t.field("colorEvent", &SmoothColorChange::colorEvent);
  t.method("BackToStartColor", &SmoothColorChange::BackToStartColor);
}

void SmoothColorChange::Awake() {
  _colorNow = sColor;
  _color = sColor;
}

void SmoothColorChange::Change(eng::Color color, float time) {
  _color = color;
  _time = _sTime = time;
  // Update reports nothing once the time has run out, so an instant change has to be applied and
  // reported here.
  if (time <= 0) {
    _colorNow = color;
    colorEvent.Invoke(_colorNow);
  }
}

void SmoothColorChange::BackToStartColor(float time) {
  _time = _sTime = time;
  _color = sColor;
}

void SmoothColorChange::Update() {
  auto& tm = world().time;
  _time -= tm.deltaTime;
  // Right after a scene load the shown colour follows the target at once, so
  // objects built with a colour never show a fade from white.
  if (tm.timeSinceLevelLoad < 0.5) {
    _colorNow = _color;
    colorEvent.Invoke(_colorNow);
    return;
  }
  if (_time > 0) {
    // The elapsed share of the fade: with _sTime 2 and _time 1.5 left, t is 0.25. The blend starts
    // from the colour shown now, so the steps build on each other.
    float t = _sTime > 0 ? eng::mathf::Clamp01((_sTime - _time) / _sTime) : 1.0f;
    _colorNow = eng::Color::Lerp(_colorNow, _color, t);
    colorEvent.Invoke(_colorNow);
  }
}

RB_TYPE(SmoothColorChange)

}  // namespace game
