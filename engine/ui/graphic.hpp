#pragma once
// Drawable interface elements. Logic and layout only: the renderer reads
// each graphic's rectangle, colour, sprite, fill, text and clip rectangle
// from here, walking Canvas::GetDrawList back to front.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

class Graphic : public Behaviour {
  RB_COMPONENT(Graphic, Behaviour)
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplied into the drawn colour by selectables' colour transitions; not a setting.
  Color tint = Color::White();

  static void Describe(TypeInfo& t);

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Draw order within the canvas from the last layout pass (higher is on top); -1 when not drawn.
  int depth() const { return depth_; }

  void SetColor(Color c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
  void CrossFadeColor(Color target) { tint = target; }

  // Alpha after every enclosing CanvasGroup.
  float effectiveAlpha() const;
  // color x tint, alpha times the groups' alpha: what the renderer draws with.
  Color drawColor() const;

  // The clip rectangle in canvas space from every enclosing Mask and
  // RectMask2D; false when nothing clips this graphic.
  bool GetClipRect(Rect& clip) const;
  // Screen-space version of the clip (pixels); false when nothing clips.
  bool GetScreenClipRect(Rect& clip) const;

  // Whether a screen point hits this graphic (inside its rectangle and its clip).
  virtual bool Raycast(Vec2 screen) const;

  void Awake() override;

 private:
  friend class Canvas;
  int depth_ = -1;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
template <> struct EnumNames<ImageType> { static const std::vector<std::pair<const char*, ImageType>>& Table(); };
template <> struct EnumNames<FillMethod> { static const std::vector<std::pair<const char*, FillMethod>>& Table(); };

class Image : public Graphic {
  RB_COMPONENT(Image, Graphic)
 public:
  std::shared_ptr<Sprite> sprite;  // none draws a plain rectangle of the colour
  ImageType type = ImageType::Simple;  // "imageType" in data ("type" names the component)
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;   // 0..1, for Filled
  int fillOrigin = 0;     // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  bool fillCenter = true;  // Sliced: draw the middle part
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1;  // Sliced: scales the borders
  // Hits only where the drawn alpha is at least this (0: the whole rectangle hits, even when invisible).
  float alphaHitTestMinimumThreshold = 0;

  static void Describe(TypeInfo& t);

  void SetFillAmount(float f) { fillAmount = mathf::Clamp01(f); }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  // Sizes the rectangle to the sprite's pixel size (one canvas unit per sprite pixel).
  void SetNativeSize();
  // The part of the rectangle the picture fills, in local units around the
  // pivot: the whole rect, or the largest centred rect of the sprite's
  // aspect when preserveAspect (Simple and Filled).
  Rect DrawRect() const;

  bool Raycast(Vec2 screen) const override;
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
template <> struct EnumNames<FontStyle> { static const std::vector<std::pair<const char*, FontStyle>>& Table(); };
template <> struct EnumNames<HorizontalWrapMode> { static const std::vector<std::pair<const char*, HorizontalWrapMode>>& Table(); };
template <> struct EnumNames<VerticalWrapMode> { static const std::vector<std::pair<const char*, VerticalWrapMode>>& Table(); };

class Text : public Graphic {
  RB_COMPONENT(Text, Graphic)
 public:
  std::string text;
  std::string font;  // a font name from content; empty is the default font
  int fontSize = 14;  // canvas units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool richText = true;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  static void Describe(TypeInfo& t);
  void SetText(const std::string& s) { text = s; }

  // Size of the laid-out text for a given wrap width (<= 0: no wrapping), in
  // canvas units. The renderer installs the real measure; without it a
  // monospace estimate (0.55 em per character, lineSpacing em per line) is used.
  Vec2 PreferredSize(float wrapWidth = 0) const;
  static std::function<Vec2(const Text&, float wrapWidth)>& Measure();
};

// Clips descendants to this element's rectangle (drawing and raycasts). The
// graphic on the same object is drawn only when showMaskGraphic.
class Mask : public Behaviour {
  RB_COMPONENT(Mask, Behaviour)
 public:
  bool showMaskGraphic = true;
  static void Describe(TypeInfo& t);
};

// Rectangle-only clipping of descendants; the element itself is not clipped.
class RectMask2D : public Behaviour {
  RB_COMPONENT(RectMask2D, Behaviour)
 public:
  static void Describe(TypeInfo& t) {}
};

}  // namespace eng
