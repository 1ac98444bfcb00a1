#include "game/sandbox/tools.hpp"

#include <limits>

#include "engine/camera/camera.hpp"
#include "engine/physics/collider2d.hpp"

namespace game {

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

bool CameraRay(eng::Vec2 point, eng::Ray& ray) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(eng::Vec3(point, 0)));
  return true;
}
}  // namespace

eng::Vec3 Tools::ScreenToWorldPoint(eng::Vec3 screen) {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->ScreenToWorldPoint(screen) : eng::Vec3{};
}

eng::Vec3 Tools::WorldToScreenPoint(eng::Vec3 world) {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->WorldToScreenPoint(world) : eng::Vec3{};
}

eng::RaycastHit2D Tools::CheckCollision(eng::Vec2 point, eng::LayerMask mask) {
  eng::Ray ray;
  if (!CameraRay(point, ray)) return {};
  return eng::Physics2D::GetRayIntersection(ray, kUnlimited, mask);
}

eng::RaycastHit2D Tools::CheckCollisionRb(eng::Vec2 point, eng::LayerMask mask) {
  eng::Ray ray;
  if (!CameraRay(point, ray)) return {};
  for (const eng::RaycastHit2D& hit : eng::Physics2D::GetRayIntersectionAll(ray, kUnlimited, mask))
    if (hit.collider && hit.collider->attachedRigidbody()) return hit;
  return {};
}

}  // namespace game
