#include "game/sandbox/tools.hpp"

#include <limits>

#include "engine/camera/camera.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/renderer.hpp"

namespace game {

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

bool CameraRay(eng::Vec2 point, eng::Ray& ray) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(eng::Vec3(point, 0)));
  return true;
}

// Where a collider's picture is drawn in the stack: its own renderer's, or
// the nearest parent's for parts that carry no picture (a foot under its
// leg). Unpainted colliders sort below everything painted.
std::pair<int, int> DrawnOrder(const eng::Collider2D& c) {
  for (const eng::Transform* t = &c.transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<eng::Renderer>()) return {r->sortingLayerID(), r->sortingOrder};
  return {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
}

// The nearest hit (only those with a body when `withBody`). Colliders in one
// depth plane tie on distance; the finger means the one the player sees, so
// the picture drawn on top wins (the front arm over the torso it covers).
eng::RaycastHit2D TopHit(const std::vector<eng::RaycastHit2D>& hits, bool withBody) {
  const eng::RaycastHit2D* best = nullptr;
  for (const eng::RaycastHit2D& h : hits) {
    if (!h.collider || (withBody && !h.collider->attachedRigidbody())) continue;
    if (!best) best = &h;
    else if (h.distance != best->distance) break;
    else if (DrawnOrder(*h.collider) > DrawnOrder(*best->collider)) best = &h;
  }
  return best ? *best : eng::RaycastHit2D{};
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
  return TopHit(eng::Physics2D::GetRayIntersectionAll(ray, kUnlimited, mask), false);
}

eng::RaycastHit2D Tools::CheckCollisionRb(eng::Vec2 point, eng::LayerMask mask) {
  eng::Ray ray;
  if (!CameraRay(point, ray)) return {};
  return TopHit(eng::Physics2D::GetRayIntersectionAll(ray, kUnlimited, mask), true);
}

}  // namespace game
