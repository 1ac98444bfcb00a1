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
