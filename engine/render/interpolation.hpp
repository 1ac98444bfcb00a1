#pragma once
// Smooth drawing between physics steps. Each fixed step (after physics) the
// pose of every drawn transform is kept; the window draws bodies between the
// last two steps by World::time.interpolation, so motion looks even when the
// display rate and the step rate differ. A transform moved by code since the
// last step is drawn where it is (spawns and drags never lag).
#include <cstdint>

#include "engine/core/world.hpp"

namespace eng {

class SpriteRenderer;

class RenderInterpolation : public System {
 public:
  void FixedStep(World& w, float dt) override;
  // The pose to draw `sr` at for `alpha` (0 = previous step, 1 = last step); false: draw it as it is.
  bool Pose(const SpriteRenderer& sr, float alpha, Vec2& position, float& rotation) const;
  static RenderInterpolation& Ensure(World& w);

 private:
  uint64_t step_ = 0;
};

}  // namespace eng
