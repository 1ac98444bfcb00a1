/*
 * Finds the cameras in the current world and converts points between world, camera, viewport and
 * screen space. Viewport coordinates run from 0 to 1 across the camera's own rectangle and are the
 * middle step: screen conversions go through them, and they in turn use the camera's position and
 * z rotation. In a point handed to these conversions, z is the depth from the camera for viewport
 * and screen points.
 */
#include "engine/camera/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"

namespace eng {

RB_TYPE(Camera)

void Camera::Describe(TypeInfo& t) {
  t.field("orthographic", &Camera::orthographic);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.field("depth", &Camera::depth);
  t.field("nearClipPlane", &Camera::nearClipPlane);
  t.field("farClipPlane", &Camera::farClipPlane);
  t.field("cullingMask", &Camera::cullingMask);
}

// Returns the first enabled camera on an active object tagged "MainCamera", in the world's object
// order, or null without a world or a match.
Camera* Camera::main() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (Object* o : w->Objects()) {
    if (o->tag != "MainCamera" || !o->activeInHierarchy()) continue;
    for (auto* c : o->GetComponents<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  World* w = World::CurrentOrNull();
  if (!w) return out;
  for (auto* c : w->FindEnabled<Camera>())
    if (c->enabled()) out.push_back(c);
  // Lowest depth first; the stable sort keeps cameras of equal depth in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  const auto& s = world().screen;
  // `rect` holds fractions of the screen: w 0.5 on a 1920-pixel-wide screen is 960 pixels.
  return {rect.x * s.width, rect.y * s.height, rect.w * s.width, rect.h * s.height};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().w)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().h)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.h > 0 ? r.w / r.h : 1.0f;
}

Vec2 Camera::HalfExtents() const {
  // orthographicSize is half the view's height: size 5 at 16:9 shows 10 units by about 17.8.
  float h = orthographicSize;
  return {h * aspect(), h};
}

// The view's axes follow the camera's rotation about z; mirrors and scale of
// the camera object do not change what it shows.
Vec3 Camera::CameraToWorld(Vec3 local) const {
  float r = transform().rotation() * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Vec3 p = transform().position();
  return {p.x + local.x * c - local.y * s, p.y + local.x * s + local.y * c, p.z + local.z};
}

Vec3 Camera::WorldToCamera(Vec3 world) const {
  float r = transform().rotation() * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  Vec3 d = world - transform().position();
  // The exact inverse of CameraToWorld: subtract the position first, then turn by the opposite
  // angle. Change the two together.
  return {d.x * c + d.y * s, -d.x * s + d.y * c, d.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 sp) const {
  Rect r = pixelRect();
  return {r.w > 0 ? (sp.x - r.x) / r.w : 0, r.h > 0 ? (sp.y - r.y) / r.h : 0, sp.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 vp) const {
  Rect r = pixelRect();
  return {r.x + vp.x * r.w, r.y + vp.y * r.h, vp.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
  float dist = vp.z;
  float halfH, halfW;
  if (orthographic) {
    halfH = orthographicSize;
  } else {
    // The visible half height grows with depth: 60 degrees at distance 10 gives about 5.77. At
    // depth 0 any perspective point lands on the camera itself.
    halfH = std::tan(fieldOfView * 0.5f * kDeg2Rad) * dist;
  }
  halfW = halfH * aspect();
  return CameraToWorld({(vp.x * 2 - 1) * halfW, (vp.y * 2 - 1) * halfH, dist});
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
  Vec3 l = WorldToCamera(w);
  // Behind a perspective camera l.z is negative, so x and y come out mirrored; callers can tell by
  // the returned z.
  float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * kDeg2Rad) * l.z;
  float halfW = halfH * aspect();
  // A zero extent, such as a perspective point level with the camera, has no projection, so the
  // centre is returned instead of dividing by zero.
  if (halfH == 0 || halfW == 0) return {0.5f, 0.5f, l.z};
  return {l.x / halfW * 0.5f + 0.5f, l.y / halfH * 0.5f + 0.5f, l.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 sp) const { return ViewportToWorldPoint(ScreenToViewportPoint(sp)); }

Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Ray Camera::ScreenPointToRay(Vec3 sp) const {
  Ray ray;
  Vec3 vp = ScreenToViewportPoint(sp);
  vp.z = nearClipPlane;
  ray.origin = ViewportToWorldPoint(vp);
  if (orthographic) {
    ray.direction = {0, 0, 1};
  } else {
    Vec3 d = ray.origin - transform().position();
    float l = d.Length();
    // With a near plane at 0 the origin is the camera position and has no direction to normalise,
    // so the ray falls back to +z.
    ray.direction = l > 0 ? d * (1.0f / l) : Vec3{0, 0, 1};
  }
  return ray;
}

Rect Camera::WorldRect() const {
  // Uses position and orthographicSize alone; rotation and fieldOfView play no part.
  Vec2 half = HalfExtents();
  Vec3 p = transform().position();
  return {p.x - half.x, p.y - half.y, half.x * 2, half.y * 2};
}

}  // namespace eng
