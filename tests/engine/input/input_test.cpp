/*
 * Feeds raw pointer, key, wheel, touch and gamepad events to an InputSystem and checks what the
 * static Input queries answer after the next frame. The fixture installs the system in its own
 * World; events handed over between frames show up once that world has been stepped. Down and up
 * edges last one frame, and a press and release fed together are spread over two. The tests
 * therefore depend on the exact number of frames between feeding and asking.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"

namespace eng {
namespace {

struct InputTest : ::testing::Test {
  World world;
  // Initialised from world, which has to be declared first because members are set up in order of
  // declaration.
  InputSystem& in = InputSystem::Install(world);
  void Frame() { world.Step(1); }
};

TEST_F(InputTest, InstallIsIdempotent) { EXPECT_EQ(&InputSystem::Install(world), &in); }

// What GetMouseButton / Down / Up report in each frame of a press and release.
TEST_F(InputTest, MouseEdgesOverConsecutiveFrames) {
  struct Row {
    const char* feed;  // "down", "up", "" (nothing) before the frame
    bool held, down, up;
  };
  // The rows are one continuous run: a row starts from the state the row before it left, so they
  // cannot be reordered freely.
  const Row rows[] = {
      {"", false, false, false},   {"down", true, true, false}, {"", true, false, false},
      {"up", false, false, true},  {"", false, false, false},
      // A press and a release inside one frame are seen over two frames.
      {"both", true, true, false}, {"", false, false, true},    {"", false, false, false},
  };
  int i = 0;
  for (auto& r : rows) {
    std::string f = r.feed;
    if (f == "down" || f == "both") in.PointerDown({10, 20});
    if (f == "up" || f == "both") in.PointerUp({30, 40});
    Frame();
    SCOPED_TRACE("row " + std::to_string(i++));
    EXPECT_EQ(Input::GetMouseButton(0), r.held);
    EXPECT_EQ(Input::GetMouseButtonDown(0), r.down);
    EXPECT_EQ(Input::GetMouseButtonUp(0), r.up);
  }
  EXPECT_EQ(Input::mousePosition(), Vec3(30, 40, 0));
}

TEST_F(InputTest, KeyEdgesAndAutoRepeat) {
  in.KeyDown(KeyCode::Q);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
  EXPECT_TRUE(Input::GetKey(KeyCode::Q));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  in.KeyDown(KeyCode::Q);  // auto-repeat from the backend: no new edge
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
  EXPECT_TRUE(Input::GetKey(KeyCode::Q));
  in.KeyUp(KeyCode::Q);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Q));
}

TEST_F(InputTest, WheelIsPerFrameSum) {
  in.Wheel({0, 1});
  in.Wheel({0, 0.5f});
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 1.5f));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

TEST_F(InputTest, TouchPhasesAndDeltas) {
  in.TouchBegin(3, {100, 100});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first touch plays the mouse

  in.TouchMove(3, {110, 95});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -5));
  EXPECT_EQ(Input::mousePosition(), Vec3(110, 95, 0));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

  in.TouchBegin(4, {300, 300});
  in.TouchEnd(3, {120, 90});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The lift carries a position of its own: (120, 90) minus the last (110, 95) gives (10, -5),
  // reported together with Ended.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  in.TouchEnd(4, {300, 300}, /*canceled=*/true);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 4 has moved from index 1 to 0 now that finger 3 is gone. An index can change from frame
  // to frame; fingerId is what follows a finger.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapWithinOneFrameStillShowsBegan) {
  in.TouchBegin(0, {5, 5});
  in.TouchEnd(0, {5, 5});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Nothing is fed here: the lift was held back from the frame before, so that Began and Ended are
  // both seen.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// A World alone does not bring an InputSystem. The queries then answer false or 0 rather than
// fail.
TEST(InputNoSystem, QueriesAreQuietWithoutASystem) {
  World world;
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST(KeyNames, ParseAndPrint) {
  struct Row {
    const char* in;
    std::optional<KeyCode> out;
  };
  // Case does not matter, some keys have a short form ("=" for Equals), and a name that merely
  // starts like a key ("Qq") is refused.
  const Row rows[] = {{"Q", KeyCode::Q},           {"q", KeyCode::Q},
                      {"1", KeyCode::Alpha1},      {"=", KeyCode::Equals},
                      {"Minus", KeyCode::Minus},   {"keypadplus", KeyCode::KeypadPlus},
                      {"F12", KeyCode::F12},       {"LeftAlt", KeyCode::LeftAlt},
                      {"UpArrow", KeyCode::UpArrow}, {"Qq", std::nullopt},
                      {"", std::nullopt},          {"None", std::nullopt}};
  for (auto& r : rows) EXPECT_EQ(KeyCodeFromName(r.in), r.out) << r.in;
  EXPECT_STREQ(KeyCodeName(KeyCode::Return), "Return");
  // Goes through the codes from 1 up to Count, so a key added there without a name that parses
  // back to it fails here.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k)) << k;
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST_F(InputTest, KeyboardAxesEaseAndSnapOnReversal) {
  in.KeyDown(KeyCode::D);
  world.Step(5);  // 0.1 s at 3 units per second
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4f);
  // Another 20 steps would add 1.2 to the 0.3; the value stops at exactly 1.
  world.Step(20);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
  in.KeyUp(KeyCode::D);
  in.KeyDown(KeyCode::LeftArrow);
  world.Step(1);  // reversing drops to 0 first, then eases on
  // One step of 0.02 s at 3 units per second gives 0.06. Without the drop to 0 the axis would have
  // gone from 1 to 0.94.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
}

// A second finger already down never becomes the mouse when the first lifts:
// it would press its button a second time.
TEST_F(InputTest, OnlyAFingerThatLandsFreeDrivesTheMouse) {
  in.TouchBegin(1, {10, 10});
  Frame();
  EXPECT_EQ(in.primaryTouchId(), 1);
  in.TouchBegin(2, {50, 50});
  Frame();
  in.TouchEnd(1, {10, 10});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(in.primaryTouchId(), 1);  // still named in the frame it lifts
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Finger 2 is still down, yet the mouse is free: -1 means that no finger drives it.
  EXPECT_EQ(in.primaryTouchId(), -1);
  in.TouchBegin(3, {90, 90});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(in.primaryTouchId(), 3);
  EXPECT_EQ(Input::mousePosition(), Vec3(90, 90, 0));
}

TEST_F(InputTest, GamepadButtonsStickAndUnplugging) {
  in.GamepadConnected(7);
  in.GamepadStick(7, {0.1f, 0.9f});  // x inside the dead zone
  in.GamepadButtonDown(7, GamepadButton::South);
  Frame();
  EXPECT_EQ(in.gamepadCount(), 1);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
  // The dead zone works on x and y separately; 0.9 passes through unscaled.
  EXPECT_EQ(Input::gamepadStick(), Vec2(0, 0.9f));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.9f, 1e-6f);
  in.GamepadStick(7, {-0.5f, 0});
  Frame();
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));
  // The stick moves the axis at once, without the easing of the keys, and the raw axis carries
  // -0.5 too rather than a whole -1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-6f);
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), -0.5f, 1e-6f);
  // Pulled out mid-press: the button goes up and the stick centres.
  in.GamepadDisconnected(7);
  Frame();
  EXPECT_EQ(in.gamepadCount(), 0);
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
  Frame();
  // The release made by unplugging lasts one frame, like that of a key.
  EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::South));
  EXPECT_EQ(GamepadButtonFromName("start"), GamepadButton::Start);
  EXPECT_EQ(GamepadButtonFromName("Trigger"), std::nullopt);
}

}  // namespace
}  // namespace eng
