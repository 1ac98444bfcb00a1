/*
 * Pays stars at a place in the world and animates the star objects. GiveStar::Give refuses places
 * too close to a recent payment, credits StarStorage, then spawns a popup whose FloatingStar
 * drifts, fades and removes itself. StarAnimation moves its object to a target and destroys it on
 * arrival. All the motion runs in fixed steps.
 */
#include "game/economy/give_star.hpp"

#include <algorithm>
#include <type_traits>

#include "engine/core/world.hpp"
#include "game/economy/star_storage.hpp"
#include "game/effects/formatters.hpp"

namespace game {

GiveStar* GiveStar::instance = nullptr;

void GiveStar::Describe(eng::TypeInfo& t) {
  t.field("starPrefab", &GiveStar::starPrefab);
  t.field("lastPoses", &GiveStar::lastPoses);
}

void GiveStar::Start() { instance = this; }

// The check keeps a giver that is destroyed late from clearing the pointer of one that has since
// replaced it.
void GiveStar::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Forgets the oldest remembered place on every eighth fixed step, so three places are gone after
// at most 24 steps.
void GiveStar::FixedUpdate() {
  if (++forgetCounter_ < 8) return;
  forgetCounter_ = 0;
  if (!lastPoses.empty()) lastPoses.erase(lastPoses.begin());
}

// A place nearer than distance to a remembered one pays nothing and is not remembered: with
// distance 2, a call one unit away is refused. Distance 0 refuses none, as no length is below
// zero. The stars are credited before the popup, so a missing prefab costs only the visual.
void GiveStar::Give(int count, float x, float y, float distance) {
  eng::Vec2 p{x, y};
  for (auto& q : lastPoses)
    if ((q - p).Length() < distance) return;
  lastPoses.push_back(p);
  StarStorage::Instance().AddStar(count);
  if (!starPrefab) return;
  eng::Object* o = eng::Instantiate(*starPrefab, nullptr, p);
  if (!o) return;
  o->transform().SetPosition(eng::Vec3(x, y, 0));
  lastPopup = o;
  if (auto* f = o->GetComponent<FloatingStar>()) f->SetNumber(count);
}

RB_TYPE(GiveStar)

// --- FloatingStar ----------------------------------------------------------------

void FloatingStar::Describe(eng::TypeInfo& t) {
  t.field("liveTime", &FloatingStar::liveTime);
  t.field("scaleK", &FloatingStar::scaleK);
  t.field("soundK", &FloatingStar::soundK);
  t.field("minMagnitude", &FloatingStar::minMagnitude);
  t.field("maxSpeed", &FloatingStar::maxSpeed);
  t.field("scaleCurve", &FloatingStar::scaleCurve);
  t.field("alphaCurve", &FloatingStar::alphaCurve);
  t.field("text", &FloatingStar::text);
  t.field("star", &FloatingStar::star);
  t.field("createSound", &FloatingStar::createSound);
  t.method("SetNumber", &FloatingStar::SetNumber);
}

void FloatingStar::Start() {
  // The cap on the minimum keeps the random search able to end, since components within -1 to 1
  // can't make a vector of any length.
  float least = std::min(minMagnitude, kMaxMinMagnitude);
  auto& rng = world().random;
  while (direction.Length() < least) direction = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
  velocity = {direction.x * maxSpeed, direction.y * maxSpeed, 0};
}

void FloatingStar::FixedUpdate() {
  myTime += world().time.fixedDeltaTime;
  // A lifetime of zero or less gives 2, which removes the star on its first step instead of
  // dividing by zero.
  float t = liveTime > 0 ? myTime / liveTime : 2;
  if (t > 1) {
    eng::Destroy(&gameObject());
    return;
  }
  transform().Translate(velocity);
  float alpha = alphaCurve.Evaluate(t);
  // Bigger payments look bigger: with scaleK 0.01, a count of 11 adds 0.1 to the curve's scale,
  // and a count of 1 adds nothing.
  float s = scaleCurve.Evaluate(t) + scaleK * static_cast<float>(num - 1);
  transform().SetLocalScale({s, s, s});
  if (text) {
    eng::Color c = text->color;
    c.a = alpha;
    text->SetColor(c);
    if (star) star->SetColor(c);
  }
}

void FloatingStar::SetNumber(int n) {
  num = n;
  if (text) text->SetText("+" + NumbersConvertor::Convert(n));
  if (createSound) createSound->CreateAtVolume(SoundVolume(n));
}

RB_TYPE(FloatingStar)

// --- StarAnimation ----------------------------------------------------------------------

void StarAnimation::Describe(eng::TypeInfo& t) {
  t.field("speed", &StarAnimation::speed);
  t.field("target", &StarAnimation::target);
}

void StarAnimation::Start() {
  auto tagged = world().FindWithTag("Star");
  if (!tagged.empty()) target = &tagged.front()->transform();
}

void StarAnimation::FixedUpdate() {
  if (!target) return;
  eng::Vec3 here = transform().position(), there = target->position();
  eng::Vec2 d = there.xy() - here.xy();
  float len = d.Length();
  // The last step lands exactly on the target, which also avoids dividing by a zero length. At
  // speed 2, a distance of 5 becomes 3, then 1, then 0.
  eng::Vec2 next = len <= speed ? there.xy() : here.xy() + d * (speed / len);
  transform().SetPosition(eng::Vec3(next, here.z));
  if ((there.xy() - next).SqrLength() < 1e-10f) eng::Destroy(&gameObject());
}

RB_TYPE(StarAnimation)

}  // namespace game
