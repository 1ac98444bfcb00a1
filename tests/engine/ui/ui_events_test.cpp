/*
 * Tests how the UI finds what is under the pointer, turns presses and drags into clicks, scrolls
 * and slider values, and passes fading and clipping on to drawing. The fixture builds a fresh 800
 * x 600 world for each test, with a canvas, a raycaster and an event system. Down, Move and Up
 * feed one pointer event and step the world once, so the handlers have run before the next check.
 * HitNames leaves input out and asks the event system directly. Drag probes report into the
 * fixture's log through a global pointer that is set only while a test runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"

namespace eng {
namespace {

// The world creates probes through AddComponent, which passes them nothing, so they reach the
// running fixture's log through this pointer. It is null outside SetUp..TearDown, and a probe
// callback dereferences it unchecked.
std::vector<std::string>* g_log = nullptr;

// Records the drag events it receives, in order.
class DragProbe : public Behaviour,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IPointerDownHandler {
  RB_COMPONENT(DragProbe, Behaviour)
 public:
  // Makes the probe turn off the drag threshold, so that even a 2 px move begins a drag.
  bool dropThreshold = false;
  // Holds the delta of the latest OnDrag only; each call overwrites the one before.
  Vec2 lastDelta;
  static void Describe(TypeInfo&) {}
  void OnPointerDown(PointerEventData&) override { g_log->push_back("down"); }
  void OnInitializePotentialDrag(PointerEventData& e) override {
    g_log->push_back("potential");
    // This callback comes with the press, before any move, so the flag is already cleared when the
    // first move is measured against the threshold.
    if (dropThreshold) e.useDragThreshold = false;
  }
  void OnBeginDrag(PointerEventData&) override { g_log->push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    g_log->push_back("drag");
    lastDelta = e.delta;
  }
  void OnEndDrag(PointerEventData&) override { g_log->push_back("end"); }
};
// The constant below exists for its initialiser: the comma expression registers the type during
// static initialisation and then yields true.
RB_TYPE(DragProbe)
const bool kDragProbeRegistered = (eng::RegisterTypes<DragProbe>(), true);

struct UiEventsTest : ::testing::Test {
  World w;
  InputSystem* input = nullptr;
  Object* canvasObj = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  EventSystem* events = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    // Set first, so that no probe can exist without a log to write to.
    g_log = &log;
    // Pixel positions in the tests rely on this size. The canvas has no scaler, so one canvas unit
    // is one pixel.
    w.screen.width = 800;
    w.screen.height = 600;
    input = &InputSystem::Install(w);
    canvasObj = w.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    raycaster = canvasObj->AddComponent<GraphicRaycaster>();
    events = w.CreateObject("EventSystem")->AddComponent<EventSystem>();
  }
  // The log dies with the fixture, so the pointer is cleared here rather than left dangling until
  // the next SetUp.
  void TearDown() override { g_log = nullptr; }

  // An image covering `r`, measured from its parent's lower-left corner.
  Image* Box(const char* name, Rect r, Transform* parent = nullptr) {
    Object* o = w.CreateObject(name, parent ? parent : &canvasObj->transform());
    auto* rt = RectTransform::Of(*o);
    // With both anchors and the pivot in the lower-left corner, anchoredPosition is the box's own
    // corner and sizeDelta its full size. Spread anchors would add the parent's size to sizeDelta.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.w, r.h};
    return o->AddComponent<Image>();
  }
  // Updates the canvases first, so boxes made or changed since the last step are hit where they
  // are now. The names keep the order of RaycastAll, topmost first.
  std::vector<std::string> HitNames(Vec2 p) {
    Canvas::ForceUpdateCanvases(&w);
    PointerEventData data(events);
    data.position = p;
    std::vector<RaycastResult> hits;
    events->RaycastAll(data, hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->name);
    return names;
  }
  // Each helper steps exactly once, so a press, a move and a release always fall in separate
  // steps.
  void Down(Vec2 p) { input->PointerDown(p); w.Step(); }
  void Move(Vec2 p) { input->PointerMove(p); w.Step(); }
  void Up(Vec2 p) { input->PointerUp(p); w.Step(); }
};

using Names = std::vector<std::string>;

TEST_F(UiEventsTest, RaycastListsTopmostFirstAndSkipsWhatCannotBeHit) {
  Image* a = Box("A", {100, 100, 200, 200});
  // In canvas space C spans 150..250 both ways, so the point 250, 250 lies exactly on its
  // upper-right corner. The expected lists count that edge as inside.
  Image* c = Box("C", {50, 50, 100, 100}, &a->transform());  // child of A, drawn over A
  Image* b = Box("B", {200, 200, 200, 200});                 // later sibling, drawn over A and C
  Vec2 p{250, 250};
  EXPECT_EQ(HitNames(p), (Names{"B", "C", "A"}));
  // Only A reaches this point: C starts at 150 and B at 200.
  EXPECT_EQ(HitNames({120, 120}), (Names{"A"}));
  EXPECT_TRUE(HitNames({10, 10}).empty());

  // The cases share the same three boxes, so each undo must restore exactly what its apply
  // changed. The group sits on A and also covers its child C, which leaves only the sibling B. A
  // colour alpha of 0 still hits on its own, but not once the threshold is 0.5.
  struct Case {
    const char* label;
    std::function<void()> apply, undo;
    Names want;
  } cases[] = {
      {"inactive child", [&] { c->gameObject().SetActive(false); }, [&] { c->gameObject().SetActive(true); }, {"B", "A"}},
      {"not a raycast target", [&] { b->raycastTarget = false; }, [&] { b->raycastTarget = true; }, {"C", "A"}},
      {"disabled graphic", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }, {"C", "A"}},
      {"group not blocking", [&] { a->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       [&] { w.Destroy(a->gameObject().GetComponent<CanvasGroup>()); }, {"B"}},
      {"invisible still hits", [&] { b->color.a = 0; }, [&] { b->color.a = 1; }, {"B", "C", "A"}},
      {"alpha threshold", [&] { b->color.a = 0; b->alphaHitTestMinimumThreshold = 0.5f; },
       [&] { b->color.a = 1; b->alphaHitTestMinimumThreshold = 0; }, {"C", "A"}},
  };
  for (auto& k : cases) {
    k.apply();
    EXPECT_EQ(HitNames(p), k.want) << k.label;
    k.undo();
    // Checking again after the undo pins a leftover change on the case that caused it instead of
    // on the next one.
    EXPECT_EQ(HitNames(p), (Names{"B", "C", "A"})) << k.label << " undone";
  }

  // Clipping: a child of A reaching outside A is hit there only without a mask.
  Box("Out", {150, 150, 200, 40}, &a->transform());  // spans x 250..450 at y 250..290 in canvas space
  EXPECT_EQ(HitNames({320, 260}), (Names{"B", "Out"}));
  // The mask cuts A's children to A's own 100..300 square. At x 320 Out is therefore gone, while
  // at x 280 it is still hit. B is A's sibling and is not affected.
  a->gameObject().AddComponent<RectMask2D>();
  EXPECT_EQ(HitNames({320, 260}), (Names{"B"}));
  EXPECT_EQ(HitNames({280, 260}), (Names{"B", "Out", "A"}));
}

TEST_F(UiEventsTest, HigherSortingOrderCanvasComesFirstAndLayerIsReadable) {
  Box("Low", {0, 0, 100, 100});
  Object* top = w.CreateObject("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  top->AddComponent<GraphicRaycaster>();
  Image* high = Box("High", {0, 0, 100, 100}, &top->transform());
  high->gameObject().SetLayer(5);
  EXPECT_EQ(HitNames({50, 50}), (Names{"High", "Low"}));
  PointerEventData data(events);
  data.position = {50, 50};
  std::vector<RaycastResult> hits;
  // High covers this point too, but it belongs to the other canvas, so this raycaster reports Low
  // alone.
  raycaster->Raycast(data, hits);  // one canvas alone
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name, "Low");
  EXPECT_EQ(hits[0].module, raycaster);
  // Emptied so that the indexes below refer to the combined result only.
  hits.clear();
  events->RaycastAll(data, hits);
  EXPECT_EQ(hits[0].gameObject->layer(), 5);
  // The index counts through the combined list: Low is the only hit on its own canvas, yet it
  // carries 1 here.
  EXPECT_EQ(hits[1].index, 1);
}

TEST_F(UiEventsTest, ClickFiresOnceOnlyWhenPressedAndReleasedOnAnInteractableButton) {
  Image* img = Box("Button", {100, 100, 100, 50});
  auto* button = img->gameObject().AddComponent<Button>();
  int clicks = 0;
  // The counter is captured by reference, so the listener may only fire while this test body runs.
  button->onClick.AddListener([&] { ++clicks; });
  w.Step();

  Down({150, 120});
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(clicks, 0);
  Up({150, 120});
  EXPECT_EQ(clicks, 1);
  // Further steps without input show that a release is not handled twice.
  w.Step(3);
  EXPECT_EQ(clicks, 1);

  Down({150, 120});
  // The button ends at 200, 150, so this release misses it and the press is dropped without a
  // click.
  Up({500, 500});  // released elsewhere
  EXPECT_EQ(clicks, 1);

  button->interactable = false;
  Down({150, 120});
  Up({150, 120});
  EXPECT_EQ(clicks, 1);
  w.Step();
  // The state colour arrives in tint, apart from the image's own color field.
  EXPECT_EQ(img->tint, button->colors.disabledColor);

  button->interactable = true;
  // The button's own flag is true again, so only the group can hold this click back.
  img->gameObject().AddComponent<CanvasGroup>()->interactable = false;
  Down({150, 120});
  Up({150, 120});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventsTest, DragPastTheThresholdBeginsDragsAndEnds) {
  Image* img = Box("Handle", {100, 100, 200, 200});
  img->gameObject().AddComponent<DragProbe>();
  w.Step();
  Down({150, 150});
  EXPECT_EQ(log, (Names{"down", "potential"}));
  Move({155, 150});  // under the 10 px threshold
  EXPECT_EQ(log, (Names{"down", "potential"}));
  // Now 15 px from the press at x 150. This one step logs both "begin" and the first "drag", and
  // the next move logs the second "drag".
  Move({165, 150});
  Move({180, 160});
  Up({180, 160});
  EXPECT_EQ(log, (Names{"down", "potential", "begin", "drag", "drag", "end"}));
}

TEST_F(UiEventsTest, DragsOnEmptySpaceGoToBackgroundHandlers) {
  Box("Panel", {0, 0, 100, 100});
  // This object has no graphic and is not under the canvas, so a raycast cannot find it. Only its
  // registration as a background handler brings it events.
  auto* probe = w.CreateObject("Camera")->AddComponent<DragProbe>();
  probe->dropThreshold = true;  // as camera panning does, so it starts with the first pixel
  events->AddBackgroundHandler(probe);
  w.Step();
  // The panel has no handlers of its own, yet being hit is enough to keep the whole gesture from
  // the background.
  Down({50, 50});  // on the panel: not for the background
  Move({60, 50});
  Up({60, 50});
  EXPECT_TRUE(log.empty());
  Down({400, 300});
  Move({402, 300});
  // The first drag already carries the full 2 px since the press.
  EXPECT_NEAR(probe->lastDelta.x, 2, 1e-4f);
  Up({402, 300});
  EXPECT_EQ(log, (Names{"down", "potential", "begin", "drag", "end"}));
}

TEST_F(UiEventsTest, SliderFollowsTheDrag) {
  // Slider 200 wide; the handle's area is the slider itself.
  Image* back = Box("Slider", {100, 100, 200, 20});
  auto* slider = back->gameObject().AddComponent<Slider>();
  // The fill starts with no size; the slider stretches it through fillRect, as the width of 200
  // checked below shows.
  Image* fill = Box("Fill", {0, 0, 0, 0}, &back->transform());
  slider->fillRect = fill->rectTransform();
  Image* handle = Box("Handle", {0, 0, 10, 0}, &back->transform());
  slider->handleRect = handle->rectTransform();
  // The handle sits in an area of its own parent: give it one that matches the bar.
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  w.Step();

  Down({150, 110});  // a quarter along
  EXPECT_NEAR(slider->value, 2.5f, 1e-3f);
  // 150 of the bar's 200 px gives 0.75, which the range 0..10 turns into 7.5. The move to 400
  // would give 1.5 and is clamped to 1.
  Move({250, 110});
  EXPECT_NEAR(slider->value, 7.5f, 1e-3f);
  Move({400, 110});  // past the end
  EXPECT_NEAR(slider->value, 10, 1e-3f);
  Up({400, 110});
  // One change for the press and one for each move. The release at the same place adds none.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(slider->normalizedValue(), 1, 1e-4f);
  Canvas::ForceUpdateCanvases(&w);
  EXPECT_NEAR(fill->rectTransform()->worldRect().w, 200, 1e-3f);
  EXPECT_NEAR(handle->rectTransform()->transform().position().x, 300, 1e-3f);

  slider->wholeNumbers = true;
  Down({163, 110});  // 31.5 % -> 3.15 -> 3
  EXPECT_NEAR(slider->value, 3, 1e-4f);
  Up({163, 110});
}

TEST_F(UiEventsTest, ScrollbarHandleFollowsTheDrag) {
  Image* bar = Box("Bar", {100, 100, 200, 20});
  auto* sb = bar->gameObject().AddComponent<Scrollbar>();
  Image* handle = Box("Handle", {0, 0, 0, 0}, &bar->transform());
  sb->handleRect = handle->rectTransform();
  sb->size = 0.5f;  // the handle is 100 long and travels 100
  std::vector<float> seen;
  sb->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  w.Step();
  EXPECT_NEAR(handle->rectTransform()->worldRect().x, 100, 1e-3f);
  EXPECT_NEAR(handle->rectTransform()->worldRect().w, 100, 1e-3f);
  Down({140, 110});  // on the handle, 10 left of its middle
  // Pressing the handle does not move it, so no change is reported.
  EXPECT_TRUE(seen.empty());
  // The pointer has moved 25 of the 100 the handle can travel, hence 0.25. The handle keeps its
  // offset from the pointer; centring it on the pointer would give 0.15.
  Move({165, 110});
  EXPECT_NEAR(sb->value, 0.25f, 1e-3f);
  Move({400, 110});
  EXPECT_NEAR(sb->value, 1, 1e-3f);
  Up({400, 110});
  EXPECT_NEAR(handle->rectTransform()->worldRect().x, 200, 1e-3f);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiEventsTest, GroupsFadeAndClipsReachTheDrawData) {
  Image* outer = Box("Outer", {0, 0, 100, 100});
  outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  outer->gameObject().AddComponent<RectMask2D>();
  Image* inner = Box("Inner", {50, 50, 100, 100}, &outer->transform());
  inner->color.a = 0.8f;
  auto* own = inner->gameObject().AddComponent<CanvasGroup>();
  own->alpha = 0.5f;
  // Alphas multiply down the tree: 0.8 of its own colour, times 0.5 from each of the two groups,
  // makes 0.2. Ignoring the parent groups leaves 0.8 x 0.5 = 0.4.
  EXPECT_NEAR(inner->drawColor().a, 0.8f * 0.25f, 1e-5f);
  own->ignoreParentGroups = true;
  EXPECT_NEAR(inner->drawColor().a, 0.8f * 0.5f, 1e-5f);
  Canvas::ForceUpdateCanvases(&w);
  Rect clip;
  ASSERT_TRUE(inner->GetClipRect(clip));
  // Inner reaches to 150, but its clip is the rectangle of Outer, the parent that holds the mask.
  EXPECT_EQ(clip, (Rect{0, 0, 100, 100}));
  EXPECT_FALSE(outer->GetClipRect(clip));  // a mask does not clip its own graphic
  std::vector<Graphic*> order;
  canvasObj->GetComponent<Canvas>()->GetDrawList(order);
  // Must stop the test when it fails, because size() - 2 would wrap around on a shorter list.
  ASSERT_GE(order.size(), 2u);
  // The draw list runs back to front, the reverse of hit order, so the child comes last.
  EXPECT_EQ(order[order.size() - 2], outer);
  EXPECT_EQ(order.back(), inner);
}

TEST_F(UiEventsTest, ScrollRectDragMovesContentWithinTheViewAndCancelsTheClick) {
  Image* view = Box("View", {0, 0, 200, 100});
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->vertical = false;
  // Without coasting, the content stays where the release leaves it and exact positions can be
  // checked.
  scroll->inertia = false;
  Image* content = Box("Content", {0, 0, 600, 100}, &view->transform());
  scroll->content = content->rectTransform();
  Image* item = Box("Item", {0, 0, 100, 100}, &content->transform());
  auto* button = item->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  w.Step();
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4f);

  Down({50, 50});
  Move({30, 50});  // 20 px left: a drag, which takes the press from the button
  Move({-170, 50});  // the content follows from where the drag began
  Up({-170, 50});
  EXPECT_EQ(clicks, 0);
  // The drag began at x 30, so the content moves 30 - (-170) = 200 and the first 20 px do not
  // count. It can travel 600 - 200 = 400, which makes the position 0.5.
  EXPECT_NEAR(content->rectTransform()->anchoredPosition.x, -200, 1e-3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4f);

  // Dragging far past the end stops at the end.
  Down({150, 50});
  Move({120, 50});
  // 620 px from where this drag began would put the content at -820; it stops at -400.
  Move({-500, 50});
  Up({-500, 50});
  EXPECT_NEAR(content->rectTransform()->anchoredPosition.x, -400, 1e-3f);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);

  scroll->SetHorizontalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->rectTransform()->anchoredPosition.x, -100, 1e-3f);

  // A linked scrollbar shows the position, and a value code gives it moves the content.
  Image* bar = Box("Bar", {0, 120, 200, 20});
  auto* sb = bar->gameObject().AddComponent<Scrollbar>();
  sb->handleRect = Box("Handle", {0, 0, 0, 0}, &bar->transform())->rectTransform();
  scroll->horizontalScrollbar = sb;
  w.Step();
  EXPECT_NEAR(sb->value, 0.25f, 1e-4f);
  EXPECT_NEAR(sb->size, 200.0f / 600.0f, 1e-4f);
  int changes = 0;
  // Added after the step that first filled the scrollbar in, so only the assignment below is
  // counted.
  sb->onValueChanged.AddListener([&](float) { ++changes; });
  // A plain field write; the next step notices it, reports one change and moves the content. The
  // content's new position must not come back as a second change.
  sb->value = 1;
  w.Step();
  EXPECT_EQ(changes, 1);
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4f);
  EXPECT_NEAR(scroll->content->anchoredPosition.x, -400, 1e-3f);
}


TEST_F(UiEventsTest, ScrollRectCoastsAfterAFlingAndTheWheelScrolls) {
  Image* view = Box("View", {0, 0, 200, 100});
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->vertical = false;
  Image* content = Box("Content", {0, 0, 2000, 100}, &view->transform());
  scroll->content = content->rectTransform();
  w.Step();
  Down({150, 50});
  Move({130, 50});
  Move({90, 50});
  Move({50, 50});
  // Read before Up, since the step inside Up may already coast.
  float atRelease = content->rectTransform()->anchoredPosition.x;
  Up({50, 50});
  w.Step();
  float v1 = scroll->velocity().x;
  EXPECT_LT(v1, 0);
  EXPECT_LT(content->rectTransform()->anchoredPosition.x, atRelease);
  w.Step(10);
  // The velocity is negative while moving left, so a greater value means a slower one.
  EXPECT_GT(scroll->velocity().x, v1);  // slowing down
  w.Step(500);
  // An exact comparison: the velocity has to reach zero, not just become small, or the content
  // would never rest.
  EXPECT_EQ(scroll->velocity().x, 0);
  float rest = content->rectTransform()->anchoredPosition.x;
  EXPECT_GE(rest, -1800 - 1e-3f);
  w.Step(5);
  EXPECT_EQ(content->rectTransform()->anchoredPosition.x, rest);

  // The wheel over the view moves a horizontal-only view sideways, within its bounds.
  scroll->SetHorizontalNormalizedPosition(0);
  // The wheel acts on what is under the pointer, so the pointer is first put over the view.
  input->PointerMove({100, 50});
  input->Wheel({0, 30});  // wheel up: on toward the later items
  w.Step();
  EXPECT_NEAR(content->rectTransform()->anchoredPosition.x, -30, 1e-3f);
  // From -30 this would take the content to 70; it stops at 0, the start of the range.
  input->Wheel({0, -100});
  w.Step();
  EXPECT_NEAR(content->rectTransform()->anchoredPosition.x, 0, 1e-3f);
}


TEST_F(UiEventsTest, WorldSpaceCanvasIsHitThroughTheMainCameraUnderTheOverlay) {
  Object* camObj = w.CreateObject("Main Camera");
  // The canvas is given no camera in this test, so the mapping to the screen has to come from this
  // one.
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition(Vec3{0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 5;  // 60 pixels per unit on a 600 high screen

  Object* sign = w.CreateObject("Sign");
  sign->transform().SetPosition(Vec3{1, 1, 0});
  auto* cv = sign->AddComponent<Canvas>();
  cv->renderMode = RenderMode::WorldSpace;
  sign->AddComponent<GraphicRaycaster>();
  auto* rt = RectTransform::Of(*sign);
  rt->sizeDelta = {4, 2};  // world x -1..3, y 0..2
  sign->AddComponent<Image>();
  Canvas::ForceUpdateCanvases(&w);
  // For a world-space canvas, worldRect is in world units; screenRect below converts it through
  // the camera, with world 0, 0 at pixel 400, 300.
  EXPECT_EQ(rt->worldRect(), (Rect{-1, 0, 4, 2}));
  Rect s = rt->screenRect();
  EXPECT_NEAR(s.x, 400 - 60, 1e-2f);
  EXPECT_NEAR(s.y, 300, 1e-2f);
  EXPECT_NEAR(s.w, 240, 1e-2f);

  // 120 px right of and 60 px above the screen centre is world 2, 1, which is inside the sign.
  EXPECT_EQ(HitNames({520, 360}), (Names{"Sign"}));
  EXPECT_TRUE(HitNames({100, 100}).empty());
  Box("Overlay", {500, 340, 50, 50});
  EXPECT_EQ(HitNames({520, 360}), (Names{"Overlay", "Sign"}));
}

}  // namespace
}  // namespace eng
