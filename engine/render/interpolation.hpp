#pragma once
// Smooth drawing between physics steps. Each fixed step (after physics) the
// pose of every drawn transform is kept; the window draws bodies between the
// last two steps by World::time.interpolation, so motion looks even when the
// display rate and the step rate differ. A transform moved by code since the
// last step is drawn where it is (spawns and drags never lag).
#include <cstdint>
#include <unordered_map>

#include "engine/core/world.hpp"

namespace eng {

class RenderInterpolation : public System {
 public:
  void FixedStep(World& w, float dt) override;
  void OnSceneUnloaded(World&) override { poses_.clear(); }
  // The pose to draw for `t` at `alpha` (0 = previous step, 1 = last step); false: draw it as it is.
  bool Pose(const Transform& t, float alpha, Vec2& position, float& rotation) const;
  static RenderInterpolation& Ensure(World& w);

 private:
  struct Entry {
    Ref<Transform> t;
    Vec2 prev, cur;
    float prevRot = 0, curRot = 0;
    uint64_t stamp = 0;
    uint64_t step = 0;
  };
  std::unordered_map<const Transform*, Entry> poses_;
  uint64_t step_ = 0;
};

}  // namespace eng
