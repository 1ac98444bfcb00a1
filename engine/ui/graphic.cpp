/*
 * Supplies the colour, clipping, hit tests and sizing of interface graphics, and registers their
 * fields for data; it draws nothing itself. GraphicRaycaster calls the virtual-style Raycast tests
 * with a screen point: Graphic checks its own rectangle and then the masks above it, and Image
 * adds an alpha threshold. Clip rectangles come in two spaces, world and screen, both built by the
 * same walk over ancestors. Text sizes come from an installed measuring function, or from an
 * estimate when there is none.
 */
#include "engine/ui/graphic.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Built on the first call and shared by reference, as are the tables below. Each row ties a name
// to its value explicitly, so the row order need not follow the enum.
const std::vector<std::pair<const char*, ImageType>>& EnumNames<ImageType>::Table() {
  static const std::vector<std::pair<const char*, ImageType>> t = {
      {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}};
  return t;
}
const std::vector<std::pair<const char*, FillMethod>>& EnumNames<FillMethod>::Table() {
  static const std::vector<std::pair<const char*, FillMethod>> t = {{"Horizontal", FillMethod::Horizontal},
                                                                   {"Vertical", FillMethod::Vertical},
                                                                   {"Radial90", FillMethod::Radial90},
                                                                   {"Radial180", FillMethod::Radial180},
                                                                   {"Radial360", FillMethod::Radial360}};
  return t;
}
const std::vector<std::pair<const char*, FontStyle>>& EnumNames<FontStyle>::Table() {
  static const std::vector<std::pair<const char*, FontStyle>> t = {
      {"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}, {"Italic", FontStyle::Italic}, {"BoldAndItalic", FontStyle::BoldAndItalic}};
  return t;
}
const std::vector<std::pair<const char*, HorizontalWrapMode>>& EnumNames<HorizontalWrapMode>::Table() {
  static const std::vector<std::pair<const char*, HorizontalWrapMode>> t = {{"Wrap", HorizontalWrapMode::Wrap},
                                                                           {"Overflow", HorizontalWrapMode::Overflow}};
  return t;
}
const std::vector<std::pair<const char*, VerticalWrapMode>>& EnumNames<VerticalWrapMode>::Table() {
  static const std::vector<std::pair<const char*, VerticalWrapMode>> t = {{"Truncate", VerticalWrapMode::Truncate},
                                                                         {"Overflow", VerticalWrapMode::Overflow}};
  return t;
}

// Graphic ----------------------------------------------------------------------

void Graphic::Describe(TypeInfo& t) {
  t.field("color", &Graphic::color);
  t.field("raycastTarget", &Graphic::raycastTarget);
  t.method("SetColor", &Graphic::SetColor);
  t.method("SetAlpha", &Graphic::SetAlpha);
}

void Graphic::Awake() { RectTransform::Of(gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }
Canvas* Graphic::canvas() const { return rectTransform()->canvas(); }

// The three factors multiply: colour 0.8, tint 0.5 and group 0.5 give 0.2, and a zero in one of
// them makes the graphic fully transparent.
float Graphic::effectiveAlpha() const { return color.a * tint.a * CanvasGroup::GroupAlpha(gameObject()); }

// A CanvasGroup changes only the alpha here; red, green and blue come from colour and tint alone.
Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, effectiveAlpha()};
}

namespace {
// The first rectangle replaces acc outright, because its old content means nothing. After that the
// overlap is kept: x spans 0 to 100 and 60 to 160 give x 60, width 40. Rectangles that do not meet
// give size 0, not a negative one.
bool Intersect(Rect& acc, const Rect& r, bool first) {
  if (first) {
    acc = r;
    return true;
  }
  float x0 = std::max(acc.x, r.x), y0 = std::max(acc.y, r.y);
  float x1 = std::min(acc.x + acc.w, r.x + r.w), y1 = std::min(acc.y + acc.h, r.y + r.h);
  acc = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  return true;
}

// Every enabled Mask or RectMask2D above `self` (its own do not clip it).
template <class F>
void ForClippers(const Object& self, F&& fn) {
  for (Object* o = self.parentObject(); o; o = o->parentObject()) {
    // One flag for both kinds, so an object carrying Mask and RectMask2D is passed to fn once.
    bool clips = false;
    if (auto* m = o->GetComponent<Mask>(); m && m->isActiveAndEnabled()) clips = true;
    if (auto* m = o->GetComponent<RectMask2D>(); m && m->isActiveAndEnabled()) clips = true;
    if (clips)
      if (auto* rt = o->GetComponent<RectTransform>()) fn(*rt);
  }
}
}  // namespace

// False means nothing clips, and clip is left as it was. True with a zero-sized rectangle means
// everything is clipped away, so callers must tell the two apart.
bool Graphic::GetClipRect(Rect& clip) const {
  bool any = false;
  ForClippers(gameObject(), [&](RectTransform& rt) {
    Intersect(clip, rt.worldRect(), !any);
    any = true;
  });
  return any;
}

// The same walk in screen coordinates, to be compared with pointer positions.
bool Graphic::GetScreenClipRect(Rect& clip) const {
  bool any = false;
  ForClippers(gameObject(), [&](RectTransform& rt) {
    Intersect(clip, rt.screenRect(), !any);
    any = true;
  });
  return any;
}

// Colour plays no part at this level, so a fully transparent graphic can still be hit.
bool Graphic::Raycast(Vec2 screen) const {
  if (!rectTransform()->ContainsScreenPoint(screen)) return false;
  Rect clip;
  // The return value is tested before clip is read; without a clipper the rectangle holds no limit
  // to apply.
  if (GetScreenClipRect(clip) && !clip.Contains(screen)) return false;
  return true;
}

// Image ------------------------------------------------------------------------

void Image::Describe(TypeInfo& t) {
  t.field("sprite", &Image::sprite);
  // "type" names the component in data, so the image type goes by "imageType".
  t.field("imageType", &Image::type);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillAmount", &Image::fillAmount);
  t.field("fillOrigin", &Image::fillOrigin);
  t.field("fillClockwise", &Image::fillClockwise);
  t.field("fillCenter", &Image::fillCenter);
  t.field("preserveAspect", &Image::preserveAspect);
  t.field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
  t.field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
  t.method("SetFillAmount", &Image::SetFillAmount);
  t.method("SetNativeSize", &Image::SetNativeSize);
}

// Axis 0 is width and axis 1 height, each set to the sprite's pixel count without applying
// pixelsPerUnitMultiplier. Without a sprite the size stays unchanged.
void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  rt->SetSizeWithCurrentAnchors(0, sprite->pixelSize.x);
  rt->SetSizeWithCurrentAnchors(1, sprite->pixelSize.y);
}

// Shrinks one side to the sprite's aspect and shares out the spare room by the pivot. A 200 by 100
// sprite in a 300 by 100 rectangle gets width 200, and pivot 0.5 moves x by 50. Sliced and Tiled
// images keep the full rectangle.
Rect Image::DrawRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt->rect();
  if (!preserveAspect || !sprite || (type != ImageType::Simple && type != ImageType::Filled)) return r;
  // Guards the divisions below against zero sizes.
  if (sprite->pixelSize.x <= 0 || sprite->pixelSize.y <= 0 || r.w <= 0 || r.h <= 0) return r;
  float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    r.x += (r.w - w) * rt->pivot.x;
    r.w = w;
  } else {
    float h = r.w / aspect;
    r.y += (r.h - h) * rt->pivot.y;
    r.h = h;
  }
  return r;
}

// The threshold is held against the alpha of the whole image, not the sprite's pixels: at 0.5, a
// drawn alpha of 0.4 lets the pointer through everywhere. Fading by a CanvasGroup counts too.
bool Image::Raycast(Vec2 screen) const {
  if (!Graphic::Raycast(screen)) return false;
  return alphaHitTestMinimumThreshold <= 0 || drawColor().a >= alphaHitTestMinimumThreshold;
}

// Text -------------------------------------------------------------------------

void Text::Describe(TypeInfo& t) {
  t.field("text", &Text::text);
  t.field("font", &Text::font);
  t.field("fontSize", &Text::fontSize);
  t.field("fontStyle", &Text::fontStyle);
  t.field("alignment", &Text::alignment);
  t.field("lineSpacing", &Text::lineSpacing);
  t.field("richText", &Text::richText);
  t.field("horizontalOverflow", &Text::horizontalOverflow);
  t.field("verticalOverflow", &Text::verticalOverflow);
  t.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
  t.field("resizeTextMinSize", &Text::resizeTextMinSize);
  t.field("resizeTextMaxSize", &Text::resizeTextMaxSize);
  t.method("SetText", &Text::SetText);
}

// One hook for all Text objects; assigning through the returned reference installs it. It starts
// empty, which PreferredSize tests for.
std::function<Vec2(const Text&, float)>& Text::Measure() {
  static std::function<Vec2(const Text&, float)> fn;
  return fn;
}

// The estimate takes 0.55 em per byte of text. At font size 20, "hello" is 55 wide; wrapped at 30
// it needs ceil(1.83) = 2 lines, so with line spacing 1 the result is 30 by 40.
Vec2 Text::PreferredSize(float wrapWidth) const {
  if (auto& m = Measure()) return m(*this, wrapWidth);
  float em = static_cast<float>(fontSize);
  float charW = 0.55f * em;
  float widest = 0;
  int lines = 0;
  size_t start = 0;
  // Stops after the piece with no newline behind it, so empty text counts as one line and "a\n" as
  // two.
  while (true) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    float w = static_cast<float>(line.size()) * charW;
    // A wrapWidth of zero or less means no wrapping, which also keeps it out of the division.
    if (wrapWidth > 0 && horizontalOverflow == HorizontalWrapMode::Wrap && w > wrapWidth) {
      lines += static_cast<int>(std::ceil(w / wrapWidth));
      widest = std::max(widest, wrapWidth);
    } else {
      ++lines;
      widest = std::max(widest, w);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {widest, lines * em * lineSpacing};
}

void Mask::Describe(TypeInfo& t) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }

RB_ABSTRACT_TYPE(Graphic)
RB_TYPE(Image)
RB_TYPE(Text)
RB_TYPE(Mask)
RB_TYPE(RectMask2D)

}  // namespace eng
