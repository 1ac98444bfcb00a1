/*
 * Tests whether a circle of radius _minDistance around a point touches a collider on the Block
 * layer, and walks the point right in steps of that size until the circle is clear.
 */
#include "game/characters/pusher_from_blocks.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"

namespace game {

RB_TYPE(PusherFromBlocks)

namespace {
constexpr int kMaxHits = 25;
}

bool PusherFromBlocks::CheckInsideBlocks(eng::Vec2 point) const {
  int blockLayer = eng::World::LayerByName("Block");
  auto hits = eng::Physics2D::CircleCastAll(point, _minDistance, {0, 0}, 0);
  int n = 0;
  for (auto& hit : hits) {
    if (n++ >= kMaxHits) break;
    if (hit.collider && hit.collider->gameObject().layer() == blockLayer) return true;
  }
  return false;
}

bool PusherFromBlocks::TryPush(eng::Vec2 point, eng::Vec2& pushedPoint) const {
  pushedPoint = point;
  // A zero or negative step would never leave a block.
  if (!(_minDistance > 0)) return !CheckInsideBlocks(pushedPoint);
  // With a step of 5, x = 2 tries 7, then 12; the check after the loop tells a free point from a
  // spent step limit.
  for (int i = 0; i < kMaxSteps && CheckInsideBlocks(pushedPoint); ++i) pushedPoint.x += _minDistance;
  return !CheckInsideBlocks(pushedPoint);
}

}  // namespace game
