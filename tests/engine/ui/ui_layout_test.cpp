/*
 * Pins down where the UI layout puts rectangles, by building small element trees in code, laying
 * them out and comparing the results with hand-computed numbers. A fixture supplies an 800 x 600
 * screen and a bare canvas, and tests hang elements on it through one helper that fills in
 * anchors, pivot, position and size. Changes to the screen or to fields are followed by
 * Canvas::ForceUpdateCanvases before the results are read, while some RectTransform setters are
 * read back directly. Y grows upward, so a rectangle's x and y are its lower-left corner. The last
 * two tests turn to the data side: components filled from JSON, and the type registry the names
 * are looked up in.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace eng {
namespace {

// Compares the four parts separately and without stopping, so one failure shows which sides are
// off. The label tells apart cases that share a loop or a test.
void ExpectRect(const Rect& r, const Rect& want, const char* label) {
  EXPECT_NEAR(r.x, want.x, 1e-3f) << label;
  EXPECT_NEAR(r.y, want.y, 1e-3f) << label;
  EXPECT_NEAR(r.w, want.w, 1e-3f) << label;
  EXPECT_NEAR(r.h, want.h, 1e-3f) << label;
}

// Runs no layout pass of its own. A test adds its elements and components first and then forces
// the update, so the canvas can still be given a scaler before anything is measured.
struct UiLayoutTest : ::testing::Test {
  World w;
  Object* canvasObj = nullptr;
  Canvas* canvas = nullptr;

  void SetUp() override {
    w.screen.width = 800;
    w.screen.height = 600;
    canvasObj = w.CreateObject("Canvas");
    canvas = canvasObj->AddComponent<Canvas>();
  }
  // A null parent means the canvas itself. The fields are written directly, so the element's
  // rectangle is to be read after a forced update or after a call to one of the setters.
  RectTransform* Element(const char* name, Transform* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    Object* o = w.CreateObject(name, parent ? parent : &canvasObj->transform());
    auto* rt = RectTransform::Of(*o);
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
};

// 1280 x 720 against a reference of 800 x 600 gives 1.6 across and 1.2 down, so the rows can tell
// the axes apart. Match 0 takes the width's ratio, 1 the height's, and 0.5 their geometric mean,
// about 1.386. Expand takes the smaller ratio and Shrink the larger; with match at 0, the Expand
// row would give 1.6 if the mode were ignored.
TEST_F(UiLayoutTest, ScalerMapsReferenceResolutionToScreen) {
  struct Case {
    int w, h;
    ScreenMatchMode mode;
    float match;
    float scale;
  } cases[] = {
      {1600, 1200, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
      {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0, 1.6f},
      {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 1, 1.2f},
      {1280, 720, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.6f * 1.2f)},
      {1280, 720, ScreenMatchMode::Expand, 0, 1.2f},
      {1280, 720, ScreenMatchMode::Shrink, 0, 1.6f},
  };
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {800, 600};
  // A 100 x 50 box pinned to the upper-right corner, 10 units in.
  auto* box = Element("Box", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
  // One scaler and one box serve all the rows, so a scale left over from the row before would show
  // up as a failure.
  for (auto& c : cases) {
    w.screen.width = c.w;
    w.screen.height = c.h;
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    Canvas::ForceUpdateCanvases(&w);
    float k = canvas->scaleFactor();
    EXPECT_NEAR(k, c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
    // The canvas is measured in units and must still cover the whole screen once scaled: at 1.6,
    // 1280 x 720 pixels are 800 x 450 units.
    auto* root = canvasObj->GetComponent<RectTransform>();
    EXPECT_NEAR(root->size().x * k, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(root->size().y * k, static_cast<float>(c.h), 1e-2f);
    // screenRect is in pixels, so the 10 unit gap and the 100 unit width grow with the scale: at
    // 1.6 the right edge lies at 1280 - 16 = 1264 and the box is 160 wide.
    Rect s = box->screenRect();
    EXPECT_NEAR(s.x + s.w, c.w - 10 * k, 1e-2f);
    EXPECT_NEAR(s.y + s.h, c.h - 10 * k, 1e-2f);
    EXPECT_NEAR(s.w, 100 * k, 1e-2f);
  }
}

// On 1082 x 2402 the match alone gives sqrt(1082/1280 * 2402/720), about 1.68 pixels a unit. That
// is less than the 2.625 pixels in a point, so the scale is raised to 2.625 and the width becomes
// 1082 / 2.625 = 412.19 units.
TEST_F(UiLayoutTest, ADenseSmallScreenKeepsItsUnitsAtLeastAPointAndTheScaleLeavesItRoom) {
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  scaler->minPointsPerUnit = 1;
  // The cap on enlargement. A player scale of 1.5 would make 3.94 pixels a unit and leave 275
  // units across, so the scale stops at 1082 / 412 = 2.626, which leaves 2402 / 2.626 = 914.62
  // units of height.
  scaler->minCanvasUnits = {412, 412};
  struct Case {
    int w, h;
    float ratio, playerScale;
    Vec2 canvasUnits;
  } cases[] = {
      {1280, 720, 1, 1, {1280, 720}},
      {1082, 2402, 2.625f, 1, {412.19f, 915.05f}},  // a phone: one unit a point, not a shrunken desktop
      {1082, 2402, 2.625f, 1.5f, {412, 914.62f}},  // no smaller than the layout's least room
      {1082, 2402, 2.625f, 0.75f, {549.59f, 1220.06f}},
      {1280, 720, 1, 1.5f, {853.33f, 480}},
  };
  // The player's scale multiplies the result after the one-point floor, so 0.75 may go below it:
  // 2.625 * 0.75 = 1.969 pixels a unit, or 549.59 units across. At 1280 x 720 and 1.5 neither
  // limit bites, and the units are simply divided by 1.5.
  for (const Case& c : cases) {
    w.screen.width = c.w;
    w.screen.height = c.h;
    w.screen.pixelRatio = c.ratio;
    scaler->scaleFactor = c.playerScale;
    Canvas::ForceUpdateCanvases(&w);
    Vec2 size = canvasObj->GetComponent<RectTransform>()->size();
    EXPECT_NEAR(size.x, c.canvasUnits.x, 0.05f) << c.w << "x" << c.h << " at " << c.playerScale;
    EXPECT_NEAR(size.y, c.canvasUnits.y, 0.05f) << c.w << "x" << c.h << " at " << c.playerScale;
  }
}

// With no scaler here a unit is a pixel. A variant overrides just the fields it sets, and the rest
// come from the element as authored.
TEST_F(UiLayoutTest, AVariantPlacesAnElementWhileItHoldsAndItsOwnPlaceComesBack) {
  auto* box = Element("Box", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
  auto* adapt = box->gameObject().AddComponent<AdaptiveRect>();
  RectVariant tall;
  tall.maxAspect = 0.8f;
  tall.anchorMin = tall.anchorMax = tall.pivot = {0, 0};
  tall.anchoredPosition = {20, 30};
  adapt->variants.push_back(tall);
  // 400 x 900 meets this condition too, but the tall variant comes first in the list and wins
  // alone: the box keeps its 100 x 50 size and does not pick up 60 x 40 from here.
  RectVariant narrow;
  narrow.maxWidth = 700;
  narrow.sizeDelta = {60, 40};
  adapt->variants.push_back(narrow);
  struct Case {
    int w, h;
    int chosen;
    Rect placed;
  } cases[] = {
      {800, 600, -1, {690, 540, 100, 50}}, {400, 900, 0, {20, 30, 100, 50}}, {600, 600, 1, {530, 550, 60, 40}},
      {800, 600, -1, {690, 540, 100, 50}},  // back as authored
  };
  // current() is the index of the variant in force, or -1 for none. 600 x 600 has aspect 1, too
  // wide for the first, so the second applies with the authored corner and inset: x = 600 - 10 -
  // 60 = 530, y = 600 - 10 - 40 = 550.
  for (const Case& c : cases) {
    w.screen.width = c.w;
    w.screen.height = c.h;
    Canvas::ForceUpdateCanvases(&w);
    EXPECT_EQ(adapt->current(), c.chosen) << c.w << "x" << c.h;
    ExpectRect(box->worldRect(), c.placed, "variant");
  }
}

// Shrinking must not overwrite the designed 700 x 500, or the panel could not grow back. On 500 x
// 400 the margins leave 480 x 380; on 1000 x 800 the full size fits and is centred at (150, 150).
TEST_F(UiLayoutTest, APanelFitsItsParentAndGrowsBackWithIt) {
  auto* panel = Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 500});
  panel->gameObject().AddComponent<FitInParent>()->margin = {10, 10};
  w.screen.width = 500;
  w.screen.height = 400;
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(panel->worldRect(), {10, 10, 480, 380}, "capped to the parent less the margins");
  w.screen.width = 1000;
  w.screen.height = 800;
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(panel->worldRect(), {150, 150, 700, 500}, "as designed once there is room");
}

// Four tabs preferring 64 need 256 in a row of 200, so the missing 56 is split into 14 each, which
// leaves 50.
TEST_F(UiLayoutTest, ARowShortOfRoomShrinksItsChildrenTowardTheirMinimum) {
  auto* row = Element("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 40});
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->childControlWidth = true;
  h->childForceExpandWidth = false;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(Element("Tab", &row->transform(), {}, {}, {0.5f, 0.5f}, {}, {64, 40}));
    auto* le = kids.back()->gameObject().AddComponent<LayoutElement>();
    le->preferredWidth = 64;
    le->minWidth = 44;
  }
  Canvas::ForceUpdateCanvases(&w);
  for (auto* k : kids) EXPECT_NEAR(k->size().x, 50, 1e-3f) << "each gives up the same share";
  // A quarter of 100 is 25, under the minimum of 44, so the tabs stop at 44 and their total of 176
  // runs past the row.
  row->SetSizeDelta({100, 40});
  Canvas::ForceUpdateCanvases(&w);
  for (auto* k : kids) EXPECT_NEAR(k->size().x, 44, 1e-3f) << "never below its minimum";
}

TEST_F(UiLayoutTest, AnchorsAndPivotPlaceTheRectangle) {
  // Parent: 400 x 300 in the middle of an 800 x 600 canvas, so [200, 600] x [150, 450].
  auto* parent = Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  // With anchors at one point, sizeDelta is the size: for "upper-right" the pivot lands at (600 -
  // 10, 450 - 20) = (590, 430), and taking off 100 x 50 gives (490, 380). With anchors apart,
  // sizeDelta is added to the span between them: "stretch inset" is 400 - 20 by 300 - 40.
  struct Case {
    const char* label;
    Vec2 amin, amax, pivot, pos, size;
    Rect want;
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
      {"lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {210, 170, 100, 50}},
      {"upper-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {490, 380, 100, 50}},
      {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {210, 170, 380, 260}},
      {"stretch across", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 5}, {0, 30}, {200, 305, 400, 30}},
  };
  for (auto& c : cases) {
    // Elements from earlier rows stay under the parent. It has no layout group, so they do not
    // move one another.
    auto* rt = Element(c.label, &parent->transform(), c.amin, c.amax, c.pivot, c.pos, c.size);
    Canvas::ForceUpdateCanvases(&w);
    ExpectRect(rt->worldRect(), c.want, c.label);
    // The Transform holds the pivot in canvas space.
    Vec2 pivotWorld{c.want.x + c.pivot.x * c.want.w, c.want.y + c.pivot.y * c.want.h};
    EXPECT_NEAR(rt->transform().position().x, pivotWorld.x, 1e-3f) << c.label;
    EXPECT_NEAR(rt->transform().position().y, pivotWorld.y, 1e-3f) << c.label;
  }
}

// The uneven pivot is there to show that offsets are distances from the anchors to the edges,
// whatever the pivot: the width is 800 - 10 - 30 = 760 and the height 600 - 20 - 40 = 540. Setting
// the upper offset must also leave the lower one as it was, which the check on offsetMin covers.
TEST_F(UiLayoutTest, OffsetsInsetAStretchedElement) {
  auto* rt = Element("Panel", nullptr, {0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {0, 0});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ExpectRect(rt->worldRect(), {10, 20, 760, 540}, "inset");
  EXPECT_NEAR(rt->offsetMin().x, 10, 1e-4f);
  EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4f);
}

// The first update puts the Transform in its place, so that the next one can see the Translate as
// a change and carry it back: (10, 10) becomes (15, 7). The setter works the other way and reaches
// the Transform with no update between.
TEST_F(UiLayoutTest, CodeMovesOfTheTransformBecomeAnchoredPosition) {
  auto* rt = Element("Box", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  Canvas::ForceUpdateCanvases(&w);
  rt->transform().Translate({5, -3, 0});
  Canvas::ForceUpdateCanvases(&w);
  EXPECT_NEAR(rt->anchoredPosition.x, 15, 1e-4f);
  EXPECT_NEAR(rt->anchoredPosition.y, 7, 1e-4f);
  rt->SetAnchoredPosition({0, 0});
  EXPECT_NEAR(rt->transform().position().x, 0, 1e-4f);
}

TEST_F(UiLayoutTest, LayoutGroupsPlaceActiveChildren) {
  // A 400 x 100 strip at the canvas's lower-left corner.
  auto* row = Element("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100});
  // The padding is given as left, right, top, bottom. Items start at x = 10, and the top padding
  // puts them at y = 100 - 5 - 40 = 55. Each step to the right is 50 + 5, so the hidden second
  // item leaves neither a hole nor a double gap.
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 0, 5, 0};
  h->spacing = 5;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 4; ++i) kids.push_back(Element("Item", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {50, 40}));
  kids[1]->gameObject().SetActive(false);
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(kids[0]->worldRect(), {10, 55, 50, 40}, "first");
  ExpectRect(kids[2]->worldRect(), {65, 55, 50, 40}, "second active");
  ExpectRect(kids[3]->worldRect(), {120, 55, 50, 40}, "third active");

  // Ignored children keep their own place.
  kids[1]->gameObject().SetActive(true);
  // Active again but ignored, this item must not push the next one from 65 to 120.
  kids[1]->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(kids[2]->worldRect(), {65, 55, 50, 40}, "ignored child skipped");

  // A controlling column stretches children across its width.
  auto* col = Element("Column", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 200}, {200, 300});
  // The column spans y from 200 to 500 and fills from the top: the first child sits at 500 - 30 =
  // 470, the second at 470 - 10 - 40 = 420. Widths of 20 become 200, while the heights stay the
  // children's own.
  auto* v = col->gameObject().AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = true;
  v->childForceExpandWidth = true;
  v->childForceExpandHeight = false;
  v->spacing = 10;
  v->childAlignment = TextAnchor::UpperCenter;
  auto* a = Element("A", &col->transform(), {}, {}, {0.5f, 0.5f}, {}, {20, 30});
  auto* b = Element("B", &col->transform(), {}, {}, {0.5f, 0.5f}, {}, {20, 40});
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(a->worldRect(), {0, 470, 200, 30}, "column first");
  ExpectRect(b->worldRect(), {0, 420, 200, 40}, "column second");

  // Grid: three columns of 50 x 50 cells, 10 apart, filled row by row.
  auto* grid = Element("Grid", nullptr, {0, 0}, {0, 0}, {0, 0}, {400, 0}, {300, 200});
  // The strip is wide enough for five cells (5 * 50 + 4 * 10 = 290 of 300), so it is the column
  // count that breaks the row after three. A cell's step is 60: cell 2 is at x = 400 + 120, and
  // the second row at y = 150 - 60 = 90. The children's own 10 x 10 size is replaced by cellSize.
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->cellSize = {50, 50};
  g->spacing = {10, 10};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 3;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Element("Cell", &grid->transform(), {}, {}, {0.5f, 0.5f}, {}, {10, 10}));
  Canvas::ForceUpdateCanvases(&w);
  ExpectRect(cells[0]->worldRect(), {400, 150, 50, 50}, "cell 0");
  ExpectRect(cells[2]->worldRect(), {520, 150, 50, 50}, "cell 2");
  ExpectRect(cells[3]->worldRect(), {400, 90, 50, 50}, "cell 3");
  ExpectRect(cells[4]->worldRect(), {460, 90, 50, 50}, "cell 4");
  // Three columns and two rows, the last one part full: 3 * 50 + 2 * 10 = 170 by 2 * 50 + 10 =
  // 110.
  EXPECT_NEAR(g->PreferredSize().x, 170, 1e-3f);
  EXPECT_NEAR(g->PreferredSize().y, 110, 1e-3f);
}

// The fitter takes its width from the layout group on the same object: padding, three items and
// the two gaps between them make 104, in place of the 10 it began with. The vertical fit is left
// alone, so the height stays 60.
TEST_F(UiLayoutTest, ContentSizeFitterGrowsWithTheRow) {
  auto* row = Element("Content", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 60});
  auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
  h->padding = {4, 6, 0, 0};
  h->spacing = 2;
  row->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) Element("Item", &row->transform(), {}, {}, {0.5f, 0.5f}, {}, {30, 30});
  Canvas::ForceUpdateCanvases(&w);
  EXPECT_NEAR(row->size().x, 4 + 6 + 3 * 30 + 2 * 2, 1e-3f);
  EXPECT_NEAR(row->size().y, 60, 1e-3f);
}

// Resolves paths against the world's scene, as the loader does for "/..." paths.
struct SceneContext : LoadContext {
  // Held by reference, so the world must outlive the context.
  World& w;
  // Problems are gathered here with the path of the field they arose in, so a test can check both
  // how many there were and what they say.
  std::vector<std::string> errors;
  explicit SceneContext(World& world) : w(world) {}
  void Error(const std::string& what) override { errors.push_back(PathString() + ": " + what); }
  // Calls assign at once, so the target must exist before the fields are loaded. A path that finds
  // nothing assigns null.
  void ResolveObject(const std::string& path, std::function<void(Object*)> assign) override { assign(w.FindByPath(path)); }
  // A missing object and an object without that component both end as null.
  void ResolveComponent(const std::string& path, const TypeInfo& type, std::function<void(Component*)> assign) override {
    Object* o = w.FindByPath(path);
    assign(o ? o->GetComponentByType(type) : nullptr);
  }
  int LayerByName(const std::string& name) override { return World::LayerByName(name); }
};

TEST_F(UiLayoutTest, WidgetsAreBuiltFromData) {
  Object* panel = w.CreateObject("Panel", &canvasObj->transform());
  Object* o = w.CreateObject("Play", &panel->transform());
  SceneContext ctx(w);
  // Goes the way data does: the type is found by its name and the fields are set through its type
  // information. The name must be a registered one, as the lookup is dereferenced straight away;
  // the casts below rely on it matching the class.
  auto load = [&](Object* target, const char* type, const char* json) {
    Component* c = target->AddComponent(*TypeRegistry::Find(type));
    LoadFields(c->Type(), c, Json::parse(json), ctx);
    return c;
  };
  auto* rt = static_cast<RectTransform*>(load(o, "RectTransform",
      R"({"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 12], "sizeDelta": [-20, 40]})"));
  auto* img = static_cast<Image*>(load(o, "Image", R"({"color": "#ff000080", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25})"));
  auto* button = static_cast<Button*>(load(o, "Button",
      R"({"interactable": true, "colors": {"pressedColor": [0.5, 0.5, 0.5]},
          "onClick": [{"target": "Canvas/Panel", "component": "GameObject", "method": "SetActive", "arg": false}]})"));
  auto* group = static_cast<HorizontalLayoutGroup*>(load(panel, "HorizontalLayoutGroup",
      R"({"padding": {"left": 3, "top": 4}, "spacing": 6, "childAlignment": "MiddleCenter", "childControlWidth": true})"));
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(rt->anchorMax, (Vec2{1, 0}));
  EXPECT_EQ(rt->sizeDelta, (Vec2{-20, 40}));
  EXPECT_EQ(img->type, ImageType::Filled);
  EXPECT_EQ(img->fillMethod, FillMethod::Horizontal);
  // The fourth byte of "#ff000080" is alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(img->color.a, 128 / 255.0f, 1e-3f);
  EXPECT_NEAR(button->colors.pressedColor.r, 0.5f, 1e-6f);
  EXPECT_EQ(group->padding.left, 3);
  EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
  EXPECT_TRUE(group->childControlWidth);
  // Runs the onClick entry loaded above, whose path names the panel and whose argument is false,
  // so the button hides its own parent.
  button->Press();
  EXPECT_FALSE(panel->activeSelf());

  // An unknown enum name must give exactly one error, and its text must offer a valid value so
  // that whoever wrote the data can mend it.
  load(o, "Slider", R"({"direction": "Sideways"})");
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_NE(ctx.errors[0].find("LeftToRight"), std::string::npos) << ctx.errors[0];
}

// Loads nothing: it checks that the registry knows the type, field and method names that data
// refers to. The ASSERTs stop the test before a null type is dereferenced.
TEST_F(UiLayoutTest, SettingsLoadFromData) {
  const TypeInfo* t = TypeRegistry::Find("RectTransform");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}) EXPECT_NE(t->FindField(f), nullptr) << f;
  const TypeInfo* b = TypeRegistry::Find("Button");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->FindField("onClick"), nullptr);
  EXPECT_NE(b->FindField("interactable"), nullptr);  // from Selectable
  EXPECT_NE(b->FindMethod("Press"), nullptr);
  for (const char* n : {"Canvas", "CanvasScaler", "CanvasGroup", "Image", "Text", "ScrollRect", "Scrollbar", "Slider",
                        "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "LayoutElement", "Mask",
                        "RectMask2D", "GraphicRaycaster", "EventSystem", "ContentSizeFitter"})
    EXPECT_NE(TypeRegistry::Find(n), nullptr) << n;
}

}  // namespace
}  // namespace eng
