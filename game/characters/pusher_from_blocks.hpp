#pragma once
// Finds a free point outside blocks by stepping right from a wanted point.
#include "engine/core/object.hpp"

namespace game {

class PusherFromBlocks : public eng::Behaviour {
  RB_COMPONENT(PusherFromBlocks, eng::Behaviour)
 public:
  float _minDistance = 5;  // probe radius and push step

  // A point never walks further than this many steps; a world packed with
  // blocks further than that is not worth searching.
  static constexpr int kMaxSteps = 1000;

  static void Describe(eng::TypeInfo& t) { t.field("_minDistance", &PusherFromBlocks::_minDistance); }

  // The first point at or to the right of `point`, in steps of _minDistance, clear of blocks.
  bool TryPush(eng::Vec2 point, eng::Vec2& pushedPoint) const;
  bool CheckInsideBlocks(eng::Vec2 point) const;
};

}  // namespace game
