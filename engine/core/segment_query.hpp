#pragma once
// A line test against the world's solid colliders, for modules that sit
// below physics (particles). The physics module's system answers it; a
// world without physics has none, and what would ask flies through.
//
//   if (auto* q = world.GetSystem<SegmentQuery>()) q->CastSegment(a, b, mask, hit);
#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"

namespace eng {

class Component;
class Object;

struct SegmentHit {
  Vec2 point;
  Vec2 normal;                  // away from the surface, toward where the segment came from
  float fraction = 0;           // of the way from `from` to `to`
  Object* object = nullptr;     // the collider's object; alive until the end of the frame
  Component* collider = nullptr;
};

class SegmentQuery {
 public:
  virtual ~SegmentQuery() = default;
  // The first solid (not trigger) collider on `mask` the segment enters;
  // colliders the segment starts inside are not seen. False when none.
  virtual bool CastSegment(Vec2 from, Vec2 to, LayerMask mask, SegmentHit& hit) = 0;
};

}  // namespace eng
