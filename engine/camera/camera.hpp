#pragma once
// The game's view. Cameras look along +z (they sit at negative z, the world
// at z = 0); an orthographic camera shows orthographicSize world units from
// its centre to the top edge of the screen, and aspect() times that sideways.
// Screen points are pixels with the origin at the bottom-left; the z of a
// screen point is the distance in front of the camera.
//
//   eng::Camera* cam = eng::Camera::main();   // looked up anew on each call
//   eng::Vec3 world = cam->ScreenToWorldPoint(eng::Input::mousePosition());
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"

namespace eng {

class Camera : public Behaviour {
  RB_COMPONENT(Camera, Behaviour)
 public:
  bool orthographic = true;
  float orthographicSize = 5;  // half the view's height in world units
  float fieldOfView = 60;      // vertical, degrees; only for perspective cameras
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
  float depth = 0;             // cameras draw in increasing depth
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Rect rect{0, 0, 1, 1};       // the part of the screen it draws into, in viewport units
  LayerMask cullingMask = LayerMask::All();

  static void Describe(TypeInfo& t);

  // The first enabled camera on an active object tagged "MainCamera", oldest
  // first; null when there is none.
  static Camera* main();
  // Every enabled camera of the current world, by increasing depth.
  static std::vector<Camera*> allCameras();

  // Width over height of the pixel rectangle the camera draws into.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // The drawn pixel rectangle on the screen.
  Rect pixelRect() const;

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // A ray from the near plane through the screen point, along the view.
  Ray ScreenPointToRay(Vec3 screen) const;

  // The world rectangle the (unrotated) view shows at z = 0.
  Rect WorldRect() const;
  // Half the view's height and width in world units (orthographic).
  Vec2 HalfExtents() const;

 private:
  // Camera-space offset (x right, y up, z forward) to world, and back.
  Vec3 CameraToWorld(Vec3 local) const;
  Vec3 WorldToCamera(Vec3 world) const;
};

}  // namespace eng
