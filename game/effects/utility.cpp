/*
 * Gives scenes small building blocks that each do their work in one engine callback or in a method
 * registered by name through Describe. The date, scene-age and platform behaviours decide as the
 * object starts or is enabled, and either switch it off or raise an event. The followers instead
 * copy a colour or a position on each physics step. References are tested before use, so an unset
 * one means nothing happens, except in DestroyedEvent, where a missing reference is the trigger.
 */
#include "game/effects/utility.hpp"

#include "engine/core/world.hpp"
#include "engine/services/calendar.hpp"
#include "engine/services/device.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

// --- ActivateObjects ---------------------------------------------------------

void ActivateObjects::Describe(eng::TypeInfo& t) {
  t.field("objs", &ActivateObjects::objs);
  t.field("_active", &ActivateObjects::_active);
  t.method("TurnOn", &ActivateObjects::TurnOn);
  t.method("TurnOff", &ActivateObjects::TurnOff);
  t.method("Switch", &ActivateObjects::Switch);
}

void ActivateObjects::Start() {
  // Takes the flag from the first object's real state, so the first Switch visibly flips it. With
  // an empty list or an unset first entry, the configured value stands.
  if (!objs.empty() && objs[0]) _active = objs[0]->activeInHierarchy();
}

void ActivateObjects::TurnOn() {
  _active = true;
  Apply();
}
void ActivateObjects::TurnOff() {
  _active = false;
  Apply();
}
void ActivateObjects::Switch() {
  // Flips the shared flag, not each object: a group in mixed states ends up all on or all off.
  _active = !_active;
  Apply();
}
void ActivateObjects::Apply() {
  for (auto& o : objs)
    if (o) o->SetActive(_active);
}

RB_TYPE(ActivateObjects)

// --- ActiveWithStart ------------------------------------------------------------

void ActiveWithStart::Awake() { gameObject().SetActive(true); }

RB_TYPE(ActiveWithStart)

// --- CopyImageColor -----------------------------------------------------------------

void CopyImageColor::Describe(eng::TypeInfo& t) { t.field("image", &CopyImageColor::image); }

void CopyImageColor::Start() { _myImage = GetComponent<eng::Image>(); }

void CopyImageColor::FixedUpdate() {
  if (image && _myImage) _myImage->color = image->color;
}

RB_TYPE(CopyImageColor)

// --- DestroyedEvent ---------------------------------------------------------------

void DestroyedEvent::Describe(eng::TypeInfo& t) {
  t.field("component", &DestroyedEvent::component);
  t.field("destroyEvent", &DestroyedEvent::destroyEvent);
}

void DestroyedEvent::FixedUpdate() {
  // A component that was never assigned counts as gone too, so the event then fires on the first
  // physics step.
  if (component && !component->IsDestroyed()) return;
  destroyEvent.Invoke();
  // Removes only this behaviour, not its object; without it the event would fire again on the next
  // step.
  world().Destroy(this);
}

RB_TYPE(DestroyedEvent)

// --- DisableAfterDate ---------------------------------------------------------------

void DisableAfterDate::Describe(eng::TypeInfo& t) {
  t.field("day", &DisableAfterDate::day);
  t.field("month", &DisableAfterDate::month);
  t.field("year", &DisableAfterDate::year);
}

void DisableAfterDate::Start() {
  eng::DateTime now = eng::Calendar::Now();
  // All three parts must pass: with 31, 12, 2024 set, 5 January 2025 passes on day and month but
  // fails on year, so the object is hidden.
  if (!StaysActiveOn(now.day, now.month, now.year)) gameObject().SetActive(false);
}

RB_TYPE(DisableAfterDate)

// --- DisableOnStart -------------------------------------------------------------------

void DisableOnStart::Start() {
  // Starting within the first 0.1 s after the level loads is what counts as belonging to the
  // loaded scene.
  if (world().time.timeSinceLevelLoad <= 0.1) gameObject().SetActive(false);
}

RB_TYPE(DisableOnStart)

// --- EnabledOnlyOnIOS -------------------------------------------------------------------

void EnabledOnlyOnIOS::OnEnable() { gameObject().SetActive(false); }

RB_TYPE(EnabledOnlyOnIOS)

RB_TYPE(IsEditor)

// --- IsMobile ------------------------------------------------------------------------------

void IsMobile::Describe(eng::TypeInfo& t) {
  t.field("trueEvent", &IsMobile::trueEvent);
  t.field("falseEvent", &IsMobile::falseEvent);
}

void IsMobile::Awake() {
  if (eng::Device::isMobile()) trueEvent.Invoke();
  else falseEvent.Invoke();
}

RB_TYPE(IsMobile)

// --- RandomRotation / RandomScale -------------------------------------------------------------

void RandomRotation::Start() { transform().SetRotation(static_cast<float>(world().random.Range(0, 360))); }

RB_TYPE(RandomRotation)

void RandomScale::Describe(eng::TypeInfo& t) {
  t.field("minScale", &RandomScale::minScale);
  t.field("maxScale", &RandomScale::maxScale);
}

void RandomScale::Start() {
  // One draw serves all three axes, which keeps the scale uniform. It replaces the local scale
  // instead of multiplying it.
  float s = world().random.Range(minScale, maxScale);
  transform().SetLocalScale({s, s, s});
}

RB_TYPE(RandomScale)

// --- ScaleTime / SetPosition ------------------------------------------------------------------

void ScaleTime::Describe(eng::TypeInfo& t) { t.method("Scale", &ScaleTime::Scale); }

// The setter is static: this changes time for the whole game, not just this object.
void ScaleTime::Scale(float s) { eng::Time::SetTimeScale(s); }

RB_TYPE(ScaleTime)

void SetPosition::Describe(eng::TypeInfo& t) { t.field("target", &SetPosition::target); }

void SetPosition::FixedUpdate() {
  if (target) transform().SetPosition(target->position());
}

RB_TYPE(SetPosition)

}  // namespace game
