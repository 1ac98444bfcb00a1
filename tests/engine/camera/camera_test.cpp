/*
 * Checks how an orthographic camera maps between screen, viewport and world, and how the main
 * camera is chosen. The mapping is tried in a landscape and a portrait window, against corners
 * worked out by hand and then by going there and back. The window size belongs to the world, so it
 * is set before the camera is asked for anything. The later tests switch cameras on and off and
 * read the declared fields.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

Camera* MakeCamera(World& w, const char* name, const char* tag, Vec3 pos, float size = 5) {
  Object* o = w.CreateObject(name);
  o->tag = tag;
  o->transform().SetPosition(pos);
  auto* c = o->AddComponent<Camera>();
  c->orthographicSize = size;
  return c;
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Screen -> world -> screen at two screen sizes, with known world corners.
TEST(CameraTest, RoundTripAtTwoSizes) {
  struct Row {
    int w, h;
    Vec3 camPos;
    float size;
    Vec3 topRightWorld;  // world point of screen (w, h)
  };
  // The size is half the visible height, and half the width is size * w / h. In the second row
  // that is 8 * 600 / 800 = 6, so the right edge lies at 3 + 6 = 9 and the top at -2 + 8 = 6.
  const Row rows[] = {
      {1280, 720, {0, 0, -10}, 5, {5 * 1280.0f / 720.0f, 5, 0}},
      {600, 800, {3, -2, -10}, 8, {3 + 8 * 600.0f / 800.0f, 6, 0}},
  };
  for (auto& r : rows) {
    World w;
    w.screen.width = r.w;
    w.screen.height = r.h;
    Camera* cam = MakeCamera(w, "Main Camera", "MainCamera", r.camPos, r.size);
    SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
    EXPECT_EQ(cam->pixelWidth(), r.w);
    EXPECT_EQ(cam->pixelHeight(), r.h);
    // The z of a screen point is its distance in front of the camera: 10 from a camera at z = -10
    // lands on the plane z = 0.
    ExpectNear(cam->ScreenToWorldPoint({float(r.w), float(r.h), 10}), r.topRightWorld);
    ExpectNear(cam->ScreenToWorldPoint({r.w / 2.0f, r.h / 2.0f, 10}), {r.camPos.x, r.camPos.y, 0});
    for (Vec3 sp : {Vec3{0, 0, 10}, Vec3{123, 45, 10}, Vec3{float(r.w) - 1, float(r.h) / 3, 10}}) {
      Vec3 world = cam->ScreenToWorldPoint(sp);
      ExpectNear(cam->WorldToScreenPoint(world), sp);
    }
    Rect rect = cam->WorldRect();
    EXPECT_NEAR(rect.x + rect.w, r.topRightWorld.x, 1e-3f);
    EXPECT_NEAR(rect.h, 2 * r.size, 1e-4f);
    Ray ray = cam->ScreenPointToRay({0, 0, 0});
    EXPECT_EQ(ray.direction, Vec3(0, 0, 1));
    EXPECT_NEAR(ray.origin.x, rect.x, 1e-3f);
    // Rays start on the near plane, not at the camera's own position.
    EXPECT_NEAR(ray.origin.z, r.camPos.z + cam->nearClipPlane, 1e-4f);
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), r.topRightWorld);
  }
}

TEST(CameraTest, MainIsFirstEnabledTaggedCameraFoundAnew) {
  World w;
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera(w, "Other", "Untagged", {});
  Camera* a = MakeCamera(w, "A", "MainCamera", {});
  Camera* b = MakeCamera(w, "B", "MainCamera", {});
  // The untagged camera was made first and is passed over; of the two tagged ones the earlier
  // wins.
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  // Deactivating the object takes its camera out of the choice just as disabling the component
  // does.
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  a->SetEnabled(true);
  EXPECT_EQ(Camera::main(), a);
}

TEST(CameraTest, DefaultsAreDeclared) {
  World w;
  Camera* c = MakeCamera(w, "Cam", "MainCamera", {});
  Json j = DumpFields(Camera::StaticType(), c);
  EXPECT_EQ(j["orthographicSize"], 5.0f);
  EXPECT_EQ(j["orthographic"], true);
  EXPECT_TRUE(j.contains("backgroundColor"));
  EXPECT_TRUE(j.contains("depth"));
}

}  // namespace
}  // namespace eng
