#pragma once
// Interface layout: rectangles anchored to their parent's rectangle, the
// canvases they live on and how canvas units map to screen pixels.
//
// Coordinates. An element's Transform::position is its pivot in canvas
// space. On a screen-space canvas one canvas unit is scaleFactor() screen
// pixels and canvas space starts at the screen's lower-left corner (the root
// canvas's Transform sits at the screen centre); on a world-space canvas
// canvas space is world space and the canvas's Transform places it.
//
// Layout runs in a pass over every canvas (Canvas::ForceUpdateCanvases, run
// by the UISystem at the start of each frame for the active elements and
// in full after LateUpdate, and by the painter for what it draws), top
// down: each RectTransform takes its parent's rectangle, applies its anchors,
// pivot, anchoredPosition and sizeDelta, and writes the pivot into its
// Transform's local position. Setters apply at once to the element and its
// descendants. A Transform local position changed by code (a tween, a
// follower) is taken back into anchoredPosition at the next pass, so the two
// never disagree for long.
//
// Who places an element first: under a parent RectTransform its
// anchoredPosition does (a "position" given in data is overwritten); without
// one (a world-space canvas, an element under a plain object) its Transform
// does and anchoredPosition is read from it. A re-parented element keeps its
// layout settings in the new parent. Children of a layout group are placed by
// the group (anchors at the group's upper-left corner).
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/world.hpp"

namespace eng {

class Canvas;
class Graphic;

// Where inside a rectangle something sits (text alignment, layout child alignment).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <> struct EnumNames<TextAnchor> { static const std::vector<std::pair<const char*, TextAnchor>>& Table(); };
// Horizontal fraction (0, 0.5, 1) and vertical fraction (1 upper, 0.5 middle, 0 lower) of an anchor.
Vec2 TextAnchorFraction(TextAnchor a);

class RectTransform : public Component {
  RB_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot relative to the anchors' reference point
  Vec2 sizeDelta{100, 100};     // size minus the distance between the anchors

  static void Describe(TypeInfo& t);
  // The object's RectTransform, added when it has none.
  static RectTransform* Of(Object& o);

  // Rectangle in the element's own local units, relative to its pivot (x, y lower-left).
  Rect rect() const { return rect_; }
  Vec2 size() const { return {rect_.w, rect_.h}; }
  // Lower-left, upper-left, upper-right, lower-right, in canvas space.
  void GetWorldCorners(Vec2 out[4]) const;
  // Bounding box of the world corners in canvas space.
  Rect worldRect() const;
  // Bounding box on the screen, in pixels (origin bottom-left).
  Rect screenRect() const;
  // The root canvas this element is drawn on, or null.
  Canvas* canvas() const;
  // The nearest ancestor's RectTransform, or null.
  RectTransform* parentRect() const;

  void SetAnchoredPosition(Vec2 p);
  void SetSizeDelta(Vec2 s);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  // Size along an axis (0 = x, 1 = y) whatever the anchors are.
  void SetSizeWithCurrentAnchors(int axis, float size, bool updateChildren = true);
  // Used by layout groups: anchors at the parent's upper-left corner, the
  // given pivot position and size; code moves since the last pass are dropped.
  void DriveByLayout(Vec2 anchoredPos, Vec2 size);
  // The size the element had before a layout group first drove it (its own
  // size while undriven): what a controlling group falls back on.
  Vec2 layoutBaseSize() const { return driven_ ? baseSize_ : size(); }
  // Lower-left corner relative to the lower-left anchor, upper-right corner
  // relative to the upper-right anchor (the insets of a stretched element).
  Vec2 offsetMin() const { return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y}; }
  Vec2 offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
  }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Bindable shorthands for data: "SetAnchoredPositionX" and "SetAnchoredPositionY".
  void SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition.y}); }
  void SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition.x, y}); }

  // Screen pixels to the element's local units (relative to its pivot); false
  // when the point cannot be mapped (a world canvas without a camera).
  bool ScreenToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Recomputes this element and its descendants from the parent's current rectangle.
  void ForceUpdateRectTransforms();
  // One element only (the layout pass walks the tree itself).
  void Recompute();
  // The layout settings were rewritten as a whole: the Transform's current
  // position is not a code move to adopt.
  void ForgetWrittenPosition() { hasWritten_ = false; }

  void Awake() override;
  void OnParentChanged() override;

 private:
  void AdoptCodeMoves();
  Rect rect_{-50, -50, 100, 100};
  Vec2 written_{};
  bool hasWritten_ = false;
  bool driven_ = false;
  bool computed_ = false;  // rect_ has been worked out at least once
  Vec2 baseSize_{};
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <> struct EnumNames<RenderMode> { static const std::vector<std::pair<const char*, RenderMode>>& Table(); };

// A root of interface drawing. Screen-space canvases (ScreenSpaceCamera is
// treated as overlay) cover the screen and draw over the world; world-space
// ones are drawn with the world. Canvases nested in another canvas are parts
// of that canvas.
class Canvas : public Behaviour {
  RB_COMPONENT(Canvas, Behaviour)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;  // higher draws on top among canvases of the same mode

  static void Describe(TypeInfo& t);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  bool screenSpace() const { return renderMode != RenderMode::WorldSpace; }
  // Screen pixels per canvas unit (from the CanvasScaler; 1 without one). World canvases: 1.
  float scaleFactor() const;

  // Screen pixels <-> canvas space (see the top of this file). False when a
  // world canvas has no main camera to map through.
  bool ScreenToCanvas(Vec2 screen, Vec2& canvasPoint) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

  // Runs layout for this canvas now (root size, scaler, rectangles, layout
  // groups, draw order). `activeOnly` leaves inactive elements' rectangles
  // as the last full pass left them: enough for input and drawing, which
  // never look at them.
  void UpdateLayout(bool activeOnly = false);
  // Visible graphics of this canvas back to front (later siblings and deeper children on top).
  void GetDrawList(std::vector<Graphic*>& out) const;

  // Layout for every enabled root canvas of the world (the current one when null).
  static void ForceUpdateCanvases(World* w = nullptr, bool activeOnly = false);
  // Enabled root canvases back to front: world-space ones first, then
  // screen-space ones, each by increasing sortingOrder, then oldest first.
  static std::vector<Canvas*> AllInDrawOrder(World& w);

  void Awake() override;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <> struct EnumNames<ScaleMode> { static const std::vector<std::pair<const char*, ScaleMode>>& Table(); };
template <> struct EnumNames<ScreenMatchMode> { static const std::vector<std::pair<const char*, ScreenMatchMode>>& Table(); };

// On the root canvas: how many screen pixels one canvas unit is.
class CanvasScaler : public Behaviour {
  RB_COMPONENT(CanvasScaler, Behaviour)
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize; with ScaleWithScreenSize it multiplies the screen's scale
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height, between on a log scale
  float referencePixelsPerUnit = 100;
  // With ScaleWithScreenSize: one canvas unit is never smaller than this
  // many points (before the player's scale), so a small screen of many
  // pixels keeps its buttons finger-sized and lays out in more room instead
  // of shrinking the whole interface. 0 leaves the screen's scale alone.
  float minPointsPerUnit = 0;
  // With ScaleWithScreenSize: the player's scale above 1 stops where the
  // canvas would get smaller than this (units, each way), so a phone at
  // 150% keeps the room its layout needs. 0 sets no limit.
  Vec2 minCanvasUnits{0, 0};

  static void Describe(TypeInfo& t);
  // Screen pixels per canvas unit for a screen of this size and pixel ratio.
  float ScaleFor(float screenWidth, float screenHeight, float pixelRatio = 1) const;
};

// Fades and locks a whole branch: descendants multiply their alpha by it and
// lose interaction or raycast hits when any group above them says so (up to
// and including the first group with ignoreParentGroups).
class CanvasGroup : public Behaviour {
  RB_COMPONENT(CanvasGroup, Behaviour)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void Describe(TypeInfo& t);
  void SetAlpha(float a) { alpha = mathf::Clamp01(a); }

  // Product of the enabled groups' alphas from o up.
  static float GroupAlpha(const Object& o);
  static bool GroupsAllowInteraction(const Object& o);
  static bool GroupsAllowRaycasts(const Object& o);
};

// Runs the layout pass at the start of each frame (so Update sees current
// rectangles) and in the late frame (so drawing does). Installed by the
// first Canvas that wakes.
class UISystem : public System {
 public:
  static UISystem& Install(World& w);
  void BeginFrame(World& w) override;
  void LateFrame(World& w) override;
};

}  // namespace eng
