#pragma once
// Interactive interface widgets: buttons, sliders, scrollbars, scroll views.
// They react to the EventSystem's pointer events and keep their graphics'
// rectangles (fill, handle, content) in step with their values.
#include <string>

#include "engine/core/event.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

enum class Transition { None, ColorTint };
template <> struct EnumNames<Transition> { static const std::vector<std::pair<const char*, Transition>>& Table(); };

// Colours a selectable's target graphic takes in each state (multiplied
// into the graphic's own colour through Graphic::tint).
struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // accepted for data; tints change at once
  static void Describe(TypeInfo& t);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
  RB_COMPONENT(Selectable, Behaviour)
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // found on the same object when not set

  static void Describe(TypeInfo& t);

  // interactable, enabled, active and every CanvasGroup above allows interaction.
  bool IsInteractable() const;
  void SetInteractable(bool on) { interactable = on; }
  SelectionState currentSelectionState() const;
  // The gamepad's focus is on it (shown as highlighted).
  bool focused() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  void ApplyTransition();
  // Called every late update: widgets re-apply values that data or code changed directly.
  virtual void Refresh() {}
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
  RB_COMPONENT(Button, Selectable)
 public:
  VoidEvent onClick;
  // The press and the release of the finger or mouse on the button, for
  // buttons that act while held (fire). A press cancelled by a drag still
  // raises onUp, so a held action always ends.
  VoidEvent onDown;
  VoidEvent onUp;
  // A gamepad button that works this button ("South", "Start"...; empty for
  // none): held while the pad's button is held, clicked when it lets go.
  // It stands aside while the menus' focus is on another element.
  std::string gamepadButton;

  static void Describe(TypeInfo& t);
  // Raises onClick when interactable (bindable as "Press").
  void Press();
  // Raise onDown / onUp as a pointer would (bindable as "Hold" / "Release").
  // A release without a hold does nothing.
  void Hold();
  void Release();
  bool held() const { return held_; }
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override;
  void Update() override;

 private:
  bool held_ = false;
  bool padHeld_ = false;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <> struct EnumNames<SliderDirection> { static const std::vector<std::pair<const char*, SliderDirection>>& Table(); };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  RB_COMPONENT(Slider, Selectable)
 public:
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  FloatEvent onValueChanged;

  static void Describe(TypeInfo& t);

  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it
  // changes. A value assigned to the field directly is taken up (and raised)
  // at the next late update.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  // Places the fill and handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void Start() override;

 protected:
  void Refresh() override;

 private:
  void UpdateDrag(const PointerEventData& e);
  float shownValue_ = -1e30f;
  RectTransform* Area() const;
  int Axis() const;
  bool Reversed() const;
};

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler,
                  public IInitializePotentialDragHandler {
  RB_COMPONENT(Scrollbar, Selectable)
 public:
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float value = 0;  // 0..1
  float size = 0.2f;  // handle length as a fraction of the bar
  int numberOfSteps = 0;  // 0: continuous
  FloatEvent onValueChanged;

  static void Describe(TypeInfo& t);

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetSize(float s);
  void UpdateVisuals();
  // Takes up a value or size assigned to the fields directly (raising
  // onValueChanged for a new value, as SetValue would). Runs every late update.
  void ApplyPendingValue();

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void Start() override;

 protected:
  void Refresh() override;

 private:
  RectTransform* Area() const;
  int Axis() const;
  bool Reversed() const;
  float shownValue_ = -1e30f, shownSize_ = -1e30f;
  bool PointerOnHandle(const PointerEventData& e) const;
  void ValueFromPointer(const PointerEventData& e);
  Vec2 grabOffset_{};  // where on the handle the drag grabbed it, local units
  bool grabbed_ = false;
};

enum class MovementType { Unrestricted, Elastic, Clamped };
template <> struct EnumNames<MovementType> { static const std::vector<std::pair<const char*, MovementType>>& Table(); };

// A scroll view: drags move `content` inside `viewport` (this object's rect
// when not set); Clamped and Elastic keep the content covering the view
// (Elastic eases back after a drag instead of stopping hard). The viewport's
// Mask or RectMask2D does the clipping.
class ScrollRect : public Behaviour, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
  RB_COMPONENT(ScrollRect, Behaviour)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 1;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  Vector2Event onValueChanged;  // the normalized position

  static void Describe(TypeInfo& t);

  // 0 = left / bottom edge of the content in view, 1 = right / top edge.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 n);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  // The view's rectangle in the viewport's local units, and the content's bounds in the same units.
  Rect viewRect() const;
  Rect contentBounds() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void Start() override;
  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // How far the content must move to cover the view again (zero when it does).
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void UpdateScrollbars();
  void Notify();
  bool dragging_ = false;
  Vec2 pointerStartLocal_{};
  Vec2 contentStart_{};
  Vec2 velocity_{};
  Vec2 prevPosition_{};
  Vec2 lastNotified_{-1, -1};
  // Listens to the scrollbars now set, dropping ones replaced since.
  void LinkScrollbars();
  Ref<Scrollbar> linkedH_, linkedV_;
  Ref<RectTransform> lastContent_;  // a swapped content page starts at rest
  int hListener_ = 0, vListener_ = 0;
};

}  // namespace eng
