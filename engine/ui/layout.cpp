/*
 * Works out where interface rectangles go: rows, columns and grids of children, elements sized to
 * their content, placements that depend on the canvas size, and elements pushed back inside their
 * parent. A group's SetLayout gathers its participants with LayoutChildren, measures them and
 * hands each final box to PlaceChild. Measuring recurses, because ChildPreferred asks a nested
 * group for its PreferredSize, which measures that group's own children; ContentSizeFitter starts
 * from the same call. AdaptiveRect and FitInParent instead rewrite their own element's placement
 * and remember what they need to go back. FitInParent's Undo has to run before its next Fit, since
 * Fit overwrites the recorded correction.
 */
#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.hpp"

namespace eng {

// Each of these tables is a function-local static, built on the first call and then returned by
// reference, so callers may keep the reference.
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

// Returns the direct children that take part, in sibling order. It tests activeSelf, not the state
// of the ancestors, so a group under an inactive parent still measures its children. A disabled
// LayoutElement cannot exclude its object.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto* c : transform().children()) {
    Object& o = c->gameObject();
    if (o.IsDestroyed() || !o.activeSelf()) continue;
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = o.GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    rt->Recompute();  // sizes set since the last pass count
    out.push_back(rt);
  }
  return out;
}

// Tries the sources in a fixed order: LayoutElement, nested group, Text, then the base size. A
// negative preferred or minimum value means not given. A preferred width of 80 with a minimum of
// 100 yields 100; with no preferred width and a minimum of 50 the answer is 50, even if the
// object's Text is wider.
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
    // Height depends on wrapping, so it is measured at the width the child has at this moment,
    // while width is asked for without wrapping. A width assigned later does not change a height
    // already returned.
    Vec2 p = t->PreferredSize(axis == 1 ? child->size().x : 0);
    return axis == 0 ? p.x : p.y;
  }
  Vec2 base = child->layoutBaseSize();
  return axis == 0 ? base.x : base.y;
}

// Returns `otherwise` when no minimum is given. SetLayout passes the preferred size there, which
// makes such a child unable to shrink.
float LayoutGroup::ChildMin(RectTransform* child, int axis, float otherwise) {
  if (auto* le = child->gameObject().GetComponent<LayoutElement>(); le && le->enabled()) {
    float mn = axis == 0 ? le->minWidth : le->minHeight;
    if (mn >= 0) return mn;
  }
  return otherwise;
}

// Takes the distance of the box's top-left corner from the group's top-left, with y growing
// downwards, and converts it to a pivot position with y growing upwards. For x 10, y 20, size 100
// by 40 and a centred pivot, the position is (60, -40).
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
// Negative flexible values count as 0, so a weight can never take space away from a child.
float Flexible(RectTransform* child, int axis) {
  if (auto* le = child->gameObject().GetComponent<LayoutElement>(); le && le->enabled())
    return std::max(0.0f, axis == 0 ? le->flexibleWidth : le->flexibleHeight);
  return 0;
}
}  // namespace

// Handles both directions with one body: `a` is the axis the children follow and `c` the one
// across it. All sizes are settled first, then a cursor walks along the main axis and places the
// children one by one.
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
  std::vector<float> mainSize(n), minSize(n), crossSize(n), weight(n);
  // The early return for no children matters here: n is unsigned, and n - 1 would wrap around at
  // zero.
  float total = spacing * static_cast<float>(n - 1);
  float minTotal = total;
  float weights = 0;
  for (size_t i = 0; i < n; ++i) {
    RectTransform* k = kids[i];
    // On an axis the group does not control, a child keeps its current size, which also serves as
    // its minimum, and its weight is 0, so it neither grows nor shrinks.
    mainSize[i] = controlMain ? ChildPreferred(k, a) : (a == 0 ? k->size().x : k->size().y);
    minSize[i] = controlMain ? std::min(mainSize[i], ChildMin(k, a, mainSize[i])) : mainSize[i];
    minTotal += minSize[i];
    // Expanding across fills the inner space but does not cut a larger child: with 100 available
    // and 120 preferred, the child gets 120 and overflows.
    crossSize[i] = controlCross ? (expandCross ? std::max(innerCross, ChildPreferred(k, c)) : ChildPreferred(k, c))
                                : (c == 0 ? k->size().x : k->size().y);
    // Forced expansion is a floor of 1, not an addition: a flexible value of 0.5 becomes 1, while
    // 3 stays 3.
    weight[i] = controlMain ? std::max(Flexible(k, a), expandMain ? 1.0f : 0.0f) : 0;
    weights += weight[i];
    total += mainSize[i];
  }
  // Spare room is shared by weight on top of the preferred sizes. With 100 to spare and weights 1
  // and 3, the children gain 25 and 75.
  if (weights > 0 && total < innerMain) {
    float extra = innerMain - total;
    for (size_t i = 0; i < n; ++i) mainSize[i] += extra * weight[i] / weights;
    total = innerMain;
  } else if (total > innerMain && minTotal < total) {
    // Short of room: every child gives up the same share of what it has
    // above its minimum, and no more than that.
    float t = std::clamp((innerMain - minTotal) / (total - minTotal), 0.0f, 1.0f);
    // Example: two children prefer 100 each, with minimums 50 and 100, no spacing and 160
    // available. Then t is (160 - 150) / (200 - 150) = 0.2 and the sizes become 60 and 100. When
    // even the minimums do not fit, t is 0 and the children overflow. The branch condition
    // minTotal < total keeps the divisor above zero.
    total = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
      mainSize[i] = minSize[i] + (mainSize[i] - minSize[i]) * t;
      total += mainSize[i];
    }
  }
  Vec2 f = TextAnchorFraction(childAlignment);
  float alignMain = a == 0 ? f.x : 1 - f.y;  // from the left / from the top
  float alignCross = a == 0 ? 1 - f.y : f.x;
  // The leftover is negative when the children overflow, so a fraction of 0.5 spills them equally
  // past both ends, and 0 lets them run past the far end only.
  float cursor = (a == 0 ? padding.left : padding.top) + (innerMain - total) * alignMain;
  float crossStart = a == 0 ? padding.top : padding.left;
  for (size_t i = 0; i < n; ++i) {
    float cross = crossStart + (innerCross - crossSize[i]) * alignCross;
    if (a == 0) PlaceChild(kids[i], cursor, cross, mainSize[i], crossSize[i]);
    else PlaceChild(kids[i], cross, cursor, crossSize[i], mainSize[i]);
    cursor += mainSize[i] + spacing;
  }
}

// Adds sizes and gaps along the main axis and takes the largest size across it: widths 50 and 70
// with spacing 10 need 130 plus padding. Nothing is placed, and a group without children needs
// only its padding.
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

// Decides the number of columns and rows for n children. Both n and the constraint count are
// raised to at least 1, so the divisions below cannot be by zero.
void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
  n = std::max(n, 1);
  int count = std::max(1, constraintCount);
  Rect r = RectTransform::Of(gameObject())->rect();
  // k cells need k * cell + (k - 1) * gap, hence the extra gap on the inner size: 320 wide with
  // cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact fit from
  // being rounded down, and at least one cell is returned however narrow the space.
  auto fit = [](float inner, float cell, float gap) {
    return std::max(1, static_cast<int>(std::floor((inner + gap + 0.001f) / std::max(1e-3f, cell + gap))));
  };
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = count;
      // Integer division rounded up: 7 children in 3 columns take 3 rows.
      rows = (n + columns - 1) / columns;
      break;
    case GridConstraint::FixedRowCount:
      rows = count;
      columns = (n + rows - 1) / rows;
      break;
    case GridConstraint::Flexible:
    default:
      // The start axis is fitted to the current rectangle and the other count follows from it.
      // Capping at n keeps empty cells out of the alignment.
      if (startAxis == GridAxis::Horizontal) {
        columns = std::min(n, fit(r.w - padding.horizontal(), cellSize.x, spacing.x));
        rows = (n + columns - 1) / columns;
      } else {
        rows = std::min(n, fit(r.h - padding.vertical(), cellSize.y, spacing.y));
        columns = (n + rows - 1) / rows;
      }
  }
}

void GridLayoutGroup::SetLayout() {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  int n = static_cast<int>(kids.size());
  int columns = 1, rows = 1;
  GridShape(n, columns, rows);
  Rect r = RectTransform::Of(gameObject())->rect();
  // A fixed count can exceed the children. With 5 columns and 3 children filling rows first, only
  // 3 columns count, so alignment works on the cells really occupied.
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
      // With 3 columns, child 4 lands in column 1 of row 1, counting from zero.
      col = i % columns;
      row = i / columns;
    } else {
      row = i % rows;
      col = i / rows;
    }
    // Mirrors the index inside the used block, whose position stays as aligned: with 3 columns,
    // column 0 becomes 2. A partly filled last row therefore sits against the right side.
    if (flipX) col = usedCols - 1 - col;
    if (flipY) row = usedRows - 1 - row;
    PlaceChild(kids[i], x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

Vec2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(LayoutChildren().size());
  // Needed because GridShape treats zero children as one and would reserve a cell for an empty
  // grid.
  if (n == 0) return {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};
  int columns = 1, rows = 1;
  // With the Flexible constraint the shape comes from the group's current rectangle, so the
  // preferred size changes when that rectangle does.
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

// A layout group on the same object takes precedence over its Text; with neither enabled, the
// current size is kept. Both measures are taken before either axis is written, so setting the
// width cannot alter the height used.
void ContentSizeFitter::Fit() {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  RectTransform* rt = RectTransform::Of(gameObject());
  Vec2 pref = rt->size();
  if (auto* g = gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) {
    pref = g->PreferredSize();
  } else if (auto* t = gameObject().GetComponent<Text>(); t && t->enabled()) {
    // Wrapping applies only when the width is left alone; a fitted width is measured as unwrapped
    // lines.
    pref = t->PreferredSize(horizontalFit == FitMode::Unconstrained ? rt->size().x : 0);
  }
  if (horizontalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(0, pref.x, false);
  if (verticalFit != FitMode::Unconstrained) rt->SetSizeWithCurrentAnchors(1, pref.y, false);
}

// AdaptiveRect ------------------------------------------------------------------------

void RectVariant::Describe(TypeInfo& t) {
  t.field("maxWidth", &RectVariant::maxWidth);
  t.field("maxHeight", &RectVariant::maxHeight);
  t.field("maxAspect", &RectVariant::maxAspect);
  t.field("anchorMin", &RectVariant::anchorMin);
  t.field("anchorMax", &RectVariant::anchorMax);
  t.field("pivot", &RectVariant::pivot);
  t.field("anchoredPosition", &RectVariant::anchoredPosition);
  t.field("sizeDelta", &RectVariant::sizeDelta);
}

// Limits of zero or less are switched off, and the others are inclusive: a 1200 by 800 canvas
// passes a maxAspect of 1.5, while 1600 by 800 does not. A variant without limits matches every
// canvas. The height test comes first to avoid dividing by zero.
bool RectVariant::Holds(Vec2 c) const {
  if (maxWidth > 0 && c.x > maxWidth) return false;
  if (maxHeight > 0 && c.y > maxHeight) return false;
  if (maxAspect > 0 && (c.y <= 0 || c.x / c.y > maxAspect)) return false;
  return true;
}

void AdaptiveRect::Describe(TypeInfo& t) { t.field("variants", &AdaptiveRect::variants); }

// The first match wins, so tighter variants must precede looser ones. -1 selects the authored
// placement.
int AdaptiveRect::Choose(Vec2 canvasSize) const {
  for (size_t i = 0; i < variants.size(); ++i)
    if (variants[i].Holds(canvasSize)) return static_cast<int>(i);
  return -1;
}

void AdaptiveRect::Adapt() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  Canvas* cv = rt ? rt->canvas() : nullptr;
  if (!rt || !cv || !cv->screenSpace()) return;
  // Must happen before any variant is written, because this copy is the base for every later
  // switch and the way back when no variant holds.
  if (!captured_) {
    authored_ = {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
    captured_ = true;
  }
  const ScreenState& s = world().screen;
  const float k = cv->scaleFactor();
  // Variant limits are in canvas units: 1920 pixels at a scale factor of 2 count as 960.
  const int choice = Choose({s.width / k, s.height / k});
  // Writes only when the choice changes, so placement changes made by other code last until the
  // next switch, which then starts again from the authored values.
  if (choice == current_) return;
  current_ = choice;
  // Starting from the authored placement keeps values of the previous variant from leaking into
  // fields the new one leaves unset.
  Placement p = authored_;
  if (choice >= 0) {
    const RectVariant& v = variants[static_cast<size_t>(choice)];
    // Each component is decided separately, so a variant may set x and inherit y.
    auto pick = [](Vec2 given, Vec2 own) {
      return Vec2{given.x == RectVariant::kUnset ? own.x : given.x, given.y == RectVariant::kUnset ? own.y : given.y};
    };
    p = {pick(v.anchorMin, p.anchorMin), pick(v.anchorMax, p.anchorMax), pick(v.pivot, p.pivot),
         pick(v.anchoredPosition, p.anchoredPosition), pick(v.sizeDelta, p.sizeDelta)};
  }
  rt->anchorMin = p.anchorMin;
  rt->anchorMax = p.anchorMax;
  rt->pivot = p.pivot;
  rt->anchoredPosition = p.anchoredPosition;
  rt->sizeDelta = p.sizeDelta;
  // The Transform still holds the old placement: it is not a code move.
  rt->ForgetWrittenPosition();
}

// FitInParent ------------------------------------------------------------------------

void FitInParent::Describe(TypeInfo& t) {
  t.field("margin", &FitInParent::margin);
  t.field("fitWidth", &FitInParent::fitWidth);
  t.field("fitHeight", &FitInParent::fitHeight);
}

// Subtracts the last correction instead of restoring saved values, so changes made to the size or
// position in between survive. Clearing the record makes a second call do nothing.
void FitInParent::Undo() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  if (!rt || (sizeAdjust_ == Vec2{} && shift_ == Vec2{})) return;
  rt->sizeDelta -= sizeAdjust_;
  rt->anchoredPosition -= shift_;
  rt->ForgetWrittenPosition();
  sizeAdjust_ = shift_ = {};
}

// Shrinks the element to the parent's room first, then shifts it. The order matters: only an
// element no larger than the room can clear both margins.
void FitInParent::Fit() {
  RectTransform* rt = gameObject().GetComponent<RectTransform>();
  RectTransform* parent = rt ? rt->parentRect() : nullptr;
  if (!rt || !parent) return;
  const Rect pr = parent->rect();
  const Vec2 room{std::max(0.0f, pr.w - 2 * margin.x), std::max(0.0f, pr.h - 2 * margin.y)};
  const Vec2 before = rt->sizeDelta;
  const Vec2 size = rt->size();
  if (fitWidth && size.x > room.x) rt->SetSizeWithCurrentAnchors(0, room.x, false);
  if (fitHeight && size.y > room.y) rt->SetSizeWithCurrentAnchors(1, room.y, false);
  // Records the change in sizeDelta, not in the resulting size, because that is the field Undo
  // corrects.
  sizeAdjust_ = rt->sizeDelta - before;
  // Back inside, measured in the parent's units around the pivots.
  const Rect r = rt->rect();
  const Vec2 at = rt->transform().localPosition().xy();
  Vec2 shift{0, 0};
  const float left = at.x + r.x, right = at.x + r.x + r.w, bottom = at.y + r.y, top = at.y + r.y + r.h;
  if (fitWidth) {
    // Example: the parent spans -200 to 200 with margin 20, and the element's right edge is at
    // 220. The limit is 180, so the shift is -40. One branch is enough, since the width already
    // fits the room.
    if (left < pr.x + margin.x) shift.x = pr.x + margin.x - left;
    else if (right > pr.x + pr.w - margin.x) shift.x = pr.x + pr.w - margin.x - right;
  }
  if (fitHeight) {
    if (bottom < pr.y + margin.y) shift.y = pr.y + margin.y - bottom;
    else if (top > pr.y + pr.h - margin.y) shift.y = pr.y + pr.h - margin.y - top;
  }
  shift_ = shift;
  if (shift.x != 0 || shift.y != 0) {
    rt->anchoredPosition += shift;
    rt->ForgetWrittenPosition();
    // The rectangle was last worked out before the shift, so it is refreshed for whoever reads it
    // next.
    rt->Recompute();
  }
}

RB_TYPE(AdaptiveRect)
RB_TYPE(FitInParent)
RB_TYPE(LayoutElement)
RB_ABSTRACT_TYPE(LayoutGroup)
RB_ABSTRACT_TYPE(HorizontalOrVerticalLayoutGroup)
RB_TYPE(HorizontalLayoutGroup)
RB_TYPE(VerticalLayoutGroup)
RB_TYPE(GridLayoutGroup)
RB_TYPE(ContentSizeFitter)

}  // namespace eng
