#pragma once
// Keeps a level's width in view on a tall screen: a phone held upright would
// otherwise see a narrow strip of the level around the middle. The camera's
// size grows until `halfWidth` world units show either side of its centre,
// and never shrinks below the size the scene gave it.
#include "engine/core/object.hpp"

namespace eng {
class Camera;
}

namespace game {

class LevelViewFit : public eng::Behaviour {
  RB_COMPONENT(LevelViewFit, eng::Behaviour)
 public:
  eng::Ref<eng::Camera> target;
  float halfWidth = 10;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void LateUpdate() override;
  // The orthographic size that shows `halfWidth` at `aspect`, at least `base`.
  static float SizeFor(float base, float halfWidth, float aspect);

 private:
  float base_ = -1;
};

}  // namespace game
