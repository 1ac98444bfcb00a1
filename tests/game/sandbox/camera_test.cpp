// Panning, zoom limits, camera borders and the swipe classifier.
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "game/sandbox/swipe_input.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

eng::Camera* Cam() { return eng::Camera::main(); }

struct PanCase {
  const char* start;  // what the drag starts on
  bool pans;
};

class Panning : public SandboxScene, public ::testing::WithParamInterface<PanCase> {};

TEST_P(Panning, OnlyDragsThatDoNotCarryADynamicBodyPan) {
  std::string start = GetParam().start;
  eng::Vec2 at{2, 3};
  if (start == "dynamic") {
    Spawn("Crate", at);
  } else if (start == "static") {
    eng::Object* box = Spawn("Crate", at);
    box->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
  }
  world.Step();
  eng::Vec3 before = Cam()->transform().position();
  eng::Vec2 s = Screen(at);
  input->PointerDown(s);
  world.Step();
  for (int i = 1; i <= 10; ++i) {
    input->PointerMove(s + eng::Vec2{-20.0f * i, 0});
    world.Step();
  }
  input->PointerUp(s + eng::Vec2{-200, 0});
  world.Step();
  float moved = Cam()->transform().position().x - before.x;
  if (GetParam().pans) EXPECT_GT(moved, 0.5f) << "the view follows the finger";
  else EXPECT_NEAR(moved, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Starts, Panning,
                         ::testing::Values(PanCase{"background", true}, PanCase{"dynamic", false},
                                           PanCase{"static", true}));

TEST_F(SandboxScene, TheCameraStaysInsideItsBorders) {
  auto* mover = world.FindFirst<CameraMovement>();
  ASSERT_NE(mover, nullptr);
  Cam()->transform().SetPosition(eng::Vec3(1000, -1000, -10));
  world.Step();
  eng::Vec3 p = Cam()->transform().position();
  EXPECT_FLOAT_EQ(p.x, mover->borderX.y);
  EXPECT_FLOAT_EQ(p.y, mover->borderY.x);
  EXPECT_FLOAT_EQ(p.z, -10);
}

struct ZoomCase {
  bool atMax;
  const char* input;
};

class ZoomLimits : public SandboxScene, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomLimits, ZoomIsClampedAtBothEnds) {
  auto* zoom = world.FindFirst<PinchZoom>();
  ASSERT_NE(zoom, nullptr);
  float limit = GetParam().atMax ? zoom->maxZoom : zoom->minZoom;
  Cam()->orthographicSize = limit;
  std::string in = GetParam().input;
  if (in == "key") Key(GetParam().atMax ? eng::KeyCode::Minus : eng::KeyCode::Equals);
  if (in == "wheel") {
    input->Wheel({0, GetParam().atMax ? -5.0f : 5.0f});
    world.Step();
  }
  if (in == "pinch") {
    eng::Vec2 c = Screen({0, 4});
    float sign = GetParam().atMax ? -1 : 1;  // fingers together zoom out
    input->TouchBegin(0, c + eng::Vec2{-200, 0});
    input->TouchBegin(1, c + eng::Vec2{200, 0});
    world.Step();
    for (int i = 1; i <= 5; ++i) {
      input->TouchMove(0, c + eng::Vec2{-200 - sign * 20.0f * i, 0});
      input->TouchMove(1, c + eng::Vec2{200 + sign * 20.0f * i, 0});
      world.Step();
    }
    input->TouchEnd(0, c + eng::Vec2{-200 - sign * 100, 0});
    input->TouchEnd(1, c + eng::Vec2{200 + sign * 100, 0});
    world.Step();
  }
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, limit);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ZoomLimits,
                         ::testing::Values(ZoomCase{true, "key"}, ZoomCase{true, "wheel"}, ZoomCase{true, "pinch"},
                                           ZoomCase{false, "key"}, ZoomCase{false, "wheel"},
                                           ZoomCase{false, "pinch"}));

TEST_F(SandboxScene, TheZoomBarMapsOntoTheViewSize) {
  auto* bar = world.FindFirst<ChangeZoom>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->_scrollBar);
  bar->_scrollBar->SetValue(1);
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, bar->maxZoom);
  bar->_scrollBar->SetValue(0);
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, bar->minZoom);
  // Zooming by other means moves the handle along.
  Cam()->orthographicSize = (bar->minZoom + bar->maxZoom) / 2;
  world.Step();
  EXPECT_NEAR(bar->_scrollBar->value, 0.5f, 1e-4f);
}

TEST_F(SandboxScene, TheCameraLockStopsPanning) {
  auto* lock = world.FindFirst<CameraLock>();
  ASSERT_NE(lock, nullptr);
  lock->Change();
  EXPECT_FALSE(world.FindFirst<CameraMovement>(true)->enabled());
  lock->Change();
  EXPECT_TRUE(world.FindFirst<CameraMovement>(true)->enabled());
}

TEST(SwipeInput, Classify) {
  struct Case {
    eng::Vec2 to;
    SwipeDirection dir;
  };
  const Case cases[] = {{{0, 0}, SwipeDirection::None},   {{0.1f, 5}, SwipeDirection::Up},
                        {{0, -5}, SwipeDirection::Down},  {{-5, 1}, SwipeDirection::Left},
                        {{5, -1}, SwipeDirection::Right}, {{5, 5}, SwipeDirection::None}};
  for (const Case& c : cases)
    EXPECT_EQ(SwipeInput::Classify({0, 0}, c.to), c.dir) << c.to.x << "," << c.to.y;
}

}  // namespace
}  // namespace game::testing
