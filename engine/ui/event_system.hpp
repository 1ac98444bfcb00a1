#pragma once
// Pointer events for the interface. The EventSystem reads the primary
// pointer (mouse button 0; touch screens drive it through the input system's
// touch-as-mouse) once per frame in its Update, ray-casts every canvas and
// sends press, release, click and drag events to the components that
// implement the handler interfaces below. Handlers are found as the engine's
// convention has it: on the hit object, else the nearest ancestor that has
// one; every enabled handler of the same kind on that object receives it.
//
// Every other finger on a touch screen presses, drags and releases the
// element under it on its own (a stick held by one thumb while the other
// taps fire): the same handler events with the finger's own event data
// (`pointerId` = the finger), no hover and no background handlers.
//
// Background: when a press hits no interface element, its events go to the
// background handlers instead: behaviours registered with
// AddBackgroundHandler, plus every handler on the EventSystem's own object
// (and behaviours listed in its `backgroundHandlers` setting). That is how
// camera panning gets OnDrag for drags that start on empty world space.
//
//   std::vector<eng::RaycastResult> hits;
//   eng::PointerEventData data(eng::EventSystem::current());
//   data.position = screenPoint;
//   raycaster->Raycast(data, hits);          // topmost first
//   if (!hits.empty() && hits[0].gameObject->layer() == uiLayer) return;
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {

class EventSystem;
class GraphicRaycaster;
class InputSystem;
class Selectable;
class Graphic;

struct RaycastResult {
  Object* gameObject = nullptr;       // the graphic's object
  GraphicRaycaster* module = nullptr;  // the raycaster that found it
  Graphic* graphic = nullptr;
  float distance = 0;
  int depth = 0;         // draw order within its canvas (higher on top)
  int sortingOrder = 0;  // its canvas's
  int index = 0;         // position in the result list
  Vec2 screenPosition;
  Vec3 worldPosition;    // the point in canvas space
  bool isValid() const { return gameObject != nullptr; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
  explicit PointerEventData(EventSystem* es = nullptr) : eventSystem(es) {}
  EventSystem* eventSystem = nullptr;
  Vec2 position;       // screen pixels
  Vec2 delta;          // since the previous frame
  Vec2 pressPosition;
  Vec2 scrollDelta;
  InputButton button = InputButton::Left;
  int pointerId = -1;  // the mouse (or the touch driving it)
  bool dragging = false;
  bool useDragThreshold = true;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;  // unscaled time of the last click
  Ref<Object> pointerEnter;     // object under the pointer
  Ref<Object> pointerPress;     // object that received the press (or would receive the click)
  Ref<Object> rawPointerPress;  // object hit by the press, handler or not
  Ref<Object> pointerDrag;      // object that receives the drag; null for background drags
  bool backgroundPress = false; // the press hit no interface element
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool IsPointerMoving() const { return delta.SqrLength() > 0; }
};

struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler { virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler : virtual IEventSystemHandler { virtual void OnPointerExit(PointerEventData& e) = 0; };
struct IPointerDownHandler : virtual IEventSystemHandler { virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler : virtual IEventSystemHandler { virtual void OnPointerUp(PointerEventData& e) = 0; };
struct IPointerClickHandler : virtual IEventSystemHandler { virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IInitializePotentialDragHandler : virtual IEventSystemHandler { virtual void OnInitializePotentialDrag(PointerEventData& e) = 0; };
struct IBeginDragHandler : virtual IEventSystemHandler { virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct IDragHandler : virtual IEventSystemHandler { virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler : virtual IEventSystemHandler { virtual void OnEndDrag(PointerEventData& e) = 0; };
struct IScrollHandler : virtual IEventSystemHandler { virtual void OnScroll(PointerEventData& e) = 0; };

// Finds and calls handlers the way the event system does.
namespace ExecuteEvents {
// Calls fn on every enabled component of `o` implementing H; returns whether any did.
template <class H, class F>
bool Execute(Object* o, F&& fn) {
  if (!o || o->IsDestroyed() || !o->activeInHierarchy()) return false;
  std::vector<H*> hs;
  for (auto& c : o->components()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) hs.push_back(h);
  }
  for (auto* h : hs) fn(*h);
  return !hs.empty();
}
template <class H>
bool HasHandler(const Object* o) {
  if (!o) return false;
  for (auto& c : o->components())
    if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}
// The object itself or the nearest ancestor with an enabled H; null if none.
template <class H>
Object* GetEventHandler(Object* o) {
  for (; o; o = o->parentObject())
    if (HasHandler<H>(o)) return o;
  return nullptr;
}
// Executes on GetEventHandler<H>(o); returns the object that handled it.
template <class H, class F>
Object* ExecuteHierarchy(Object* o, F&& fn) {
  Object* t = GetEventHandler<H>(o);
  if (t) Execute<H>(t, fn);
  return t;
}
}  // namespace ExecuteEvents

// On a root canvas: which of its graphics lie under a screen point.
class GraphicRaycaster : public Behaviour {
  RB_COMPONENT(GraphicRaycaster, Behaviour)
 public:
  bool ignoreReversedGraphics = true;  // accepted for data; graphics are never culled by facing
  static void Describe(TypeInfo& t);

  // Appends this canvas's hits at data.position, topmost first. Skips
  // inactive objects, disabled graphics, raycastTarget = false, branches
  // under a CanvasGroup with blocksRaycasts = false, and points outside an
  // enclosing Mask or RectMask2D. Transparency alone never lets a hit through
  // (invisible hit areas are common), except per Image alphaHitTestMinimumThreshold.
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
  Canvas* canvas() const;
};

class EventSystem : public Behaviour {
  RB_COMPONENT(EventSystem, Behaviour)
 public:
  int pixelDragThreshold = 10;  // screen pixels before a press becomes a drag
  bool sendPointerEvents = true;
  // Extra background receivers from data: behaviours on these objects.
  std::vector<Ref<Object>> backgroundHandlers;

  static void Describe(TypeInfo& t);

  // The first enabled EventSystem of the current world, or null.
  static EventSystem* current();

  // Every enabled raycaster of the world, merged topmost first (screen-space
  // canvases over world-space ones, then sortingOrder, then depth).
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  // The pointer is over an interface element (as of this frame's processing).
  bool IsPointerOverGameObject() const;

  void AddBackgroundHandler(Behaviour* b);
  void RemoveBackgroundHandler(Behaviour* b);

  // Gamepad focus for menus: the d-pad (or a flick of the left stick) moves
  // it to the nearest interactable button on screen in that direction (the
  // first press picks the top-left one), the south button clicks it, the
  // east button or a touch drops it. No element has focus until then.
  Selectable* focused() const;
  void SetFocus(Selectable* s);

  // The primary pointer's state (valid while a press lasts; position always).
  const PointerEventData& pointer() const { return pointer_; }
  // Reads input and sends this frame's events (what Update does).
  void Process();

  void Update() override;
  void OnDisable() override;

 private:
  template <class H, class F>
  void SendBackground(F&& fn);
  void CancelPress();
  // Forgets the press, drag and click of the pointer once it is released or cancelled.
  void ClearPress();
  void UpdateHover(Object* hit);
  // The fingers besides the one driving the primary pointer.
  void ProcessFingers(InputSystem& in);
  void EndFinger(PointerEventData& f, bool canceled, Object* under);
  void CancelFingers();
  void ProcessGamepad(InputSystem& in);
  Ref<Selectable> focus_;
  Vec2 lastFlick_;
  std::vector<PointerEventData> fingers_;
  PointerEventData pointer_;
  bool held_ = false;
  bool overUi_ = false;
  bool hasLast_ = false;
  uint64_t processedFrame_ = ~0ull;
  std::vector<Ref<Behaviour>> registered_;
  std::vector<Ref<Object>> hovered_;
};

}  // namespace eng
