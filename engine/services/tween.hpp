#pragma once
// Value tweens: fades, moves along one axis, scale shakes, delayed calls,
// with completion callbacks. Tweens run on the current world's TweenSystem
// (installed on first use), on scaled game time unless SetUpdate(true) asks
// for real time (so a paused screen with time scale 0 can still animate).
//
//   eng::Tween::Fade(getColor, setColor, 0.0f, 0.5f, image).OnComplete([] { ... });
//   eng::Tween::Kill(&label->transform());
//   eng::Tween::ShakeScale(label->transform(), 1.0f, {0.5f, 0.5f, 0.5f});
//
// A tween with a target (a component or object) ends silently, without its
// callback, once the target is destroyed; setters never run on a dead target.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };
float Evaluate(Ease e, float t);  // t in [0, 1]

// A light handle to a running tween; stale handles are ignored safely.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }

  TweenHandle& OnComplete(std::function<void()> fn);
  // true: real time, unaffected by the time scale; false (default): game time.
  TweenHandle& SetUpdate(bool independentUpdate);
  TweenHandle& SetEase(Ease e);
  TweenHandle& SetDelay(float seconds);
  // loops < 0 repeats for ever; yoyo runs every other loop backwards.
  TweenHandle& SetLoops(int loops, bool yoyo = false);
  TweenHandle& SetTarget(const Lifetime* target);

  bool IsActive() const;
  // Stops the tween; with `complete` it first jumps to the end and calls OnComplete.
  void Kill(bool complete = false);

 private:
  uint64_t id_ = 0;
};

class Tween {
 public:
  static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                        float duration, const Lifetime* target = nullptr);
  static TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                        float duration, const Lifetime* target = nullptr);
  static TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                        float duration, const Lifetime* target = nullptr);
  // Changes only the alpha of a colour.
  static TweenHandle Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                          float duration, const Lifetime* target = nullptr);
  // World position along one axis; the other coordinates stay free to change.
  static TweenHandle MoveX(Transform& t, float endX, float duration);
  static TweenHandle MoveY(Transform& t, float endY, float duration);
  static TweenHandle LocalMoveX(Transform& t, float endX, float duration);
  static TweenHandle LocalMoveY(Transform& t, float endY, float duration);
  static TweenHandle Scale(Transform& t, Vec3 endScale, float duration);
  // Shakes the local scale around its value at the start and returns to it:
  // `vibrato` shakes per second, each at most `strength` per axis, fading out.
  // `randomness` (0-180 degrees) varies the direction of successive shakes.
  static TweenHandle ShakeScale(Transform& t, float duration, Vec3 strength = {1, 1, 1}, int vibrato = 10,
                                float randomness = 90);
  // Calls `fn` after `seconds`.
  static TweenHandle Delay(float seconds, std::function<void()> fn, bool ignoreTimeScale = false);

  // Kills every tween of a target; returns how many.
  static int Kill(const Lifetime* target, bool complete = false);
  static bool Kill(TweenHandle h, bool complete = false) {
    bool was = h.IsActive();
    h.Kill(complete);
    return was;
  }
  static int KillAll();
  static int ActiveCount();
  static bool IsTweening(const Lifetime* target);
};

class TweenSystem : public System {
 public:
  static TweenSystem& Install(World& world);
  static TweenSystem* Of(World& world);

  void BeginFrame(World& world) override;
  // Advances every tween; exposed for tests that drive time by hand.
  void Advance(float scaledDelta, float realDelta);

  struct Item;
  Item* Find(uint64_t id);
  uint64_t Add(std::unique_ptr<Item> item);
  int KillTarget(const Lifetime* target, bool complete);
  int KillAll();
  int ActiveCount() const;
  bool HasTarget(const Lifetime* target) const;
  void KillItem(Item& it, bool complete);

  TweenSystem();
  ~TweenSystem() override;

 private:
  std::vector<std::unique_ptr<Item>> items_;
  uint64_t nextId_ = 0;
};

}  // namespace eng
