/*
 * Implements the interactive widgets: a shared base that tracks hover, press and focus and tints a
 * graphic, then buttons, sliders, scrollbars and scrolling views. Pointer handlers change a value
 * or position, the visuals follow through rect anchors, and listeners hear only of real changes.
 * Value fields may also be written directly; the widgets compare them with the last shown value
 * and catch up later. A scroll view and its scrollbars drive each other, so the view writes to the
 * bars without notifying, while the bars' events move the content.
 */
#include "engine/ui/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"

namespace eng {

const std::vector<std::pair<const char*, Transition>>& EnumNames<Transition>::Table() {
  // A function-local static is built on the first call and outlives it, so the returned reference
  // stays valid.
  static const std::vector<std::pair<const char*, Transition>> t = {{"None", Transition::None},
                                                                   {"ColorTint", Transition::ColorTint}};
  return t;
}
const std::vector<std::pair<const char*, SliderDirection>>& EnumNames<SliderDirection>::Table() {
  static const std::vector<std::pair<const char*, SliderDirection>> t = {
      {"LeftToRight", SliderDirection::LeftToRight},
      {"RightToLeft", SliderDirection::RightToLeft},
      {"BottomToTop", SliderDirection::BottomToTop},
      {"TopToBottom", SliderDirection::TopToBottom}};
  return t;
}
const std::vector<std::pair<const char*, MovementType>>& EnumNames<MovementType>::Table() {
  static const std::vector<std::pair<const char*, MovementType>> t = {{"Unrestricted", MovementType::Unrestricted},
                                                                     {"Elastic", MovementType::Elastic},
                                                                     {"Clamped", MovementType::Clamped}};
  return t;
}

void ColorBlock::Describe(TypeInfo& t) {
  t.field("normalColor", &ColorBlock::normalColor);
  t.field("highlightedColor", &ColorBlock::highlightedColor);
  t.field("pressedColor", &ColorBlock::pressedColor);
  t.field("selectedColor", &ColorBlock::selectedColor);
  t.field("disabledColor", &ColorBlock::disabledColor);
  t.field("colorMultiplier", &ColorBlock::colorMultiplier);
  t.field("fadeDuration", &ColorBlock::fadeDuration);
}

namespace {
float& AxisOf(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
// Point in `area`'s local units for a screen point; false when it cannot be mapped.
bool LocalIn(RectTransform* area, Vec2 screen, Vec2& local) { return area && area->ScreenToLocal(screen, local); }
}  // namespace

// Selectable -------------------------------------------------------------------

void Selectable::Describe(TypeInfo& t) {
  t.field("interactable", &Selectable::interactable);
  t.field("transition", &Selectable::transition);
  t.field("colors", &Selectable::colors);
  t.field("targetGraphic", &Selectable::targetGraphic);
  t.method("SetInteractable", &Selectable::SetInteractable);
}

void Selectable::Awake() {
  // Only an empty reference is filled in, so a graphic chosen beforehand is kept.
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(gameObject());
}

bool Selectable::focused() const {
  // Asked by every selectable each frame: the registry's oldest entry, no copy of the list.
  EventSystem* es = world().FirstEnabled<EventSystem>();
  return es && es->focused() == this;
}

// The order of the tests is the priority. A press counts only while the pointer is still over the
// element, so sliding off with the button down falls back to Normal, or to Highlighted if the
// element has focus.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_ && hovered_) return SelectionState::Pressed;
  if (hovered_ || focused()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Disabled: c = colors.disabledColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    default: break;
  }
  float m = colors.colorMultiplier;
  // The multiplier can push a channel past the range, so each is clamped: 0.6 times 2 gives 1, not
  // 1.2. Alpha is multiplied as well.
  g->CrossFadeColor({mathf::Clamp01(c.r * m), mathf::Clamp01(c.g * m), mathf::Clamp01(c.b * m), mathf::Clamp01(c.a * m)});
}

void Selectable::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  ApplyTransition();
}
void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  ApplyTransition();
}
void Selectable::OnEnable() { ApplyTransition(); }
void Selectable::OnDisable() {
  // The flags are cleared here so that a later enable does not start out pressed or hovered. The
  // white tint then takes the state colour off the graphic.
  pressed_ = hovered_ = false;
  if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->CrossFadeColor(Color::White());
}
void Selectable::LateUpdate() {
  Refresh();
  // Runs each frame because focus, the interactable flag and the canvas groups can change with no
  // pointer event to announce it.
  ApplyTransition();
}

// Button -----------------------------------------------------------------------

void Button::Describe(TypeInfo& t) {
  t.field("onClick", &Button::onClick);
  t.field("onDown", &Button::onDown);
  t.field("onUp", &Button::onUp);
  t.field("gamepadButton", &Button::gamepadButton);
  t.method("Press", &Button::Press);
  t.method("Hold", &Button::Hold);
  t.method("Release", &Button::Release);
}

void Button::Hold() {
  // The held_ flag keeps onDown and onUp in pairs: a second Hold, say from the gamepad while a
  // finger is down, sends nothing.
  if (held_ || !IsInteractable()) return;
  held_ = true;
  onDown.Invoke();
}

void Button::Release() {
  // There is no IsInteractable test here on purpose of pairing: a button made non-interactable
  // while held must still send its onUp.
  if (!held_) return;
  held_ = false;
  onUp.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  Hold();
}

void Button::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  Release();
}

void Button::Update() {
  if (gamepadButton.empty()) return;
  auto b = GamepadButtonFromName(gamepadButton);
  if (!b) return;
  // padHeld_ marks a press that this button accepted. A press skipped because something has focus
  // leaves it false, so letting go of that press does not click here either.
  if (Input::GetGamepadButtonDown(*b) && !padHeld_) {
    // With focus on an element the south button clicks that one (the event system does it).
    if (EventSystem* es = EventSystem::current(); es && es->focused()) return;
    padHeld_ = true;
    Hold();
  } else if (padHeld_ && !Input::GetGamepadButton(*b)) {
    padHeld_ = false;
    // Listeners get onUp before onClick. Press tests IsInteractable again, so a button disabled
    // during the hold sends onUp but no click.
    Release();
    Press();
  }
}

// A button hidden while held (the hero died with fire down) lets go.
void Button::OnDisable() {
  Selectable::OnDisable();
  // Forgetting the gamepad press means that letting go of it after the button is enabled again
  // does not count as a click.
  padHeld_ = false;
  Release();
}

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// Slider -----------------------------------------------------------------------

void Slider::Describe(TypeInfo& t) {
  t.field("fillRect", &Slider::fillRect);
  t.field("handleRect", &Slider::handleRect);
  t.field("direction", &Slider::direction);
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("value", &Slider::value);
  t.field("onValueChanged", &Slider::onValueChanged);
  t.method("SetValue", &Slider::SetValue);
}

int Slider::Axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Slider::Reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// Finds the rect that pointer positions are measured in. The handle's anchors are fractions of its
// parent, so measuring in that same parent puts the handle where the pointer is. The fill's parent
// and then the slider's own rect stand in when there is no handle.
RectTransform* Slider::Area() const {
  if (auto* h = handleRect.get())
    if (auto* p = h->parentRect()) return p;
  if (auto* f = fillRect.get())
    if (auto* p = f->parentRect()) return p;
  return RectTransform::Of(gameObject());
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Limits in reverse order still work: from 10 to 0, a value
  // of 7 gives -3 / -10 = 0.3.
  if (mathf::Approximately(minValue, maxValue)) return 0;
  return mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(mathf::LerpUnclamped(minValue, maxValue, mathf::Clamp01(n))); }

void Slider::SetValueWithoutNotify(float v) {
  // Sorted because minValue may be the larger one, and the clamp needs its bounds in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  value = v;
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float before = value;
  SetValueWithoutNotify(v);
  // Compared after clamping and rounding, so a request that ends on the same value is silent: with
  // whole numbers, going from 3 to 3.2 sends nothing.
  if (value != before) onValueChanged.Invoke(value);
}

// Draws the value through anchors. At n = 0.3 a plain fill spans 0 to 0.3 of its parent, or 0.7 to
// 1 when reversed. A Filled image keeps the full rect and gets the amount instead. The handle has
// both anchors at the same point on the slider's axis and stretches across the other one.
void Slider::UpdateVisuals() {
  // Recording the drawn value is what lets Refresh tell a direct write to the field from a value
  // already handled.
  shownValue_ = value;
  float n = normalizedValue();
  int a = Axis();
  if (auto* f = fillRect.get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    auto* img = f->gameObject().GetComponent<Image>();
    if (img && img->type == ImageType::Filled) {
      img->fillAmount = n;
    } else if (Reversed()) {
      AxisOf(mn, a) = 1 - n;
    } else {
      AxisOf(mx, a) = n;
    }
    // Anchors are set only when they differ, since this also runs for values that have not moved.
    if (f->anchorMin != mn || f->anchorMax != mx) f->SetAnchors(mn, mx);
  }
  if (auto* h = handleRect.get()) {
    Vec2 mn{0, 0}, mx{1, 1};
    AxisOf(mn, a) = AxisOf(mx, a) = Reversed() ? 1 - n : n;
    if (h->anchorMin != mn || h->anchorMax != mx) h->SetAnchors(mn, mx);
  }
}

// Brings the starting value into range and draws it without telling listeners, as nothing has
// changed yet.
void Slider::Start() { SetValueWithoutNotify(value); }
void Slider::Refresh() {
  if (value == shownValue_) return;
  // The field already holds the new number, so the old one has to come from shownValue_. If 50 is
  // written to a slider that shows 2 and ends at 10, listeners get 10; if it already showed 10,
  // they get nothing.
  float was = shownValue_;
  SetValueWithoutNotify(value);
  if (value != was) onValueChanged.Invoke(value);
}

void Slider::UpdateDrag(const PointerEventData& e) {
  RectTransform* area = Area();
  Vec2 local;
  if (!LocalIn(area, e.position, local)) return;
  Rect r = area->rect();
  float len = Axis() == 0 ? r.w : r.h;
  if (len <= 0) return;
  // Distance from the area's low edge as a fraction of its length: with r.x = -100 and a width of
  // 200, a local x of 50 gives 0.75, and a reversed slider takes 0.25.
  float f = mathf::Clamp01((AxisOf(local, Axis()) - (Axis() == 0 ? r.x : r.y)) / len);
  SetNormalizedValue(Reversed() ? 1 - f : f);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) UpdateDrag(e);
}
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }
void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e);
}

// Scrollbar --------------------------------------------------------------------

void Scrollbar::Describe(TypeInfo& t) {
  t.field("handleRect", &Scrollbar::handleRect);
  t.field("direction", &Scrollbar::direction);
  t.field("value", &Scrollbar::value);
  t.field("size", &Scrollbar::size);
  t.field("numberOfSteps", &Scrollbar::numberOfSteps);
  t.field("onValueChanged", &Scrollbar::onValueChanged);
  t.method("SetValue", &Scrollbar::SetValue);
  t.method("SetSize", &Scrollbar::SetSize);
}

int Scrollbar::Axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Scrollbar::Reversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}
RectTransform* Scrollbar::Area() const {
  if (auto* h = handleRect.get())
    if (auto* p = h->parentRect()) return p;
  return RectTransform::Of(gameObject());
}

void Scrollbar::SetValueWithoutNotify(float v) {
  v = mathf::Clamp01(v);
  // Snaps to evenly spaced stops that include both ends. With 5 steps, 0.3 becomes round(1.2) / 4
  // = 0.25. A count of 0 or 1 leaves the value continuous and avoids dividing by zero.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  value = v;
  UpdateVisuals();
}
void Scrollbar::SetValue(float v) {
  float before = value;
  SetValueWithoutNotify(v);
  if (value != before) onValueChanged.Invoke(value);
}
void Scrollbar::SetSize(float s) {
  size = mathf::Clamp01(s);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  shownValue_ = value;
  shownSize_ = size;
  auto* h = handleRect.get();
  if (!h) return;
  float s = mathf::Clamp01(size);
  // The handle takes up s of the track, so its low edge can travel only over the remaining 1 - s.
  // With size 0.2 and value 0.5 it spans 0.4 to 0.6, and at value 1 it ends exactly at the track's
  // end.
  float start = (Reversed() ? 1 - value : value) * (1 - s);
  Vec2 mn{0, 0}, mx{1, 1};
  AxisOf(mn, Axis()) = start;
  AxisOf(mx, Axis()) = start + s;
  if (h->anchorMin != mn || h->anchorMax != mx) h->SetAnchors(mn, mx);
}

void Scrollbar::Start() { SetValueWithoutNotify(value); }
void Scrollbar::Refresh() { ApplyPendingValue(); }
// Takes up a value or size written straight into the fields. Besides Refresh, a ScrollRect calls
// it before it overwrites the bar. A change of size alone redraws the handle but sends no event.
void Scrollbar::ApplyPendingValue() {
  if (value == shownValue_ && size == shownSize_) return;
  float was = shownValue_;
  if (was < -1e29f) {  // never shown: the starting value, not a change
    SetValueWithoutNotify(value);
    return;
  }
  // Updates shownValue_ before the event goes out, so a listener that leads back into this method
  // finds nothing pending and the recursion ends.
  SetValueWithoutNotify(value);
  if (value != was) onValueChanged.Invoke(value);
}

bool Scrollbar::PointerOnHandle(const PointerEventData& e) const {
  auto* h = handleRect.get();
  return h && h->ContainsScreenPoint(e.position);
}

void Scrollbar::ValueFromPointer(const PointerEventData& e) {
  RectTransform* area = Area();
  Vec2 local;
  if (!LocalIn(area, e.position, local)) return;
  Rect r = area->rect();
  int a = Axis();
  float len = a == 0 ? r.w : r.h;
  float handleLen = len * mathf::Clamp01(size);
  float room = len - handleLen;
  // A handle that fills the track has no room to move, and the division below would blow up.
  if (room <= 1e-4f) return;
  float centre = AxisOf(local, a) - AxisOf(grabOffset_, a);
  // Turns the wanted handle centre into a value. On a track from 0 to 100 with size 0.2 the handle
  // is 20 long and has 80 of room, so a centre at 50 gives (50 - 10) / 80 = 0.5.
  float f = mathf::Clamp01((centre - (a == 0 ? r.x : r.y) - handleLen * 0.5f) / room);
  SetValue(Reversed() ? 1 - f : f);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Any offset from an earlier drag must go first, or a press beside the handle would miss its
  // middle by that much.
  grabOffset_ = {};
  grabbed_ = PointerOnHandle(e);
  // A press beside the handle brings the handle's middle under the finger.
  if (!grabbed_) ValueFromPointer(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& e) {
  grabOffset_ = {};
  auto* h = handleRect.get();
  RectTransform* area = Area();
  Vec2 local;
  // Where the press grabbed the handle, not where the drag got going.
  if (h && h->ContainsScreenPoint(e.pressPosition) && LocalIn(area, e.pressPosition, local)) {
    Rect hr = h->rect();
    // The handle's centre goes through world space into the area's local space, the space
    // ValueFromPointer works in. Subtracting the offset there keeps the grabbed spot under the
    // pointer instead of making the handle jump to centre on it.
    Vec2 centreWorld = h->transform().TransformPoint({hr.x + hr.w * 0.5f, hr.y + hr.h * 0.5f});
    grabOffset_ = local - area->transform().InverseTransformPoint(centreWorld);
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) ValueFromPointer(e);
}

// ScrollRect -------------------------------------------------------------------

void ScrollRect::Describe(TypeInfo& t) {
  t.field("content", &ScrollRect::content);
  t.field("viewport", &ScrollRect::viewport);
  t.field("horizontal", &ScrollRect::horizontal);
  t.field("vertical", &ScrollRect::vertical);
  t.field("movementType", &ScrollRect::movementType);
  t.field("elasticity", &ScrollRect::elasticity);
  t.field("inertia", &ScrollRect::inertia);
  t.field("decelerationRate", &ScrollRect::decelerationRate);
  t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  t.field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
  t.field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  t.field("onValueChanged", &ScrollRect::onValueChanged);
  t.method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  t.method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  t.method("StopMovement", &ScrollRect::StopMovement);
}

RectTransform* ScrollRect::View() const {
  if (auto* v = viewport.get()) return v;
  return RectTransform::Of(gameObject());
}

Rect ScrollRect::viewRect() const { return View()->rect(); }

// The content's box in the view's local space. Taking the minimum and maximum over all four
// corners gives an upright box even when the content is rotated or scaled. Without content the
// result is an empty rect.
Rect ScrollRect::contentBounds() const {
  auto* c = content.get();
  if (!c) return {};
  Vec2 corners[4];
  c->GetWorldCorners(corners);
  const Transform& vt = View()->transform();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& p : corners) {
    Vec2 l = vt.InverseTransformPoint(p);
    x0 = std::min(x0, l.x);
    y0 = std::min(y0, l.y);
    x1 = std::max(x1, l.x);
    y1 = std::max(y1, l.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// Content smaller than the view counts as view-sized, grown around its pivot,
// so that it rests where its pivot puts it.
void Adjusted(Rect& b, const Rect& v, Vec2 pivot) {
  if (b.w < v.w) {
    // With a view 100 high and content 60 high the excess is 40. A pivot of 1 puts all of it
    // below, so the top edge stays put; 0.5 puts 20 on each side.
    float excess = v.w - b.w;
    b.x -= excess * pivot.x;
    b.w = v.w;
  }
  if (b.h < v.h) {
    float excess = v.h - b.h;
    b.y -= excess * pivot.y;
    b.h = v.h;
  }
}
}  // namespace

Vec2 ScrollRect::normalizedPosition() const {
  Rect b = contentBounds(), v = viewRect();
  auto axis = [](float bMin, float bSize, float vMin, float vSize) {
    // Content that fits has no scroll range to divide by, so it reports one of the two ends.
    if (bSize <= vSize + 1e-4f) return vMin > bMin + 1e-4f ? 1.0f : 0.0f;
    // 0 means the low edges meet and 1 the high edges. For a view from 0 to 100 and content 300
    // wide starting at -50, this is 50 / 200 = 0.25.
    return (vMin - bMin) / (bSize - vSize);
  };
  return {axis(b.x, b.w, v.x, v.w), axis(b.y, b.h, v.y, v.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  auto* c = content.get();
  if (!c) return;
  Rect b = contentBounds(), v = viewRect();
  Vec2 pos = c->anchoredPosition;
  float hidden = b.w - v.w;
  // The inverse of normalizedPosition: finds where the content's low edge should be and shifts by
  // the difference. With 200 hidden and n.x = 0.25 the edge goes 50 below the view's. An axis with
  // nothing hidden stays where it is.
  if (hidden > 0) pos.x += (v.x - n.x * hidden) - b.x;
  hidden = b.h - v.h;
  if (hidden > 0) pos.y += (v.y - n.y * hidden) - b.y;
  SetContentAnchoredPosition(pos);
  // Left-over speed would carry the content away from the position just asked for.
  velocity_ = {};
  UpdateScrollbars();
  Notify();
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

// Returns the correction that brings the content back over the view after a move by delta. For a
// view from 0 to 100 and content 300 wide at -20, a delta of 50 leaves a gap of 30 and the answer
// is -30. Adjusted makes the content at least view-sized, so only one side of an axis can show a
// gap and the else branches are enough.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  auto* c = content.get();
  if (!c || movementType == MovementType::Unrestricted) return offset;
  Rect b = contentBounds(), v = viewRect();
  Adjusted(b, v, c->pivot);
  b.x += delta.x;
  b.y += delta.y;
  if (horizontal) {
    if (b.x > v.x) offset.x = v.x - b.x;
    else if (b.x + b.w < v.x + v.w) offset.x = (v.x + v.w) - (b.x + b.w);
  }
  if (vertical) {
    if (b.y > v.y) offset.y = v.y - b.y;
    else if (b.y + b.h < v.y + v.h) offset.y = (v.y + v.h) - (b.y + b.h);
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  auto* c = content.get();
  if (!c) return;
  // Locked axes are held here, so callers can pass a full position without checking the flags
  // themselves.
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  if (p != c->anchoredPosition) c->SetAnchoredPosition(p);
}

// A press stops content that is still gliding, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  auto* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  if (!View()->ScreenToLocal(e.position, pointerStartLocal_)) return;
  contentStart_ = c->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  auto* c = content.get();
  if (!dragging_ || !c || !isActiveAndEnabled()) return;
  Vec2 local;
  if (!View()->ScreenToLocal(e.position, local)) return;
  // Measured from the start of the drag rather than from the last event, so a pointer that
  // overshoots the edge has to come back the same distance before the content moves again.
  Vec2 pos = contentStart_ + (local - pointerStartLocal_);
  // The whole correction is applied for Elastic as well as Clamped, so a drag stops at the edge;
  // only Unrestricted goes past it.
  pos += CalculateOffset(pos - c->anchoredPosition);
  SetContentAnchoredPosition(pos);
  UpdateScrollbars();
  Notify();
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  auto* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  Vec2 delta = e.scrollDelta;
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With one free axis the stronger wheel direction drives it, so a sideways wheel still scrolls
    // a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 pos = c->anchoredPosition + delta * scrollSensitivity;
  pos += CalculateOffset(pos - c->anchoredPosition);
  SetContentAnchoredPosition(pos);
  UpdateScrollbars();
  Notify();
}

void ScrollRect::LinkScrollbars() {
  // The listeners hold a Ref instead of a bare this, because a scrollbar may outlive the scroll
  // view; get() is then null and the call does nothing.
  Ref<ScrollRect> self(this);
  if (linkedH_.get() != horizontalScrollbar.get()) {
    // A replaced scrollbar must lose its listener, or it would go on moving this content.
    if (auto* old = linkedH_.get()) old->onValueChanged.RemoveListener(hListener_);
    linkedH_ = horizontalScrollbar;
    if (auto* h = linkedH_.get())
      hListener_ = h->onValueChanged.AddListener([self](float v) {
        if (auto* s = self.get()) s->SetHorizontalNormalizedPosition(v);
      });
  }
  if (linkedV_.get() != verticalScrollbar.get()) {
    if (auto* old = linkedV_.get()) old->onValueChanged.RemoveListener(vListener_);
    linkedV_ = verticalScrollbar;
    if (auto* v = linkedV_.get())
      vListener_ = v->onValueChanged.AddListener([self](float y) {
        if (auto* s = self.get()) s->SetVerticalNormalizedPosition(y);
      });
  }
}

void ScrollRect::Start() {
  LinkScrollbars();
  if (auto* c = content.get()) prevPosition_ = c->anchoredPosition;
  UpdateScrollbars();
}

void ScrollRect::LateUpdate() {
  auto* c = content.get();
  if (!c) return;
  // Speed and last position belong to the previous content; keeping them would fling the new one.
  if (lastContent_.get() != c) {
    lastContent_ = c;
    velocity_ = {};
    prevPosition_ = c->anchoredPosition;
  }
  // Interface motion keeps going while the game is paused.
  float dt = world().time.unscaledDeltaTime;
  Vec2 pos = c->anchoredPosition;
  if (!dragging_) {
    Vec2 offset = CalculateOffset({});
    if (movementType == MovementType::Elastic && (offset.x != 0 || offset.y != 0)) {
      // Closes a share of the gap each frame: with dt 0.02 and elasticity 0.1 that is a fifth. The
      // clamp stops a long frame from overshooting, and an elasticity of 0 or less snaps back at
      // once.
      float k = elasticity > 0 ? mathf::Clamp01(dt / elasticity) : 1.0f;
      pos += offset * k;
      velocity_ = {};
    } else if (movementType == MovementType::Clamped && (offset.x != 0 || offset.y != 0)) {
      pos += offset;
      velocity_ = {};
    }
    if (inertia && dt > 0 && velocity_.SqrLength() > 0) {
      // Raising the rate to dt makes the slowdown independent of frame rate: two steps of 0.01 s
      // leave the same speed as one of 0.02 s.
      velocity_ *= std::pow(decelerationRate, dt);
      // The decay never reaches zero by itself, so anything slower than one unit per second counts
      // as stopped.
      if (velocity_.Length() < 1) velocity_ = {};
      Vec2 step = velocity_ * dt;
      // The delta is taken from the content's real position, because pos may already hold a
      // correction that has not been written yet.
      Vec2 off = CalculateOffset(pos + step - c->anchoredPosition);
      pos += step + off;
      // Only the axis that hit an edge stops; the other one glides on.
      if (off.x != 0) velocity_.x = 0;
      if (off.y != 0) velocity_.y = 0;
    } else if (!inertia) {
      velocity_ = {};
    }
    SetContentAnchoredPosition(pos);
  } else if (inertia && dt > 0) {
    Vec2 v = (pos - prevPosition_) / dt;
    // While dragging, the speed is measured for the glide after release. Blending in a part each
    // frame, a fifth at dt 0.02, evens out jerky pointer movement.
    velocity_ = Vec2::Lerp(velocity_, v, mathf::Clamp01(dt * 10));
  }
  prevPosition_ = c->anchoredPosition;
  UpdateScrollbars();
  Notify();
}

void ScrollRect::UpdateScrollbars() {
  auto* c = content.get();
  if (!c) return;
  LinkScrollbars();
  Rect b = contentBounds(), v = viewRect();
  Adjusted(b, v, c->pivot);
  // A value code gave a scrollbar moves the content first (through its event).
  if (auto* h = horizontalScrollbar.get()) h->ApplyPendingValue();
  if (auto* s = verticalScrollbar.get()) s->ApplyPendingValue();
  Vec2 n = normalizedPosition();
  if (auto* h = horizontalScrollbar.get()) {
    // The handle shows the visible share: a view of 100 over content of 400 gives 0.25. Writing
    // the field is enough, as the next call redraws the bar.
    h->size = b.w > 0 ? mathf::Clamp01(v.w / b.w) : 1;
    // The notifying setter would send the bar's event back here and move the content again.
    h->SetValueWithoutNotify(n.x);
  }
  if (auto* s = verticalScrollbar.get()) {
    s->size = b.h > 0 ? mathf::Clamp01(v.h / b.h) : 1;
    s->SetValueWithoutNotify(n.y);
  }
}

void ScrollRect::Notify() {
  Vec2 n = normalizedPosition();
  if (std::fabs(n.x - lastNotified_.x) > 1e-5f || std::fabs(n.y - lastNotified_.y) > 1e-5f) {
    // Stored before the event, so a listener that scrolls from inside it is compared with the
    // position just reported.
    lastNotified_ = n;
    onValueChanged.Invoke(n);
  }
}

RB_TYPE(Selectable)
RB_TYPE(Button)
RB_TYPE(Slider)
RB_TYPE(Scrollbar)
RB_TYPE(ScrollRect)

}  // namespace eng
