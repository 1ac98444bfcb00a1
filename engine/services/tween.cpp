/*
 * Animates values over time with heap-allocated items kept in a world's TweenSystem, which
 * BeginFrame advances by scaled and real time. The factories build an item from closures: capture
 * reads the start value when the tween first runs, apply writes the value for a given progress,
 * and onComplete runs at the end. Handles hold just an id and look the item up in the current
 * world on each call, so options can be chained after the factory returns. Ended items are only
 * marked dead and leave the list at the end of Advance, which lets callbacks create or kill tweens
 * during the pass.
 */
#include "engine/services/tween.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

struct TweenSystem::Item {
  uint64_t id = 0;
  const Lifetime* target = nullptr;
  std::weak_ptr<char> life;
  float duration = 0;
  float delayLeft = 0;
  double elapsed = 0;  // double, so fifty steps of 0.02 s make exactly one second
  bool unscaled = false;
  bool eased = true;  // shakes follow their own curve
  Ease ease = Ease::Linear;
  int loops = 1;      // < 0: for ever
  bool yoyo = false;
  int loopDone = 0;
  bool started = false;
  bool dead = false;
  std::function<void()> capture;        // reads the start value when the tween starts
  std::function<void(float)> apply;     // writes the value at progress k
  std::function<void()> onComplete;

  // An item without a target is never gone. With one, the weak token decides, and the raw pointer
  // serves only for comparison once it has been set.
  bool TargetGone() const { return target && life.expired(); }
  float Progress(float t) const { return eased ? Evaluate(ease, t) : t; }
};

float Evaluate(Ease e, float t) {
  t = mathf::Clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // Overshoots before settling: at t = 0.5 the result is about 1.09, so setters can receive
    // values beyond the end value.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// --- the system ------------------------------------------------------------

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Install(World& world) {
  if (auto* s = Of(world)) return *s;
  return *world.EmplaceSystem<TweenSystem>();
}

TweenSystem* TweenSystem::Of(World& world) { return world.GetSystem<TweenSystem>(); }

void TweenSystem::BeginFrame(World& world) {
  float real = world.time.unscaledDeltaTime;
  // Both scales multiply: a real step of 0.02 s with scales 0.5 and 0.5 gives 0.005 s of game
  // time, while unscaled tweens get the full 0.02 s.
  Advance(real * world.time.timeScale * world.timeClaims().Scale(), real);
}

// Skips dead items still waiting to be erased, so a handle turns stale the moment its tween ends.
TweenSystem::Item* TweenSystem::Find(uint64_t id) {
  for (auto& it : items_)
    if (it->id == id && !it->dead) return it.get();
  return nullptr;
}

uint64_t TweenSystem::Add(std::unique_ptr<Item> item) {
  // Ids start at 1, so the 0 in a default handle matches no item.
  item->id = ++nextId_;
  items_.push_back(std::move(item));
  return nextId_;
}

void TweenSystem::KillItem(Item& it, bool complete) {
  if (it.dead) return;
  // Marked before the callbacks run, so one that kills this same tween returns at the check above
  // and onComplete is not called twice.
  it.dead = true;
  if (!complete || it.TargetGone()) return;
  // A tween killed before its first step has no start value yet, and apply needs one.
  if (!it.started && it.capture) it.capture();
  // An even number of yoyo loops ends where it began: 2 loops jump to progress 0, 3 loops to
  // progress 1. Endless loops jump to 1.
  bool backwards = it.yoyo && it.loops > 0 && (it.loops % 2 == 0);
  if (it.apply) it.apply(it.Progress(backwards ? 0.0f : 1.0f));
  if (it.onComplete) it.onComplete();
}

int TweenSystem::KillTarget(const Lifetime* target, bool complete) {
  int n = 0;
  // Indexes rather than iterators, because completion callbacks may add tweens and make the vector
  // reallocate; the items themselves do not move.
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& it = *items_[i];
    // A null target matches nothing, so tweens without a target are not swept up here.
    if (!it.dead && it.target == target && target) {
      KillItem(it, complete);
      ++n;
    }
  }
  return n;
}

int TweenSystem::KillAll() {
  // Counted before the marking, which would bring the count to 0. No completion callbacks run.
  int n = ActiveCount();
  for (auto& it : items_) it->dead = true;
  return n;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (auto& it : items_)
    if (!it->dead && !it->TargetGone()) ++n;
  return n;
}

bool TweenSystem::HasTarget(const Lifetime* target) const {
  for (auto& it : items_)
    if (!it->dead && target && it->target == target && !it->TargetGone()) return true;
  return false;
}

void TweenSystem::Advance(float scaledDelta, float realDelta) {
  // Tweens created by callbacks during this pass start with the next one.
  size_t n = items_.size();
  for (size_t i = 0; i < n; ++i) {
    Item& it = *items_[i];
    if (it.dead) continue;
    if (it.TargetGone()) {
      it.dead = true;
      continue;
    }
    float dt = it.unscaled ? realDelta : scaledDelta;
    if (it.delayLeft > 0) {
      it.delayLeft -= dt;
      if (it.delayLeft > 0) continue;
      // The part of the step beyond the delay goes to the tween: with 0.03 s left, a step of 0.05
      // s advances it by 0.02 s.
      dt = -it.delayLeft;
      it.delayLeft = 0;
    }
    // Captured after the delay, so the tween starts from the value found then, not the one at
    // creation.
    if (!it.started) {
      it.started = true;
      if (it.capture) it.capture();
    }
    it.elapsed += dt;
    // A zero duration ends in its first step whatever the loop count. Otherwise endless loops
    // would never leave the while below, and the progress would divide by zero.
    bool finished = it.duration <= 0;
    // A microsecond of slack absorbs the rounding of summed frame times.
    while (!finished && it.elapsed >= it.duration - 1e-6) {
      if (it.loops < 0 || it.loopDone + 1 < it.loops) {
        ++it.loopDone;
        // Keeps the remainder so that loops stay in time: duration 1, 3 loops and a step of 2.5
        // leave loopDone at 2 and elapsed at 0.5. The max covers a loop that ended within the
        // slack, just short of its duration.
        it.elapsed = std::max(0.0, it.elapsed - it.duration);
      } else {
        finished = true;
      }
    }
    bool backwards = it.yoyo && (it.loopDone % 2 == 1);
    float t = finished ? 1.0f : mathf::Clamp01(static_cast<float>(it.elapsed / it.duration));
    // Flipped before easing, so the way back retraces the same curve: a quarter into a backward
    // loop applies the ease at 0.75.
    if (backwards) t = 1 - t;
    if (it.apply) it.apply(it.Progress(t));
    if (finished) {
      // Set first, so the handle already reads as inactive inside its own callback.
      it.dead = true;
      if (it.onComplete) it.onComplete();
    }
  }
  std::erase_if(items_, [](const std::unique_ptr<Item>& p) { return p->dead; });
}

// --- handles ---------------------------------------------------------------

namespace {

// Creating a tween installs the system when needed; Lookup only searches, so using a handle never
// installs one.
TweenSystem* CurrentSystem() {
  World* w = World::CurrentOrNull();
  return w ? &TweenSystem::Install(*w) : nullptr;
}

TweenSystem::Item* Lookup(uint64_t id) {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  return s ? s->Find(id) : nullptr;
}

// Without a current world the item is dropped and the empty handle makes later chained calls do
// nothing. A NaN or infinite duration becomes 0.
TweenHandle Start(std::unique_ptr<TweenSystem::Item> item, float duration, const Lifetime* target) {
  TweenSystem* s = CurrentSystem();
  if (!s) return {};
  item->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  if (target) {
    item->target = target;
    item->life = target->LifeToken();
  }
  return TweenHandle(s->Add(std::move(item)));
}

// The two closures share the start value through `from`: capture fills it, apply reads it. With no
// getter it keeps its initial value, 0 for a float.
template <class V, class L>
TweenHandle ValueTween(std::function<V()> getter, std::function<void(V)> setter, V end, float duration,
                       const Lifetime* target, L lerp) {
  auto item = std::make_unique<TweenSystem::Item>();
  auto from = std::make_shared<V>();
  item->capture = [getter, from] {
    if (getter) *from = getter();
  };
  item->apply = [setter, from, end, lerp](float k) {
    if (setter) setter(lerp(*from, end, k));
  };
  return Start(std::move(item), duration, target);
}

Vec3 LerpVec3(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }
float LerpFloat(float a, float b, float k) { return a + (b - a) * k; }
Color LerpColor(Color a, Color b, float k) { return Color::Lerp(a, b, k); }

// Each step reads the position again and changes one coordinate, leaving the others as they are.
// The raw pointer relies on t also being the target, since closures are not called once the target
// is gone. Any axis other than 0 means y.
TweenHandle AxisMove(Transform& t, float end, float duration, int axis, bool local) {
  Transform* tr = &t;
  auto get = [tr, axis, local] {
    Vec3 p = local ? tr->localPosition() : tr->position();
    return axis == 0 ? p.x : p.y;
  };
  auto set = [tr, axis, local](float v) {
    Vec3 p = local ? tr->localPosition() : tr->position();
    (axis == 0 ? p.x : p.y) = v;
    if (local) tr->SetLocalPosition(p);
    else tr->SetPosition(p);
  };
  return ValueTween<float>(get, set, end, duration, &t, LerpFloat);
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (auto* it = Lookup(id_)) it->onComplete = std::move(fn);
  return *this;
}
TweenHandle& TweenHandle::SetUpdate(bool independentUpdate) {
  if (auto* it = Lookup(id_)) it->unscaled = independentUpdate;
  return *this;
}
TweenHandle& TweenHandle::SetEase(Ease e) {
  if (auto* it = Lookup(id_)) it->ease = e;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  // On a tween already under way this holds it at its current progress until the time has passed.
  if (auto* it = Lookup(id_)) it->delayLeft = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, bool yoyo) {
  if (auto* it = Lookup(id_)) {
    // Zero loops count as one pass.
    it->loops = loops == 0 ? 1 : loops;
    it->yoyo = yoyo;
  }
  return *this;
}
TweenHandle& TweenHandle::SetTarget(const Lifetime* target) {
  if (auto* it = Lookup(id_)) {
    it->target = target;
    // A null target detaches the tween, which then no longer ends with an object.
    it->life = target ? target->LifeToken() : std::weak_ptr<char>();
  }
  return *this;
}
bool TweenHandle::IsActive() const {
  auto* it = Lookup(id_);
  return it && !it->TargetGone();
}
void TweenHandle::Kill(bool complete) {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  if (!s) return;
  if (auto* it = s->Find(id_)) s->KillItem(*it, complete);
}

// --- factories -------------------------------------------------------------

TweenHandle Tween::To(std::function<float()> g, std::function<void(float)> s, float end, float d, const Lifetime* t) {
  return ValueTween<float>(std::move(g), std::move(s), end, d, t, LerpFloat);
}
TweenHandle Tween::To(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, float d, const Lifetime* t) {
  return ValueTween<Vec3>(std::move(g), std::move(s), end, d, t, LerpVec3);
}
TweenHandle Tween::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float d, const Lifetime* t) {
  return ValueTween<Color>(std::move(g), std::move(s), end, d, t, LerpColor);
}

TweenHandle Tween::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                        float duration, const Lifetime* target) {
  auto item = std::make_unique<TweenSystem::Item>();
  auto from = std::make_shared<float>(1.0f);
  item->capture = [getter, from] {
    if (getter) *from = getter().a;
  };
  // Reads the colour again on every step so a colour change made meanwhile
  // by someone else keeps its red, green and blue.
  item->apply = [getter, setter, from, endAlpha](float k) {
    if (!setter) return;
    Color c = getter ? getter() : Color{};
    c.a = *from + (endAlpha - *from) * k;
    setter(c);
  };
  return Start(std::move(item), duration, target);
}

TweenHandle Tween::MoveX(Transform& t, float endX, float d) { return AxisMove(t, endX, d, 0, false); }
TweenHandle Tween::MoveY(Transform& t, float endY, float d) { return AxisMove(t, endY, d, 1, false); }
TweenHandle Tween::LocalMoveX(Transform& t, float endX, float d) { return AxisMove(t, endX, d, 0, true); }
TweenHandle Tween::LocalMoveY(Transform& t, float endY, float d) { return AxisMove(t, endY, d, 1, true); }

TweenHandle Tween::Scale(Transform& t, Vec3 endScale, float duration) {
  Transform* tr = &t;
  return ValueTween<Vec3>([tr] { return tr->localScale(); }, [tr](Vec3 v) { tr->SetLocalScale(v); }, endScale,
                          duration, &t, LerpVec3);
}

TweenHandle Tween::ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness) {
  Transform* tr = &t;
  auto item = std::make_unique<TweenSystem::Item>();
  // Progress then returns t unchanged, so SetEase has no effect on a shake.
  item->eased = false;
  struct Shake {
    Vec3 base;
    std::vector<Vec3> points;  // offsets from base; first and last are zero
  };
  auto sh = std::make_shared<Shake>();
  // Vibrato 10 over 0.5 s gives 5 segments. At least 2 are needed, as a single one would have just
  // the two zero end points and no movement.
  int segments = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * std::max(0.0f, duration))));
  float wobble = mathf::Clamp(randomness, 0, 180) / 180.0f;
  item->capture = [tr, sh, segments, strength, wobble] {
    sh->base = tr->localScale();
    sh->points.assign(static_cast<size_t>(segments) + 1, Vec3{});
    Random& rnd = World::Current().random;
    float sign = 1;
    for (int i = 1; i < segments; ++i) {
      // Fades with each point: 5 segments give 0.8, 0.6, 0.4 and 0.2.
      float decay = 1.0f - static_cast<float>(i) / static_cast<float>(segments);
      // Alternate the direction, with the randomness deciding how far each shake strays.
      if (rnd.Value() < wobble * 0.5f) sign = -sign;
      // Randomness 90 makes wobble 0.5: a draw below 0.25 flips the sign once more, putting this
      // shake on the same side as the last, and a draw of 1 here would cut its size to 0.75.
      float k = decay * (1.0f - wobble * rnd.Value() * 0.5f) * sign;
      sh->points[static_cast<size_t>(i)] = {strength.x * k, strength.y * k, strength.z * k};
      sign = -sign;
    }
  };
  item->apply = [tr, sh](float t01) {
    if (sh->points.size() < 2) return;
    float u = t01 * static_cast<float>(sh->points.size() - 1);
    // At progress 1 with 5 segments u is 5; the limit keeps seg at 4, so seg + 1 stays in range
    // and f = 1 lands on the final zero offset.
    size_t seg = std::min(static_cast<size_t>(u), sh->points.size() - 2);
    float f = u - static_cast<float>(seg);
    Vec3 off = Vec3::Lerp(sh->points[seg], sh->points[seg + 1], f);
    tr->SetLocalScale(sh->base + off);
  };
  return Start(std::move(item), duration, &t);
}

TweenHandle Tween::Delay(float seconds, std::function<void()> fn, bool ignoreTimeScale) {
  auto item = std::make_unique<TweenSystem::Item>();
  item->onComplete = std::move(fn);
  item->unscaled = ignoreTimeScale;
  // The wait is the item's duration, with nothing to capture or apply, so even 0 seconds calls
  // `fn` in a later Advance and not at once.
  return Start(std::move(item), seconds, nullptr);
}

// Returns 0 when no world is current or its system was never installed.
int Tween::Kill(const Lifetime* target, bool complete) {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  return s ? s->KillTarget(target, complete) : 0;
}

int Tween::KillAll() {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  return s ? s->KillAll() : 0;
}

int Tween::ActiveCount() {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  return s ? s->ActiveCount() : 0;
}

bool Tween::IsTweening(const Lifetime* target) {
  World* w = World::CurrentOrNull();
  TweenSystem* s = w ? TweenSystem::Of(*w) : nullptr;
  return s && s->HasTarget(target);
}

}  // namespace eng
