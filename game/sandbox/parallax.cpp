/*
 * Shifts a layer by a share of the main camera's movement, measured from an origin fixed in Start.
 */
#include "game/sandbox/parallax.hpp"

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"

namespace game {

RB_TYPE(Parallax)

namespace {
eng::Vec2 Scaled(eng::Vec2 v, eng::Vec2 f) { return {v.x * f.x, v.y * f.y}; }
}  // namespace

void Parallax::Start() {
  eng::Vec2 cam = eng::Camera::main() ? eng::Camera::main()->transform().position().xy() : eng::Vec2{};
  _origin = transform().position().xy() - Scaled(cam, factor);
  // Zero, when no camera exists yet, makes LateUpdate keep the scale factor at 1.
  startSize_ = eng::Camera::main() ? eng::Camera::main()->orthographicSize : 0;
  startScale_ = transform().localScale();
}

// After the camera has moved for the frame (panning, zoom, clamping).
void Parallax::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  float k = scaleWithView && startSize_ > 0 ? cam->orthographicSize / startSize_ : 1.0f;
  // With factor 0.5, a layer at 8 and the camera at 10 give origin 3; at camera 14 the layer
  // stands at 10.
  eng::Vec2 p = _origin * k + Scaled(cam->transform().position().xy(), factor);
  if (scaleWithView) transform().SetLocalScale(startScale_ * k);
  float z = transform().position().z;
  transform().SetPosition(eng::Vec3(p.x, p.y, z));
}

}  // namespace game
