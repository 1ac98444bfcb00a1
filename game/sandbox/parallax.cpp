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
}

// After the camera has moved for the frame (panning, zoom, clamping).
void Parallax::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec2 p = _origin + Scaled(cam->transform().position().xy(), factor);
  float z = transform().position().z;
  transform().SetPosition(eng::Vec3(p.x, p.y, z));
}

}  // namespace game
