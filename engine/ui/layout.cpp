/*
 * Measures and places interface elements in rows, columns and grids, and resizes elements to fit
 * their content. Measuring goes through PreferredSize, which asks ChildPreferred about each child
 * and so recurses into nested groups; placing goes through SetLayout, which divides the element's
 * current rectangle and hands positions to PlaceChild. Both start from LayoutChildren, so they
 * agree on which children count. A group's own rectangle must be settled before its SetLayout
 * runs, since the children are placed from it. Offsets inside a group run right and down from its
 * upper-left corner until PlaceChild converts them.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.hpp"

namespace eng {

// The first call builds the table and later calls return the same one, so the reference stays
// valid. Each entry carries its own value, so the order of entries need not follow the enum.
const std::vector<std::pair<const char*, GridCorner>>& EnumNames<GridCorner>::Table() {
  static const std::vector<std::pair<const char*, GridCorner>> t = {{"UpperLeft", GridCorner::UpperLeft},
                                                                   {"UpperRight", GridCorner::UpperRight},
                                                                   {"LowerLeft", GridCorner::LowerLeft},
                                                                   {"LowerRight", GridCorner::LowerRight}};
  return t;
}
const std::vector<std::pair<const char*, GridAxis>>& EnumNames<GridAxis>::Table() {
  static const std::vector<std::pair<const char*, GridAxis>> t = {{"Horizontal", GridAxis::Horizontal},
                                                                 {"Vertical", GridAxis::Vertical}};
  return t;
}
const std::vector<std::pair<const char*, GridConstraint>>& EnumNames<GridConstraint>::Table() {
  static const std::vector<std::pair<const char*, GridConstraint>> t = {
      {"Flexible", GridConstraint::Flexible},
      {"FixedColumnCount", GridConstraint::FixedColumnCount},
      {"FixedRowCount", GridConstraint::FixedRowCount}};
  return t;
}
const std::vector<std::pair<const char*, FitMode>>& EnumNames<FitMode>::Table() {
  static const std::vector<std::pair<const char*, FitMode>> t = {{"Unconstrained", FitMode::Unconstrained},
                                                                {"MinSize", FitMode::MinSize},
                                                                {"PreferredSize", FitMode::PreferredSize}};
  return t;
}

void RectOffset::Describe(TypeInfo& t) {
  t.field("left", &RectOffset::left);
  t.field("right", &RectOffset::right);
  t.field("top", &RectOffset::top);
  t.field("bottom", &RectOffset::bottom);
}

void LayoutElement::Describe(TypeInfo& t) {
  t.field("ignoreLayout", &LayoutElement::ignoreLayout);
  t.field("minWidth", &LayoutElement::minWidth);
  t.field("minHeight", &LayoutElement::minHeight);
  t.field("preferredWidth", &LayoutElement::preferredWidth);
  t.field("preferredHeight", &LayoutElement::preferredHeight);
  t.field("flexibleWidth", &LayoutElement::flexibleWidth);
  t.field("flexibleHeight", &LayoutElement::flexibleHeight);
  t.method("SetIgnoreLayout", &LayoutElement::SetIgnoreLayout);
}

// LayoutGroup ------------------------------------------------------------------

void LayoutGroup::Describe(TypeInfo& t) {
  t.field("padding", &LayoutGroup::padding);
  t.field("childAlignment", &LayoutGroup::childAlignment);
}

// Collects direct children only, in sibling order, which becomes the placing order. Measuring and
// placing both call this, so a child skipped here neither takes up room nor gets moved.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto* c : transform().children()) {
    Object& o = c->gameObject();
    if (o.IsDestroyed() || !o.activeSelf()) continue;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    // A disabled LayoutElement counts as absent, so its ignoreLayout has no effect.
    if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    rt->Recompute();  // sizes set since the last pass count
    out.push_back(rt);
  }
  return out;
}

// The first source that answers wins: LayoutElement, nested group, text, then the base size. A
// preferred size is raised to the minimum, so preferred 50 with minimum 80 gives 80; an unset
// minimum of -1 changes nothing. A minimum alone also ends the search, hiding what a nested group
// or text would need. An element that sets neither on this axis falls through.
float LayoutGroup::ChildPreferred(RectTransform* child, int axis) {
  Object& o = child->gameObject();
  if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled()) {
    float pref = axis == 0 ? le->preferredWidth : le->preferredHeight;
    float mn = axis == 0 ? le->minWidth : le->minHeight;
    if (pref >= 0) return std::max(pref, mn);
    if (mn >= 0) return mn;
  }
  if (auto* g = o.GetComponent<LayoutGroup>(); g && g->enabled()) {
    Vec2 p = g->PreferredSize();
    return axis == 0 ? p.x : p.y;
  }
  if (auto* t = o.GetComponent<Text>(); t && t->enabled()) {
    // Height depends on wrapping, so it is measured at the width the child has at this moment;
    // width is measured unwrapped.
    Vec2 p = t->PreferredSize(axis == 1 ? child->size().x : 0);
    return axis == 0 ? p.x : p.y;
  }
  Vec2 base = child->layoutBaseSize();
  return axis == 0 ? base.x : base.y;
}

// Converts an upper-left corner with y down into a pivot position with y up. With pivot (0.5,
// 0.5), a 100 by 40 child at x 10, y 20 gets position (60, -40): 10 + 50 across and -20 - 20 down.
void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, float w, float h) {
  Vec2 pv = child->pivot;
  child->DriveByLayout({x + pv.x * w, -y - (1 - pv.y) * h}, {w, h});
}

// Rows and columns ---------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Describe(TypeInfo& t) {
  t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  t.field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

namespace {
// An unset flexible size is -1; clamping it to 0 keeps it from taking away from the summed
// weights.
float Flexible(RectTransform* child, int axis) {
  if (auto* le = child->gameObject().GetComponent<LayoutElement>(); le && le->enabled())
    return std::max(0.0f, axis == 0 ? le->flexibleWidth : le->flexibleHeight);
  return 0;
}
}  // namespace

// Works in main and cross axes so that rows and columns share one path: a is the main axis, c the
// other. All sizes are gathered before any child is placed, because spare room and alignment
// depend on the total.
void HorizontalOrVerticalLayoutGroup::SetLayout() {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  RectTransform* self = RectTransform::Of(gameObject());
  Rect r = self->rect();
  const int a = MainAxis(), c = 1 - a;
  float innerMain = a == 0 ? r.w - padding.horizontal() : r.h - padding.vertical();
  float innerCross = a == 0 ? r.h - padding.vertical() : r.w - padding.horizontal();
  bool controlMain = a == 0 ? childControlWidth : childControlHeight;
  bool controlCross = a == 0 ? childControlHeight : childControlWidth;
  bool expandMain = a == 0 ? childForceExpandWidth : childForceExpandHeight;
  bool expandCross = a == 0 ? childForceExpandHeight : childForceExpandWidth;

  size_t n = kids.size();
  std::vector<float> mainSize(n), crossSize(n), weight(n);
  // The early return for no children matters here: n is unsigned, and n - 1 would wrap at zero.
  float total = spacing * static_cast<float>(n - 1);
  float weights = 0;
  for (size_t i = 0; i < n; ++i) {
    RectTransform* k = kids[i];
    mainSize[i] = controlMain ? ChildPreferred(k, a) : (a == 0 ? k->size().x : k->size().y);
    // An expanded child fills the cross axis but is never cut below its preferred size, so it can
    // stick out of a small group.
    crossSize[i] = controlCross ? (expandCross ? std::max(innerCross, ChildPreferred(k, c)) : ChildPreferred(k, c))
                                : (c == 0 ? k->size().x : k->size().y);
    // Only controlled children get a weight. Force-expand raises it to at least 1, so children
    // without a flexible size still share the spare room.
    weight[i] = controlMain ? std::max(Flexible(k, a), expandMain ? 1.0f : 0.0f) : 0;
    weights += weight[i];
    total += mainSize[i];
  }
  // Shares out spare room by weight. With 300 inside, spacing 10 and children of 50 and 100, 140
  // is spare; equal weights give 120 and 170, which fill the row with the gap. Children are not
  // shrunk when the total is too large.
  if (weights > 0 && total < innerMain) {
    float extra = innerMain - total;
    for (size_t i = 0; i < n; ++i) mainSize[i] += extra * weight[i] / weights;
    total = innerMain;
  }
  Vec2 f = TextAnchorFraction(childAlignment);
  float alignMain = a == 0 ? f.x : 1 - f.y;  // from the left / from the top
  float alignCross = a == 0 ? 1 - f.y : f.x;
  // When the weights took the spare room the difference is zero and alignment has no effect. An
  // oversized total makes it negative, so centred content overflows both ends equally.
  float cursor = (a == 0 ? padding.left : padding.top) + (innerMain - total) * alignMain;
  float crossStart = a == 0 ? padding.top : padding.left;
  for (size_t i = 0; i < n; ++i) {
    float cross = crossStart + (innerCross - crossSize[i]) * alignCross;
    if (a == 0) PlaceChild(kids[i], cursor, cross, mainSize[i], crossSize[i]);
    else PlaceChild(kids[i], cross, cursor, crossSize[i], mainSize[i]);
    cursor += mainSize[i] + spacing;
  }
}

// Sums the main axis, takes the largest child across, then adds padding. A column of 100x30 and
// 80x50 with spacing 5 and padding 10 on every side needs 120x105. Without children only the
// padding remains. Control flags are not consulted here.
Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  auto kids = LayoutChildren();
  const int a = MainAxis(), c = 1 - a;
  float main = 0, cross = 0;
  for (auto* k : kids) {
    main += ChildPreferred(k, a);
    cross = std::max(cross, ChildPreferred(k, c));
  }
  if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
  Vec2 s = a == 0 ? Vec2{main, cross} : Vec2{cross, main};
  return {s.x + padding.horizontal(), s.y + padding.vertical()};
}

// Grid -----------------------------------------------------------------------------

void GridLayoutGroup::Describe(TypeInfo& t) {
  t.field("cellSize", &GridLayoutGroup::cellSize);
  t.field("spacing", &GridLayoutGroup::spacing);
  t.field("startCorner", &GridLayoutGroup::startCorner);
  t.field("startAxis", &GridLayoutGroup::startAxis);
  t.field("constraint", &GridLayoutGroup::constraint);
  t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Sets both counts to at least 1 whatever n and constraintCount are, so callers can divide by
// them. Flexible depends on the current rectangle; the fixed modes do not.
void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  n = std::max(n, 1);
  int count = std::max(1, constraintCount);
  Rect r = RectTransform::Of(gameObject())->rect();
  // k cells have k - 1 gaps, so k fit when k * (cell + gap) <= inner + gap. For 320 inside, cell
  // 100 and gap 10, 330 / 110 gives 3. The small addition keeps rounding from losing an exact fit,
  // and the lower bound on the divisor prevents division by zero.
  auto fit = [](float inner, float cell, float gap) {
    return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / std::max(1e-3f, cell + gap))));
  };
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = count;
      // Rounds up so that a partial row counts: 7 children in 3 columns need 3 rows.
      rows = (n + columns - 1) / columns;
      break;
    case GridConstraint::FixedRowCount:
      rows = count;
      columns = (n + rows - 1) / rows;
      break;
    case GridConstraint::Flexible:
    default:
      if (startAxis == GridAxis::Horizontal) {
        columns = std::min(n, fit(r.w - padding.horizontal(), cellSize.x, spacing.x));
        rows = (n + columns - 1) / columns;
      } else {
        rows = std::min(n, fit(r.h - padding.vertical(), cellSize.y, spacing.y));
        columns = (n + rows - 1) / rows;
      }
  }
}

// Gives each child exactly cellSize, whatever its own preferred size. The block of cells is
// aligned as a whole, so a short last row is not centred separately.
void GridLayoutGroup::SetLayout() {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  int n = static_cast<int>(kids.size());
  int columns = 1, rows = 1;
  GridShape(n, columns, rows);
  Rect r = RectTransform::Of(gameObject())->rect();
  // Along the fill axis, fewer children than cells shrink the block: 2 children with 4 fixed
  // columns are aligned as 2 columns.
  int usedCols = startAxis == GridAxis::Horizontal ? std::min(columns, n) : columns;
  int usedRows = startAxis == GridAxis::Vertical ? std::min(rows, n) : rows;
  float reqW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  float reqH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
  Vec2 f = TextAnchorFraction(childAlignment);
  float x0 = padding.left + (r.w - padding.horizontal() - reqW) * f.x;
  float y0 = padding.top + (r.h - padding.vertical() - reqH) * (1 - f.y);
  bool flipX = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  bool flipY = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int col, row;
    if (startAxis == GridAxis::Horizontal) {
      col = i % columns;
      row = i / columns;
    } else {
      row = i % rows;
      col = i / rows;
    }
    // Mirrors within the used cells. With 5 children in 3 columns from the upper right, child 0
    // goes to column 2 and child 4 to column 1 of the second row.
    if (flipX) col = usedCols - 1 - col;
    if (flipY) row = usedRows - 1 - row;
    PlaceChild(kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

// For a Flexible grid the answer follows the current rectangle through GridShape, so resizing the
// element can change it. Seven 100x50 cells in 3 fixed columns with spacing 10 and no padding need
// 320x170.
Vec2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(LayoutChildren().size());
  if (n == 0) return {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
  int columns = 1, rows = 1;
  GridShape(n, columns, rows);
  columns = std::min(columns, n);
  rows = std::min(rows, n);
  return {padding.horizontal() + columns * cellSize.x + (columns - 1) * spacing.x,
          padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y};
}

// ContentSizeFitter ------------------------------------------------------------------

void ContentSizeFitter::Describe(TypeInfo& t) {
  t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
  t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Starts from the current size, so an element with neither an enabled group nor enabled text keeps
// it. A group takes precedence over text. Both axes come from one measurement made before either
// is written.
void ContentSizeFitter::Fit() {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  Vec2 pref = rt->size();
  if (auto* g = gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) {
    pref = g->PreferredSize();
  } else if (auto* t = gameObject().GetComponent<Text>(); t && t->enabled()) {
    // With a free width the text wraps at the current width and only its height adapts; a fitted
    // width is measured without wrapping.
    pref = t->PreferredSize(horizontalFit == FitMode::Unconstrained ? rt->size().x : 0);
  }
  if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(0, pref.x, false);
  if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(1, pref.y, false);
}

// The abstract entries are the shared bases: one has a pure virtual MainAxis, and a plain
// LayoutGroup places nothing.
RB_TYPE(LayoutElement)
RB_ABSTRACT_TYPE(LayoutGroup)
RB_ABSTRACT_TYPE(HorizontalOrVerticalLayoutGroup)
RB_TYPE(HorizontalLayoutGroup)
RB_TYPE(VerticalLayoutGroup)
RB_TYPE(GridLayoutGroup)
RB_TYPE(ContentSizeFitter)

}  // namespace eng
