#pragma once
// Class-wide helpers of the sandbox: camera-ray picking and screen to world
// conversion through the main camera.
#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/physics2d.hpp"

namespace game {

class Tools {
 public:
  // The main camera's world point for a screen point (pixels, z = depth);
  // the origin when there is no main camera.
  static eng::Vec3 ScreenToWorldPoint(eng::Vec3 screen);
  // The main camera's screen point of a world point.
  static eng::Vec3 WorldToScreenPoint(eng::Vec3 world);
  // The first collider of `mask` along the camera ray through a world point.
  static eng::RaycastHit2D CheckCollision(eng::Vec2 point, eng::LayerMask mask);
  // As CheckCollision, but the first hit whose collider has a physics body.
  static eng::RaycastHit2D CheckCollisionRb(eng::Vec2 point, eng::LayerMask mask);
};

}  // namespace game
