#pragma once
// Rewards dropped at a point of the world: a floating "+N" that drifts,
// fades and dies, the stars credited at once, and rewards that come too
// close to recent ones swallowed. And the star icons that fly to the counter.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/curve.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/effects/sound.hpp"

namespace game {

class GiveStar : public eng::Behaviour, public IStarGiver {
  RB_COMPONENT(GiveStar, eng::Behaviour)
 public:
  std::shared_ptr<eng::Template> starPrefab;
  std::vector<eng::Vec2> lastPoses;  // oldest first

  // The scene's giver, set when it starts.
  static GiveStar* instance;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  // Forgets one remembered point every 8 physics steps.
  void FixedUpdate() override;

  void Give(int count, float x, float y, float distance);
  void Give(int stars, eng::Vec2 point, float minDistance) override { Give(stars, point.x, point.y, minDistance); }
  // The popup made by the last paid reward (tests, the dump).
  eng::Ref<eng::Object> lastPopup;

 private:
  int forgetCounter_ = 0;
};

class FloatingStar : public eng::Behaviour {
  RB_COMPONENT(FloatingStar, eng::Behaviour)
 public:
  float liveTime = 0.5f;
  float scaleK = 0.01f;
  float soundK = 0.003f;
  float minMagnitude = 0.5f;
  float maxSpeed = 0.05f;
  eng::AnimationCurve scaleCurve = eng::AnimationCurve::Constant(1);
  eng::AnimationCurve alphaCurve = eng::AnimationCurve::Linear(0, 1, 1, 0);
  eng::Ref<eng::Text> text;
  eng::Ref<eng::Image> star;
  eng::Ref<CreateSound> createSound;
  float myTime = 0;
  eng::Vec2 direction;
  eng::Vec3 velocity;
  int num = 1;

  // Directions are drawn inside the unit square, whose longest is √2 and
  // lengths near it almost never come: a larger least length is held to this.
  static constexpr float kMaxMinMagnitude = 1.0f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
  void SetNumber(int n);
  // The volume the pick-up sound plays at for a popup of n stars.
  float SoundVolume(int n) const { return soundK * static_cast<float>(n - 1) + 0.1f; }
};

class StarAnimation : public eng::Behaviour {
  RB_COMPONENT(StarAnimation, eng::Behaviour)
 public:
  float speed = 20;
  eng::Ref<eng::Transform> target;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
