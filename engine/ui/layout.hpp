#pragma once
// Automatic layout: groups that place their active children in a row, a
// column or a grid, per-child overrides, and a fitter that sizes an element
// to what its group needs. Runs inside the canvas layout pass, top down, so a
// group's rectangle is known before it places its children.
#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static void Describe(TypeInfo& t);
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Per-child layout settings; negative values mean "not set".
class LayoutElement : public Behaviour {
  RB_COMPONENT(LayoutElement, Behaviour)
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  static void Describe(TypeInfo& t);
  void SetIgnoreLayout(bool on) { ignoreLayout = on; }
};

class LayoutGroup : public Behaviour {
  RB_COMPONENT(LayoutGroup, Behaviour)
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  static void Describe(TypeInfo& t);

  // Children that take part: active, with a RectTransform, not ignoreLayout.
  std::vector<RectTransform*> LayoutChildren() const;
  // Places the children inside this element's current rectangle.
  virtual void SetLayout() {}
  // The size the group needs for its children (padding included).
  virtual Vec2 PreferredSize() const { return {}; }

  // A child's preferred size along an axis: its LayoutElement's preferred
  // (else min) when set, else a nested group's need when the child has one,
  // else its current size.
  static float ChildPreferred(RectTransform* child, int axis);
  // A child's minimum along an axis: its LayoutElement's min when set, else
  // `otherwise`. A controlling row or column shrinks children toward it
  // when the room is short of their preferred sizes.
  static float ChildMin(RectTransform* child, int axis, float otherwise);

 protected:
  // Puts a child's upper-left corner at (x, y) below this element's
  // upper-left corner (y grows downwards) with the given size.
  void PlaceChild(RectTransform* child, float x, float y, float w, float h);
};

// Shared by the row and the column: axis 0 lays out horizontally, 1 vertically.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  RB_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  float spacing = 0;
  bool childControlWidth = false;   // set child widths to their preferred width
  bool childControlHeight = false;
  bool childForceExpandWidth = true;  // with control: share spare width between children / fill the row
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  static void Describe(TypeInfo& t);
  void SetLayout() override;
  Vec2 PreferredSize() const override;

 protected:
  virtual int MainAxis() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  RB_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  static void Describe(TypeInfo& t) {}

 protected:
  int MainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  RB_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  static void Describe(TypeInfo& t) {}

 protected:
  int MainAxis() const override { return 1; }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
template <> struct EnumNames<GridCorner> { static const std::vector<std::pair<const char*, GridCorner>>& Table(); };
template <> struct EnumNames<GridAxis> { static const std::vector<std::pair<const char*, GridAxis>>& Table(); };
template <> struct EnumNames<GridConstraint> { static const std::vector<std::pair<const char*, GridConstraint>>& Table(); };

class GridLayoutGroup : public LayoutGroup {
  RB_COMPONENT(GridLayoutGroup, LayoutGroup)
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  static void Describe(TypeInfo& t);
  void SetLayout() override;
  Vec2 PreferredSize() const override;
  // Columns and rows used for n children in the current rectangle.
  void GridShape(int n, int& columns, int& rows) const;
};

// One alternative placement of an element, for screens of a shape: it
// holds when the root canvas (in canvas units) is at most `maxWidth` wide,
// at most `maxHeight` tall and at most `maxAspect` wide per unit of height
// (a condition of 0 always holds). Fields left unset keep the element's own.
struct RectVariant {
  float maxWidth = 0, maxHeight = 0, maxAspect = 0;
  Vec2 anchorMin{kUnset, kUnset}, anchorMax{kUnset, kUnset}, pivot{kUnset, kUnset};
  Vec2 anchoredPosition{kUnset, kUnset}, sizeDelta{kUnset, kUnset};
  static constexpr float kUnset = -1e30f;
  static void Describe(TypeInfo& t);
  bool Holds(Vec2 canvasSize) const;
};

// Places an element by the first of its variants that holds for the
// current canvas, and as authored when none does: a tall phone, a short
// landscape phone and a desktop window each get a layout that fits. The
// choice is made in the layout pass, before the element is placed, and only
// a change of choice rewrites the rectangle, so tweens and code moves in
// between are kept.
class AdaptiveRect : public Behaviour {
  RB_COMPONENT(AdaptiveRect, Behaviour)
 public:
  std::vector<RectVariant> variants;
  static void Describe(TypeInfo& t);
  // Index of the variant that holds for this canvas size, or -1.
  int Choose(Vec2 canvasSize) const;
  // Applies the choice for the element's root canvas (the layout pass calls it).
  void Adapt();
  int current() const { return current_; }

 private:
  struct Placement {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  Placement authored_{};
  bool captured_ = false;
  int current_ = -1;
};

// Keeps an element inside its parent: its size is capped to the parent's
// less `margin` on each side, and its rectangle is moved back in where it
// would stick out. For panels designed for a large screen that must still
// fit a phone; what no longer fits inside them scrolls.
class FitInParent : public Behaviour {
  RB_COMPONENT(FitInParent, Behaviour)
 public:
  Vec2 margin{8, 8};
  bool fitWidth = true;
  bool fitHeight = true;  // off for a panel that scrolls in its screen instead
  static void Describe(TypeInfo& t);
  // The layout pass: Undo before the element is placed, Fit after, so each
  // pass starts from the element's own settings (a screen that grows again
  // gets the panel back as designed).
  void Undo();
  void Fit();

 private:
  Vec2 sizeAdjust_{}, shift_{};
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
template <> struct EnumNames<FitMode> { static const std::vector<std::pair<const char*, FitMode>>& Table(); };

// Sizes this element to its layout group's (or text's) preferred size on each axis.
class ContentSizeFitter : public Behaviour {
  RB_COMPONENT(ContentSizeFitter, Behaviour)
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  static void Describe(TypeInfo& t);
  // Applies the fit to the element's size now (the layout pass calls it).
  void Fit();
};

}  // namespace eng
