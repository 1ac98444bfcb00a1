#include "game/heroes/view_fit.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"

namespace game {

void LevelViewFit::Describe(eng::TypeInfo& t) {
  t.field("target", &LevelViewFit::target);
  t.field("halfWidth", &LevelViewFit::halfWidth);
}

float LevelViewFit::SizeFor(float base, float halfWidth, float aspect) {
  if (!(aspect > 0)) return base;
  return std::max(base, halfWidth / aspect);
}

void LevelViewFit::Start() {
  if (target) base_ = target->orthographicSize;
}

// Every frame, so turning the phone or resizing the window follows at once.
void LevelViewFit::LateUpdate() {
  if (!target || base_ < 0) return;
  target->orthographicSize = SizeFor(base_, halfWidth, target->aspect());
}

RB_TYPE(LevelViewFit)

}  // namespace game
