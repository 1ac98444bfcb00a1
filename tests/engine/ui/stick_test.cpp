// The level controls: an on-screen stick and a held fire button, worked by
// two fingers at once, by the keyboard, and by a gamepad.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"

namespace eng {
namespace {

struct StickTest : ::testing::Test {
  World w;
  InputSystem* input = nullptr;
  Object* canvas = nullptr;
  Joystick* stick = nullptr;
  RectTransform* knob = nullptr;
  Button* fire = nullptr;
  int downs = 0, ups = 0, clicks = 0;

  Object* Box(const char* name, Rect r, Transform* parent) {
    Object* o = w.CreateObject(name, parent);
    auto* rt = RectTransform::Of(*o);
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.w, r.h};
    o->AddComponent<Image>();
    return o;
  }
  void SetUp() override {
    w.screen.width = 800;
    w.screen.height = 600;
    input = &InputSystem::Install(w);
    canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    w.CreateObject("EventSystem")->AddComponent<EventSystem>();
    // Pad 200 px wide at the lower left, centre (100, 100); fire at the lower right.
    Object* pad = Box("Stick", {0, 0, 200, 200}, &canvas->transform());
    stick = pad->AddComponent<Joystick>();
    Object* k = Box("Knob", {0, 0, 40, 40}, &pad->transform());
    knob = RectTransform::Of(*k);
    knob->anchorMin = knob->anchorMax = knob->pivot = {0.5f, 0.5f};
    knob->anchoredPosition = {};
    k->GetComponent<Image>()->raycastTarget = false;
    stick->handle = knob;
    fire = Box("Fire", {600, 0, 200, 200}, &canvas->transform())->AddComponent<Button>();
    fire->onDown.AddListener([this] { ++downs; });
    fire->onUp.AddListener([this] { ++ups; });
    fire->onClick.AddListener([this] { ++clicks; });
    w.Step();
  }
};

TEST_F(StickTest, OneFingerSteersWhileAnotherHoldsFire) {
  input->TouchBegin(0, {100, 100});
  w.Step();
  input->TouchMove(0, {300, 100});  // far past the rim: full right, knob on the rim
  w.Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 100);
  input->TouchBegin(1, {700, 100});
  w.Step();
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(fire->held());
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);  // the first finger still steers
  input->TouchMove(0, {60, 100});
  w.Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), -0.4f);
  EXPECT_EQ(ups, 0);
  // The steering finger lifts first: fire stays held, no second press.
  input->TouchEnd(0, {60, 100});
  w.Step(2);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 0);
  EXPECT_TRUE(fire->held());
  EXPECT_EQ(downs, 1);
  input->TouchEnd(1, {700, 100});
  w.Step();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StickTest, DeadZoneAndDesktopFallbacks) {
  struct Row {
    const char* what;
    Vec2 finger;  // offset from the centre in pad radii; {9, 9} for no finger
    float want;
  };
  stick->deadZone = 0.2f;
  const Row rows[] = {{"inside the dead zone", {0.1f, 0.1f}, 0}, {"just out", {0.3f, 0}, 0.3f}, {"up-left", {-0.6f, 0.8f}, -0.6f}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.what);
    input->TouchBegin(5, {100 + r.finger.x * 100, 100 + r.finger.y * 100});
    w.Step();
    EXPECT_NEAR(stick->Horizontal(), r.want, 1e-5f);
    input->TouchEnd(5, {0, 0});
    w.Step(2);
  }
  input->KeyDown(KeyCode::LeftArrow);
  w.Step(50);
  EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
  input->KeyUp(KeyCode::LeftArrow);
  w.Step(50);
  stick->keyboardFallback = false;
  input->KeyDown(KeyCode::D);
  w.Step(50);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
}

TEST_F(StickTest, GamepadWalksAndFiresAndPlugsInAnyTime) {
  fire->gamepadButton = "South";
  w.Step();
  input->GamepadConnected(3);
  input->GamepadStick(3, {0.75f, 0});
  input->GamepadButtonDown(3, GamepadButton::South);
  w.Step();
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.75f);
  EXPECT_EQ(downs, 1);
  input->GamepadButtonUp(3, GamepadButton::South);
  w.Step();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 1);
  // Unplugged while firing: the button lets go and the stick centres.
  input->GamepadButtonDown(3, GamepadButton::South);
  w.Step();
  input->GamepadDisconnected(3);
  w.Step();
  EXPECT_EQ(ups, 2);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
  // A new pad arrives later and works at once.
  input->GamepadButtonDown(4, GamepadButton::South);
  w.Step();
  EXPECT_EQ(downs, 3);
}

TEST_F(StickTest, GamepadFocusWalksMenuButtonsAndClicksTheFocusedOne) {
  auto* es = EventSystem::current();
  int other = 0;
  Button* left = Box("Left", {100, 400, 100, 50}, &canvas->transform())->AddComponent<Button>();
  Button* right = Box("Right", {500, 400, 100, 50}, &canvas->transform())->AddComponent<Button>();
  left->onClick.AddListener([&] { other += 1; });
  right->onClick.AddListener([&] { other += 10; });
  stick->SetEnabled(false);
  w.Step();
  input->GamepadConnected(0);
  input->GamepadButtonDown(0, GamepadButton::DPadRight);  // first press: the top-left button
  w.Step();
  EXPECT_EQ(es->focused(), left);
  EXPECT_EQ(left->currentSelectionState(), SelectionState::Highlighted);
  input->GamepadButtonUp(0, GamepadButton::DPadRight);
  w.Step();
  input->GamepadButtonDown(0, GamepadButton::DPadRight);
  w.Step();
  EXPECT_EQ(es->focused(), right);
  input->GamepadButtonDown(0, GamepadButton::South);
  w.Step();
  EXPECT_EQ(other, 10);
  EXPECT_EQ(downs, 0);  // fire has no pad button here, and focus was elsewhere
  input->GamepadButtonDown(0, GamepadButton::East);
  w.Step();
  EXPECT_EQ(es->focused(), nullptr);
}

}  // namespace
}  // namespace eng
