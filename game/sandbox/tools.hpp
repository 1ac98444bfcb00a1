#pragma once
// Class-wide helpers of the sandbox: camera-ray picking and screen to world
// conversion through the main camera, the block grid, and scene loads that
// play the loading curtain first.
#include <array>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"
#include "engine/physics/physics2d.hpp"

namespace eng {
class Transform;
}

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

  // The block grid: cells of 1 x 1 along the anchor block's own axes. Each
  // takes the anchor's transform `center` and the other block's `position`;
  // the cell is the other block's offset in the anchor's frame, rounded to
  // whole numbers with ties going to the even one.
  // The four neighbour cells, in the order the index of SnapToGrid counts.
  static const std::array<eng::Vec2, 4> gridPositions;
  // The whole number nearest to v, a tie going to the even one.
  static int RoundHalfEven(float v);
  // True when the cell is a direct neighbour along the anchor's axes.
  static bool SnapToGridAllowed(const eng::Transform& center, const eng::Transform& position);
  // The world point of that cell (logged with its index, -1 for a cell that
  // is not a direct neighbour).
  static eng::Vec2 SnapToGrid(const eng::Transform& center, const eng::Transform& position);
  // The cell itself.
  static eng::Vec2 GiveSnapPos(const eng::Transform& center, const eng::Transform& position);
  // The child's angle put on a quarter turn from the parent's (degrees).
  static float RoundRotation(float parentDegrees, float childDegrees);
  // The one of 0, 90, 180, 270 nearest `angle`, the first of them on a tie.
  static float ToNormal(float angle);
  // `v` turned counter-clockwise by `degrees`.
  static eng::Vec2 Rotate(eng::Vec2 v, float degrees);

  // Scene loads. Each plays the loading curtain first: with `loadLevelTeg`
  // set, the "end" trigger of the animator on the object with that tag.
  static std::string loadLevelTeg;
  static constexpr const char* LOADLEVELTIGGER = "end";
  static void LoadScene(const std::string& name);
  static void ReloadScene();
  static void LoadNextScene();
  static void PlayLoadAnimation();
};

}  // namespace game
