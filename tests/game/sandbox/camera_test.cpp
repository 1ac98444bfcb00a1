// Panning, zoom limits, camera borders and the swipe classifier.
#include <algorithm>

#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "game/sandbox/swipe_input.hpp"
#include "app/runner/state_dump.hpp"
#include "game/sandbox/tab_buttons.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// The widest view: the zoom range's end, or less where the world would not fill it.
float Widest(eng::World& world, float maxZoom) {
  auto* mover = world.FindFirst<CameraMovement>(true);
  // Cast before dividing, since whole numbers would give 1 for 1280 / 720.
  float aspect = static_cast<float>(world.screen.width) / static_cast<float>(world.screen.height);
  // The view size is half the view's height, so the width allows worldWidth / (2 * aspect). A
  // world 60 wide and 40 high on a 1280x720 screen allows 20 by height and 16.875 by width; with a
  // maxZoom of 15 the result is 15.
  return std::min({maxZoom, (mover->worldMax.y - mover->worldMin.y) / 2, (mover->worldMax.x - mover->worldMin.x) / (2 * aspect)});
}


eng::Camera* Cam() { return eng::Camera::main(); }

// The start is matched by its text: "dynamic" and "static" put a crate under the finger, and other
// words leave the background bare.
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
  // Lets the spawned crate settle into the world before the press looks for a body, and before the
  // camera's starting position is read.
  world.Step();
  eng::Vec3 before = Cam()->transform().position();
  // Taken once, before the view moves. The later moves are offsets from this pixel, so a panning
  // camera does not feed back into the stroke.
  eng::Vec2 s = Screen(at);
  input->PointerDown(s);
  world.Step();
  for (int i = 1; i <= 10; ++i) {
    input->PointerMove(s + eng::Vec2{-20.0f * i, 0});
    world.Step();
  }
  input->PointerUp(s + eng::Vec2{-200, 0});
  world.Step();
  // The finger goes left, so a view that follows it moves to the right and the difference is
  // positive.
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
  // Far past the right and lower borders at once, so one step has to clamp both axes.
  Cam()->transform().SetPosition(eng::Vec3(1000, -1000, -10));
  world.Step();
  eng::Vec3 p = Cam()->transform().position();
  // A border holds its low end in x and its high end in y: the right limit is borderX.y and the
  // lower one borderY.x. The depth must come through unclamped.
  EXPECT_FLOAT_EQ(p.x, mover->borderX.y);
  EXPECT_FLOAT_EQ(p.y, mover->borderY.x);
  EXPECT_FLOAT_EQ(p.z, -10);
}

// The view's corners, as the dump has the camera and the screen.
struct View {
  // World units, min at the lower left and max at the upper right.
  eng::Vec2 min, max;
};
// Works from the dumped state and not from the live camera, so the corners are those of the frame
// as reported.
View ViewFromDump(const eng::Json& dump) {
  float w = dump["screen"][0].get<float>(), h = dump["screen"][1].get<float>();
  for (auto& o : dump["objects"]) {
    if (o["path"] != "Main Camera") continue;
    float x = o["transform"]["position"][0].get<float>(), y = o["transform"]["position"][1].get<float>();
    for (auto& c : o["components"])
      if (c["type"] == "Camera") {
        float size = c["fields"]["orthographicSize"].get<float>();
        // The size is half the height, and the width follows from the screen's shape: size 8 on
        // 1280x720 reaches 8 up and down and 14.22 to each side.
        return {{x - size * w / h, y - size}, {x + size * w / h, y + size}};
      }
  }
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded and an empty view returned.
  ADD_FAILURE() << "no camera in the dump";
  return {};
}

TEST_F(SandboxScene, TheViewNeverShowsBeyondTheWorldAtAnyZoom) {
  auto* mover = world.FindFirst<CameraMovement>();
  auto* zoom = world.FindFirst<PinchZoom>();
  ASSERT_TRUE(mover && zoom);
  // With an empty world rectangle the bounds below would mean nothing.
  ASSERT_LT(mover->worldMin.x, mover->worldMax.x) << "the scene gives its world rectangle";
  int frames = 0;
  // Called after each step of the strokes, so a frame that strays and is corrected in the next one
  // still fails. The margin of 0.001 only absorbs rounding.
  auto check = [&](const char* what) {
    View v = ViewFromDump(eng::DumpState(world));
    ++frames;
    EXPECT_GE(v.min.x, mover->worldMin.x - 1e-3f) << what;
    EXPECT_GE(v.min.y, mover->worldMin.y - 1e-3f) << what;
    EXPECT_LE(v.max.x, mover->worldMax.x + 1e-3f) << what;
    EXPECT_LE(v.max.y, mover->worldMax.y + 1e-3f) << what;
  };
  // Zoom out step by step with the keys and the wheel and, at each size, pan hard toward
  // every corner: each drawn frame is checked, the frames of the drags too.
  const eng::Vec2 pulls[] = {{-1, -1}, {1, 1}, {1, -1}, {-1, 1}};
  for (int step = 0; step < 8; ++step) {
    for (eng::Vec2 pull : pulls) {
      eng::Vec2 from{640, 400};
      input->PointerDown(from);
      world.Step();
      for (int i = 1; i <= 3; ++i) {
        // Moves of 600 pixels, 1800 in all, ask for far more than the view can travel and so press
        // it against the borders.
        input->PointerMove(from + pull * (600.0f * i));
        world.Step();
        check("while dragging");
      }
      input->PointerUp(from + pull * 1800.0f);
      world.Step();
      check("after the drag");
    }
    // Held for a single step, so each pass adds one step's worth of key zoom.
    input->KeyDown(eng::KeyCode::Minus);
    world.Step();
    check("zooming out by key");
    input->KeyUp(eng::KeyCode::Minus);
    for (int k = 0; k < 2; ++k) {
      input->Wheel({0, -2});  // about the mouse, wherever the last drag left it
      world.Step();
      check("zooming out by wheel");
    }
  }
  // The wheel alone asks for 4 units in each pass, 32 over the eight, so the size is expected to
  // rest on its limit and no longer on the sum of the inputs.
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, Widest(world, zoom->maxZoom)) << "zoomed all the way out";
  // The whole play area fits at the far end: wall to wall.
  View v = ViewFromDump(eng::DumpState(world));
  // This holds only where the world's width is what limits the zoom, or nearly so; a much smaller
  // maxZoom or world height would leave the view narrower than the world.
  EXPECT_GT(v.max.x - v.min.x, (mover->worldMax.x - mover->worldMin.x) - 0.5f);
  // The slider jumps straight to the far end: no frame beyond either.
  world.FindFirst<ChangeZoom>()->_scrollBar->SetValue(0);
  world.Step();
  world.FindFirst<ChangeZoom>()->_scrollBar->SetValue(1);
  // No step lies between the slider's jump and this check, so the view has to be within bounds as
  // soon as SetValue returns.
  check("slider to the end");
  // Each pass checks 16 drag frames, one for the key and two for the wheel: 19 times 8, and one
  // for the slider, makes 153. The count shows that the loops really ran.
  EXPECT_GT(frames, 100);
}

TEST_F(SandboxScene, TheWheelZoomsAboutThePointUnderTheMouse) {
  // Far enough from both limits for the turns below: the size goes from 8 to 6 and then to 9, and
  // a clamp would break the one unit per notch.
  Cam()->orthographicSize = 8;
  world.Step();
  for (float notches : {2.0f, -3.0f}) {
    // Away from the middle of the screen, where a zoom about the view's centre would visibly shift
    // the point.
    eng::Vec2 mouse{900, 250};
    input->PointerMove(mouse);
    world.Step();
    // The same pixel is turned into a world point before and after the zoom. That the two agree
    // means the camera moved to make up for the change of size.
    eng::Vec2 before = Tools::ScreenToWorldPoint(eng::Vec3(mouse, 0)).xy();
    float size = Cam()->orthographicSize;
    input->Wheel({0, notches});
    world.Step();
    EXPECT_FLOAT_EQ(Cam()->orthographicSize, size - notches);
    eng::Vec2 after = Tools::ScreenToWorldPoint(eng::Vec3(mouse, 0)).xy();
    EXPECT_NEAR(after.x, before.x, 1e-3f) << notches;
    EXPECT_NEAR(after.y, before.y, 1e-3f) << notches;
  }
}

// Screens in device pixels: the same strokes must stay under the fingers on
// each, whatever its size and pixel density.
struct ScreenCase {
  int width, height;
  float pixelRatio;  // device pixels per point; strokes are given in points
  float pinchedSize;  // the view size after the pinch below, from 6: alike for alike screens in points
};

class OnEveryScreen : public SandboxScene, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The order matters: a step after a change of screen may alter the view size, so the size and
  // position are set only once that has happened. Every case then starts from size 6.
  void SetUp() override {
    SandboxScene::SetUp();
    world.screen.width = GetParam().width;
    world.screen.height = GetParam().height;
    world.Step();  // the view takes the screen's shape first
    Cam()->orthographicSize = 6;
    Cam()->transform().SetPosition({0, 4, Cam()->transform().position().z});
    world.Step();
  }
  // Uses the camera as it is at the call, so the same pixel gives another world point once the
  // view has moved.
  eng::Vec2 World(eng::Vec2 screen) { return Tools::ScreenToWorldPoint(eng::Vec3(screen, 0)).xy(); }
  // 15 points are 15 pixels at a ratio of 1 and 39.375 at 2.625.
  float Points(float p) { return p * GetParam().pixelRatio; }
};

TEST_P(OnEveryScreen, ADraggedBackgroundStaysUnderTheFinger) {
  // A share of the screen instead of fixed pixels, so the stroke starts on the background in both
  // small and large screens.
  eng::Vec2 s{GetParam().width * 0.5f, GetParam().height * 0.4f};
  eng::Vec2 grabbed = World(s);
  input->PointerDown(s);
  world.Step();
  eng::Vec2 at = s;
  for (int i = 1; i <= 8; ++i) {
    // The stroke ends 120 points away in x and 48 in y, which is 315 and 126 pixels at a ratio of
    // 2.625.
    at = s + eng::Vec2{Points(-15.0f * i), Points(6.0f * i)};
    input->PointerMove(at);
    world.Step();
  }
  // Read at the finger's last pixel before the release, so nothing that happens after letting go
  // can enter the result.
  eng::Vec2 under = World(at);
  EXPECT_NEAR(under.x, grabbed.x, 0.02f);
  EXPECT_NEAR(under.y, grabbed.y, 0.02f);
  input->PointerUp(at);
  world.Step();
}

TEST_P(OnEveryScreen, APinchZoomsAboutThePointBetweenTheFingersByTheSameFactor) {
  // Off the screen's centre, so a zoom about the centre would show.
  eng::Vec2 mid{GetParam().width * 0.35f, GetParam().height * 0.45f};
  eng::Vec2 held = World(mid);
  // The fingers start 80 points apart and end 130 apart, 65 to each side of the midpoint.
  float half = Points(40);
  input->TouchBegin(0, mid - eng::Vec2{half, 0});
  input->TouchBegin(1, mid + eng::Vec2{half, 0});
  // Both fingers rest for one step first, so the spread is measured from a known distance.
  world.Step();
  for (int i = 1; i <= 5; ++i) {
    float d = half + Points(5.0f * i);
    input->TouchMove(0, mid - eng::Vec2{d, 0});
    input->TouchMove(1, mid + eng::Vec2{d, 0});
    world.Step();
  }
  EXPECT_NEAR(Cam()->orthographicSize, GetParam().pinchedSize, 1e-3f);
  eng::Vec2 under = World(mid);
  EXPECT_NEAR(under.x, held.x, 0.02f);
  EXPECT_NEAR(under.y, held.y, 0.02f);
  input->TouchEnd(0, mid);
  input->TouchEnd(1, mid);
  world.Step();
}

// The pinched size follows from the screen's height in points: spreading the fingers by 50 points
// takes 720 / height off the starting 6. At 1280x720 that is 6 - 1 = 5. A screen of 2402 pixels at
// 2.625 is 915.05 points high, which gives 6 - 0.7869 = 5.2131, the same as the 915 high screen at
// a ratio of 1.
INSTANTIATE_TEST_SUITE_P(Screens, OnEveryScreen,
                         ::testing::Values(ScreenCase{1280, 720, 1, 5}, ScreenCase{2560, 1440, 1, 5.5f},
                                           ScreenCase{412, 915, 1, 5.2131f}, ScreenCase{1082, 2402, 2.625f, 5.2131f},
                                           ScreenCase{915, 412, 1, 4.2524f}, ScreenCase{2402, 1082, 2.625f, 4.2532f},
                                           ScreenCase{1640, 2360, 2, 5.3898f}));

TEST_F(SandboxScene, ATallScreenShowsAWiderViewWithTheGroundWhereItWas) {
  // The lower edge of the view, noted before the screen changes; it has to stay put while the view
  // grows upward.
  const float bottom = Cam()->transform().position().y - Cam()->orthographicSize;
  const float wide = Cam()->orthographicSize;
  world.screen.width = 1082;
  world.screen.height = 2402;
  world.Step();
  const float aspect = 1082.0f / 2402.0f;
  // Twice the size times the aspect is the view's width. On this screen the aspect is about 0.45,
  // so a minimum width of 10 would need a size of about 11.1.
  EXPECT_NEAR(2 * Cam()->orthographicSize * aspect, world.FindFirst<CameraMovement>()->minViewWidth, 1e-3f);
  EXPECT_NEAR(Cam()->transform().position().y - Cam()->orthographicSize, bottom, 1e-3f);
  world.screen.width = 1280;
  world.screen.height = 720;
  world.Step();
  EXPECT_GT(Cam()->orthographicSize, wide) << "turned back, the player's zoom is kept";
}

TEST_F(SandboxScene, TheWheelOverTheItemBarScrollsItAndLeavesTheViewAlone) {
  auto* tabs = world.FindFirst<TabButtonsController>();
  ASSERT_NE(tabs, nullptr);
  eng::ScrollRect* bar = tabs->scrollRect.get();
  ASSERT_NE(bar, nullptr);
  // The page with the most items, wider than the bar.
  int widest = 0;
  for (int i = 0; i < static_cast<int>(tabs->tabs.size()); ++i)
    if (tabs->tabs[i].tab && tabs->tabs[widest].tab &&
        tabs->tabs[i].tab->transform().childCount() > tabs->tabs[widest].tab->transform().childCount())
      widest = i;
  tabs->ShowTab(widest);
  // Gives the newly shown page time to be laid out before its width is measured.
  world.Step(2);
  ASSERT_NE(bar->content.get(), nullptr);
  eng::Rect r = bar->GetComponent<eng::RectTransform>()->screenRect();
  // Content that fits the bar could not scroll, and the test would fail for the wrong reason.
  ASSERT_GT(bar->content->screenRect().w, r.w) << "no page overflows the bar";
  eng::Vec2 over{r.x + r.w / 2, r.y + r.h / 2};
  input->PointerMove(over);
  world.Step();
  // The size, the position and the scroll offset are noted together, so one turn of the wheel
  // shows which of them it moved.
  float size = Cam()->orthographicSize;
  eng::Vec3 view = Cam()->transform().position();
  float scrolled = bar->content->anchoredPosition.x;
  input->Wheel({0, 2});  // the bar starts at its left end
  world.Step();
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, size) << "the world zoomed";
  EXPECT_EQ(Cam()->transform().position(), view);
  EXPECT_NE(bar->content->anchoredPosition.x, scrolled) << "the bar did not scroll";
  // Off the bar the wheel zooms again.
  input->PointerMove({640, 300});
  world.Step();
  // A turn of -2 adds two units here, so the starting size must lie at least that far below the
  // widest view.
  input->Wheel({0, -2});
  world.Step();
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, size + 2);
}

// atMax picks both the limit to start from and the direction that pushes past it; the input names
// the device to push with.
struct ZoomCase {
  bool atMax;
  const char* input;
};

class ZoomLimits : public SandboxScene, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomLimits, ZoomIsClampedAtBothEnds) {
  auto* zoom = world.FindFirst<PinchZoom>();
  ASSERT_NE(zoom, nullptr);
  // The far limit depends on the screen's shape and the world, the near one is the plain minZoom.
  float limit = GetParam().atMax ? Widest(world, zoom->maxZoom) : zoom->minZoom;
  Cam()->orthographicSize = limit;
  std::string in = GetParam().input;
  if (in == "key") Key(GetParam().atMax ? eng::KeyCode::Minus : eng::KeyCode::Equals);
  if (in == "wheel") {
    // Five notches would change the size by five units if nothing held it.
    input->Wheel({0, GetParam().atMax ? -5.0f : 5.0f});
    world.Step();
  }
  if (in == "pinch") {
    eng::Vec2 c = Screen({0, 4});
    // Each finger starts 200 pixels from the middle. At the far limit they close to 100, at the
    // near limit they spread to 300.
    float sign = GetParam().atMax ? -1 : 1;  // fingers together zoom out
    input->TouchBegin(0, c + eng::Vec2{-200, 0});
    input->TouchBegin(1, c + eng::Vec2{200, 0});
    world.Step();
    for (int i = 1; i <= 5; ++i) {
      input->TouchMove(0, c + eng::Vec2{-200 - sign * 20.0f * i, 0});
      input->TouchMove(1, c + eng::Vec2{200 + sign * 20.0f * i, 0});
      world.Step();
    }
    // The release is at the last moved position, so letting go adds no further zoom.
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
  // Setting the value acts at once, with no step needed. The far end gives the widest view
  // allowed, which can be less than the bar's own maxZoom.
  bar->_scrollBar->SetValue(1);
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, Widest(world, bar->maxZoom));
  bar->_scrollBar->SetValue(0);
  EXPECT_FLOAT_EQ(Cam()->orthographicSize, bar->minZoom);
  // Zooming by other means moves the handle along.
  Cam()->orthographicSize = (bar->minZoom + bar->maxZoom) / 2;
  world.Step();
  // The handle's scale runs evenly from minZoom to maxZoom: with 3 and 15, a size of 9 is (9 - 3)
  // / 12 = 0.5.
  EXPECT_NEAR(bar->_scrollBar->value, 0.5f, 1e-4f);
}

TEST_F(SandboxScene, TheCameraLockStopsPanning) {
  auto* lock = world.FindFirst<CameraLock>();
  ASSERT_NE(lock, nullptr);
  // Change flips the lock each time: the first call disables the camera's movement component and
  // the second enables it again.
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
  // The longer axis decides: (-5, 1) is Left despite its small rise, and (0.1, 5) is Up. Equal
  // lengths as in (5, 5), and no movement, give None.
  const Case cases[] = {{{0, 0}, SwipeDirection::None},   {{0.1f, 5}, SwipeDirection::Up},
                        {{0, -5}, SwipeDirection::Down},  {{-5, 1}, SwipeDirection::Left},
                        {{5, -1}, SwipeDirection::Right}, {{5, 5}, SwipeDirection::None}};
  for (const Case& c : cases)
    EXPECT_EQ(SwipeInput::Classify({0, 0}, c.to), c.dir) << c.to.x << "," << c.to.y;
}

}  // namespace
}  // namespace game::testing
