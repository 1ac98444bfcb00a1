/*
 * Turns a frame's mouse, touch and gamepad input into pointer events on UI objects.
 * GraphicRaycaster finds the graphics under a point in one canvas tree; EventSystem merges the
 * results of all raycasters and takes the front one as the target. Process drives a frame in a
 * fixed order: raycast, hover, press, drag, release and click, scroll, then the other fingers,
 * then gamepad focus. The main pointer's press lives in pointer_ and held_ between frames, while
 * further touches have a record each in fingers_. A main press that lands on no graphic goes to
 * the background handlers until it ends.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

namespace eng {

// GraphicRaycaster -------------------------------------------------------------

void GraphicRaycaster::Describe(TypeInfo& t) {
  t.field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

// Resolves to the root canvas, so a raycaster on a nested canvas tests the whole tree and
// RaycastAll can spot two raycasters sharing one root. Null without a Canvas on the same object.
Canvas* GraphicRaycaster::canvas() const {
  auto* c = gameObject().GetComponent<Canvas>();
  return c ? c->rootCanvas() : nullptr;
}

// Appends the hits of this canvas tree, the one drawn last first, and leaves entries already in
// `results` alone.
void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* cv = canvas();
  if (!cv || !cv->isActiveAndEnabled() || !isActiveAndEnabled()) return;
  struct Hit {
    Graphic* g;
    int depth;
  };
  std::vector<Hit> hits;
  int depth = 0;
  // Same walk as the draw order, so depth matches what the player sees.
  std::function<void(Transform&)> walk = [&](Transform& t) {
    Object& o = t.gameObject();
    // Returning here skips the children as well, so an inactive parent hides its whole subtree.
    if (!o.activeInHierarchy()) return;
    bool groupsOk = CanvasGroup::GroupsAllowRaycasts(o);
    for (auto& c : o.components()) {
      auto* g = FastCast<Graphic>(c.get());
      if (!g || g->IsDestroyed() || !g->isActiveAndEnabled()) continue;
      // The number advances for graphics that are not hit too, so it is a place in the draw order
      // and not a count of hits: with A, B and C drawn in turn and B no raycast target, hits on A
      // and C get depths 0 and 2.
      int d = depth++;
      if (g->raycastTarget && groupsOk && g->Raycast(data.position)) hits.push_back({g, d});
    }
    for (auto* ch : t.children()) walk(*ch);
  };
  walk(cv->transform());
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  // Stays 0 for screen-space canvases and when there is no main camera. Otherwise it is the
  // difference along z: a canvas at z 10 and a camera at z -5 give 15.
  float distance = 0;
  if (!cv->screenSpace())
    if (Camera* cam = Camera::main()) distance = cv->transform().position().z - cam->transform().position().z;
  Vec2 canvasPoint = data.position;
  cv->ScreenToCanvas(data.position, canvasPoint);
  for (auto& h : hits) {
    RaycastResult r;
    r.gameObject = &h.g->gameObject();
    r.module = this;
    r.graphic = h.g;
    r.distance = distance;
    r.depth = h.depth;
    r.sortingOrder = cv->sortingOrder;
    // Provisional: RaycastAll numbers the entries again after sorting across canvases.
    r.index = static_cast<int>(results.size());
    r.screenPosition = data.position;
    r.worldPosition = Vec3(canvasPoint, cv->transform().position().z);
    results.push_back(r);
  }
}

// EventSystem ------------------------------------------------------------------

void EventSystem::Describe(TypeInfo& t) {
  t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  t.field("sendPointerEvents", &EventSystem::sendPointerEvents);
  t.field("backgroundHandlers", &EventSystem::backgroundHandlers);
}

namespace {
EventSystem* FirstIn(World& w) {
  for (auto* e : w.FindEnabled<EventSystem>())
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
  World* w = World::CurrentOrNull();
  return w ? FirstIn(*w) : nullptr;
}

// Appends the hits of all roots, front first. Sorting and numbering start at `first`, so results
// the caller already had keep their places.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  size_t first = results.size();
  std::vector<Canvas*> done;
  for (auto* r : world().FindEnabled<GraphicRaycaster>()) {
    if (!r->isActiveAndEnabled()) continue;
    // A raycaster on a nested canvas covers its root's tree; one pass per root.
    Canvas* root = r->canvas();
    if (std::find(done.begin(), done.end(), root) != done.end()) continue;
    done.push_back(root);
    r->Raycast(data, results);
  }
  // Screen-space canvases come before world ones whatever their sorting order; then the higher
  // sortingOrder, the smaller distance and the greater depth win. A screen canvas of order 0 thus
  // beats a world canvas of order 5. Being stable, the sort keeps full ties in the order the
  // raycasters were visited.
  std::stable_sort(results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
                   [](const RaycastResult& a, const RaycastResult& b) {
                     bool as = a.module && a.module->canvas() && a.module->canvas()->screenSpace();
                     bool bs = b.module && b.module->canvas() && b.module->canvas()->screenSpace();
                     if (as != bs) return as;
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                     // Both sides are of the same kind by now, so testing `as` alone limits the
                     // distance rule to world canvases.
                     if (!as && a.distance != b.distance) return a.distance < b.distance;
                     return a.depth > b.depth;
                   });
  for (size_t i = first; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

// Answers from the last raycast Process made, so a caller that runs before Process sees the
// previous frame's state.
bool EventSystem::IsPointerOverGameObject() const { return overUi_; }

// Null and repeated registrations are ignored, so one RemoveBackgroundHandler call is enough to
// undo several adds.
void EventSystem::AddBackgroundHandler(Behaviour* b) {
  if (!b) return;
  for (auto& r : registered_)
    if (r.get() == b) return;
  registered_.push_back(Ref<Behaviour>(b));
}

// Also sweeps out entries whose reference has become empty.
void EventSystem::RemoveBackgroundHandler(Behaviour* b) {
  std::erase_if(registered_, [b](const Ref<Behaviour>& r) { return !r || r.get() == b; });
}

// Calls `fn` on the active handlers of interface H: registered behaviours first, then this
// object's components, then those of the backgroundHandlers objects. Targets are gathered before
// the first call, so a handler may register or remove behaviours without disturbing the loops over
// the lists. One found by several routes is called once.
template <class H, class F>
void EventSystem::SendBackground(F&& fn) {
  std::vector<H*> targets;
  auto add = [&](Component* c) {
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) return;
    if (auto* h = dynamic_cast<H*>(c))
      if (std::find(targets.begin(), targets.end(), h) == targets.end()) targets.push_back(h);
  };
  for (auto& r : registered_) add(r.get());
  for (auto& c : gameObject().components()) add(c.get());
  for (auto& o : backgroundHandlers)
    if (o && o->activeInHierarchy())
      for (auto& c : o->components()) add(c.get());
  for (auto* h : targets) fn(*h);
}

// Hover covers the hit object and all its parents. Comparing the old chain with the new one means
// shared parents hear nothing: moving from button A to button B in one panel sends exit to A and
// enter to B, none to the panel. A null hit sends exit to the whole old chain.
void EventSystem::UpdateHover(Object* hit) {
  std::vector<Ref<Object>> chain;
  for (Object* o = hit; o; o = o->parentObject()) chain.push_back(Ref<Object>(o));
  auto contains = [](const std::vector<Ref<Object>>& v, Object* o) {
    for (auto& r : v)
      if (r.get() == o) return true;
    return false;
  };
  auto old = hovered_;
  // The new state is stored before handlers run, and the loops use local copies, so a handler that
  // leads back here (by disabling this system, say) does not change a list being walked.
  hovered_ = chain;
  pointer_.pointerEnter = hit;
  for (auto& r : old)
    if (r && !contains(chain, r.get()))
      ExecuteEvents::Execute<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
  for (auto& r : chain)
    if (r && !contains(old, r.get()))
      ExecuteEvents::Execute<IPointerEnterHandler>(r.get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
}

// Ends a press without a click. The end of the drag and the pointer-up are still sent, so objects
// that saw the start can put their state back; ClearPress comes last because the handlers read
// pointer_.
void EventSystem::CancelPress() {
  if (held_ && pointer_.dragging) {
    if (pointer_.backgroundPress)
      SendBackground<IEndDragHandler>([&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    else
      ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
  }
  if (held_ && pointer_.pointerPress)
    ExecuteEvents::Execute<IPointerUpHandler>(pointer_.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
  ClearPress();
}

// Leaves clickCount and clickTime alone, since a double click is recognised across two presses.
void EventSystem::ClearPress() {
  held_ = false;
  pointer_.dragging = false;
  pointer_.eligibleForClick = false;
  pointer_.backgroundPress = false;
  pointer_.pointerPress = nullptr;
  pointer_.rawPointerPress = nullptr;
  pointer_.pointerDrag = nullptr;
}

// The press is ended before the hover, so a held object gets its pointer-up before its exit.
// Clearing hasLast_ makes the first delta after enabling zero instead of a jump from the old
// position.
void EventSystem::OnDisable() {
  CancelPress();
  CancelFingers();
  UpdateHover(nullptr);
  hasLast_ = false;
}

void EventSystem::Update() { Process(); }

void EventSystem::Process() {
  // Lets other code call Process earlier in the frame than Update without sending events twice.
  // The frame is marked before the checks below, so a frame turned away by them is not tried
  // again.
  if (processedFrame_ == world().time.frameCount) return;
  processedFrame_ = world().time.frameCount;
  InputSystem* in = InputSystem::Of(world());
  if (!in || !sendPointerEvents) return;
  // With a second event system in the scene only the first sends, or every click would count twice.
  if (FirstIn(world()) != this) return;

  Vec2 pos = in->mousePosition().xy();
  pointer_.eventSystem = this;
  // Must come before the position is overwritten, as it needs the previous one.
  pointer_.delta = hasLast_ ? pos - pointer_.position : Vec2{};
  pointer_.position = pos;
  pointer_.scrollDelta = in->mouseScrollDelta();
  hasLast_ = true;
  bool down = in->GetMouseButtonDown(0);
  bool up = in->GetMouseButtonUp(0);
  bool held = in->GetMouseButton(0);

  std::vector<RaycastResult> hits;
  RaycastAll(pointer_, hits);
  pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  Object* hit = pointer_.pointerCurrentRaycast.gameObject;
  overUi_ = hit != nullptr;
  // Touch screens have no hover: nothing stays highlighted once the finger lifts.
  bool hoverable = !world().isMobilePlatform || held || down;
  UpdateHover(hoverable ? hit : nullptr);

  if (down) {
    // A second press while one is held means the release was not seen; the old target gets its
    // pointer-up before its record is overwritten.
    if (held_) CancelPress();
    held_ = true;
    pointer_.delta = {};  // a finger landing elsewhere is not a move
    pointer_.pressPosition = pos;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    // Set again for each press, before the handlers run. If it is false when the pointer moves,
    // the drag begins at once, whatever pixelDragThreshold says.
    pointer_.useDragThreshold = true;
    pointer_.button = InputButton::Left;
    pointer_.rawPointerPress = hit;
    // Decided once for the whole press: a drag begun on the background stays with the background
    // handlers even when it passes over UI.
    pointer_.backgroundPress = hit == nullptr;
    if (hit) {
      Object* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
          hit, [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
      // When nothing took the pointer-down, the click handler becomes the press target, so an
      // object that listens just for clicks can still match at release.
      if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
      pointer_.pointerPress = pressed;
      Object* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
      pointer_.pointerDrag = drag;
      if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
    } else {
      pointer_.pointerPress = nullptr;
      pointer_.pointerDrag = nullptr;
      SendBackground<IPointerDownHandler>([&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
      SendBackground<IInitializePotentialDragHandler>(
          [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(pointer_); });
    }
  }

  // Needs real movement and someone to receive the drag; the frame of the press itself never
  // drags.
  if (held_ && !down && pointer_.IsPointerMoving() && (pointer_.pointerDrag || pointer_.backgroundPress)) {
    // A drag owned by another object than the press takes the press over: the pressed object gets
    // its pointer-up and loses the click, as when a list is scrolled by dragging one of its
    // buttons. If one object owns both, the press stays and may still click. Clearing pointerPress
    // keeps a later call, or the release, from sending a second pointer-up.
    auto cancelPressIfOther = [&] {
      if (pointer_.backgroundPress) {
        pointer_.eligibleForClick = false;
        return;
      }
      if (pointer_.pointerPress && pointer_.pointerPress.get() != pointer_.pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(pointer_.pointerPress,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
        pointer_.eligibleForClick = false;
        pointer_.pointerPress = nullptr;
        pointer_.rawPointerPress = nullptr;
      }
    };
    if (!pointer_.dragging) {
      float t = static_cast<float>(pixelDragThreshold);
      // Measured from the press position, so slow movement adds up over frames. Squares avoid a
      // root: with a threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
      if (!pointer_.useDragThreshold || (pos - pointer_.pressPosition).SqrLength() >= t * t) {
        if (pointer_.backgroundPress)
          SendBackground<IBeginDragHandler>([&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        else
          ExecuteEvents::Execute<IBeginDragHandler>(pointer_.pointerDrag,
                                                    [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        // Set after the begin handlers, which therefore still see dragging as false. The first
        // OnDrag follows in the same frame.
        pointer_.dragging = true;
        cancelPressIfOther();
      }
    }
    if (pointer_.dragging) {
      cancelPressIfOther();
      if (pointer_.backgroundPress)
        SendBackground<IDragHandler>([&](IDragHandler& h) { h.OnDrag(pointer_); });
      else
        ExecuteEvents::Execute<IDragHandler>(pointer_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(pointer_); });
    }
  }

  // Testing `!held` as well ends a press whose release fell in a frame that was not processed, for
  // example while sendPointerEvents was off.
  if (held_ && (up || !held)) {
    if (pointer_.backgroundPress) {
      SendBackground<IPointerUpHandler>([&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
      // A background click needs a press that never became a drag and a release that is off the UI
      // too.
      if (pointer_.eligibleForClick && !hit)
        SendBackground<IPointerClickHandler>([&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
      if (pointer_.dragging) SendBackground<IEndDragHandler>([&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    } else {
      Object* press = pointer_.pointerPress;
      if (press)
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
      // The click handler is looked up again where the pointer is released. Sliding off a button
      // loses the click, while a release on another child of the same button still counts.
      Object* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
      if (press && press == clickTarget && pointer_.eligibleForClick) {
        double now = world().time.unscaledTime;
        // Clicks less than 0.3 s apart add up: clicks at 1.0, 1.2 and 1.6 s after a long pause
        // count 1, 2 and 1. Unscaled time keeps this working when the game is paused.
        pointer_.clickCount = (now - pointer_.clickTime < 0.3) ? pointer_.clickCount + 1 : 1;
        pointer_.clickTime = now;
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
      }
      if (pointer_.dragging && pointer_.pointerDrag)
        ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag,
                                                [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    }
    ClearPress();
  }

  if (pointer_.scrollDelta.SqrLength() > 0 && hit)
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(pointer_); });

  ProcessFingers(*in);
  ProcessGamepad(*in);
}

// Checks the stored focus on each read without clearing it, so a control that is disabled for a
// while has the focus again once it is interactable.
Selectable* EventSystem::focused() const {
  Selectable* s = focus_.get();
  return s && !s->IsDestroyed() && s->IsInteractable() ? s : nullptr;
}

void EventSystem::SetFocus(Selectable* s) { focus_ = s; }

void EventSystem::ProcessGamepad(InputSystem& in) {
  // A pointer press or the East button gives up the focus, which hands the stick back to the game.
  if (in.GetMouseButtonDown(0) || in.GetGamepadButtonDown(GamepadButton::East)) focus_ = nullptr;
  if (in.gamepadCount() == 0) {
    focus_ = nullptr;
    lastFlick_ = {};
    return;
  }
  Vec2 dir;
  // With several directions pressed in one frame the last test wins, so right beats up.
  if (in.GetGamepadButtonDown(GamepadButton::DPadUp)) dir = {0, 1};
  if (in.GetGamepadButtonDown(GamepadButton::DPadDown)) dir = {0, -1};
  if (in.GetGamepadButtonDown(GamepadButton::DPadLeft)) dir = {-1, 0};
  if (in.GetGamepadButtonDown(GamepadButton::DPadRight)) dir = {1, 0};
  // A flick is the stick leaving the centre, once per flick. The stick only
  // moves focus once something has it, so in a level it steers the hero.
  Vec2 stick = in.gamepadStick();
  // The horizontal axis is tested first: a stick at (0.7, 0.9) flicks right, not up.
  Vec2 flick = std::fabs(stick.x) > 0.6f ? Vec2{stick.x > 0 ? 1.0f : -1.0f, 0}
               : std::fabs(stick.y) > 0.6f ? Vec2{0, stick.y > 0 ? 1.0f : -1.0f} : Vec2{};
  if (focused() && flick.SqrLength() > 0 && !(flick == lastFlick_)) dir = flick;
  // Stored even when nothing has focus, so a stick already held over does not count as a new flick
  // once the D-pad gives something the focus.
  lastFlick_ = flick;
  if (dir.SqrLength() > 0) {
    Selectable* from = focused();
    auto centre = [](Selectable* s) {
      Rect r = RectTransform::Of(s->gameObject()) ? RectTransform::Of(s->gameObject())->screenRect() : Rect{};
      return Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    };
    Selectable* best = nullptr;
    float bestScore = 1e30f;
    for (auto* s : world().FindEnabled<Selectable>()) {
      if (s == from || !s->IsInteractable() || !RectTransform::Of(s->gameObject())) continue;
      Vec2 c = centre(s);
      float score;
      // Candidates not ahead in the pressed direction are dropped; sideways distance costs double.
      // Going right, a control at offset (100, 0) scores 100 and one at (60, 30) scores 60 + 2 *
      // 30 = 120, so the straight one wins.
      if (from) {
        Vec2 d = c - centre(from);
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 0) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        score = along + 2 * across;
      } else {
        score = c.x - c.y;  // top-left first
      }
      if (score < bestScore) bestScore = score, best = s;
    }
    // With no candidate the focus stays where it was.
    if (best) focus_ = best;
  }
  // Reads the focus after the move above, so a direction and South in one frame press the newly
  // focused button.
  if (Selectable* f = focused(); f && in.GetGamepadButtonDown(GamepadButton::South))
    if (auto* b = dynamic_cast<Button*>(f)) b->Press();
}

// Sends the closing events of a finger: pointer-up, click, end of drag. A cancelled finger gets no
// click, and `under` is then not read. Callers pass a record already taken out of fingers_, so
// handlers that lead back to CancelFingers cannot end it twice.
void EventSystem::EndFinger(PointerEventData& f, bool canceled, Object* under) {
  Object* press = f.pointerPress;
  if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(f); });
  if (!canceled && press && f.eligibleForClick && press == ExecuteEvents::GetEventHandler<IPointerClickHandler>(under))
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(f); });
  if (f.dragging && f.pointerDrag)
    ExecuteEvents::Execute<IEndDragHandler>(f.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(f); });
}

// The list is emptied before any handler runs, so a nested call finds nothing left to end.
void EventSystem::CancelFingers() {
  auto fingers = std::move(fingers_);
  fingers_.clear();
  for (auto& f : fingers) EndFinger(f, true, nullptr);
}

// Follows the touches other than the primary one. The first loop ends records whose touch has
// gone, the second starts, moves and ends the rest.
void EventSystem::ProcessFingers(InputSystem& in) {
  int primary = in.primaryTouchId();
  // Fingers the input system no longer knows were taken away.
  for (size_t i = 0; i < fingers_.size();) {
    bool known = false;
    for (auto& t : in.touches()) known = known || t.fingerId == fingers_[i].pointerId;
    // A tracked finger that has become the primary one is cancelled here too, since the second
    // loop skips the primary and would never end it.
    if (known && fingers_[i].pointerId != primary) {
      ++i;
      continue;
    }
    PointerEventData f = std::move(fingers_[i]);
    // The index stays put, because erasing moves the next record into this slot.
    fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
    EndFinger(f, true, nullptr);
  }
  for (const Touch& t : in.touches()) {
    if (t.fingerId == primary) continue;
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const PointerEventData& f) { return f.pointerId == t.fingerId; });
    bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (it == fingers_.end()) {
      if (t.phase != TouchPhase::Began) continue;  // landed on nothing, or before this system ran
      PointerEventData f(this);
      f.pointerId = t.fingerId;
      f.position = f.pressPosition = t.position;
      f.eligibleForClick = true;
      std::vector<RaycastResult> hits;
      RaycastAll(f, hits);
      if (hits.empty()) continue;  // only the primary pointer reaches the background
      Object* hit = hits.front().gameObject;
      f.pointerCurrentRaycast = f.pointerPressRaycast = hits.front();
      f.rawPointerPress = hit;
      Object* pressed =
          ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(f); });
      f.pointerPress = pressed ? pressed : ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
      f.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
      if (f.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            f.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(f); });
      fingers_.push_back(std::move(f));
      continue;
    }
    PointerEventData& f = *it;
    f.delta = t.position - f.position;
    f.position = t.position;
    // The same threshold and take-over rules as for the main pointer, but there is no background
    // case: a tracked finger always began on a graphic.
    if (f.IsPointerMoving() && f.pointerDrag) {
      float th = static_cast<float>(pixelDragThreshold);
      if (!f.dragging && (!f.useDragThreshold || (f.position - f.pressPosition).SqrLength() >= th * th)) {
        ExecuteEvents::Execute<IBeginDragHandler>(f.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(f); });
        f.dragging = true;
        if (f.pointerPress && f.pointerPress.get() != f.pointerDrag.get()) {
          ExecuteEvents::Execute<IPointerUpHandler>(f.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(f); });
          f.pointerPress = nullptr;
          f.eligibleForClick = false;
        }
      }
      if (f.dragging) ExecuteEvents::Execute<IDragHandler>(f.pointerDrag, [&](IDragHandler& h) { h.OnDrag(f); });
    }
    if (ending) {
      Object* under = nullptr;
      // Needs a new raycast at the lifting point to decide on the click; a cancelled touch cannot
      // click, so it is spared one.
      if (t.phase == TouchPhase::Ended) {
        std::vector<RaycastResult> hits;
        RaycastAll(f, hits);
        under = hits.empty() ? nullptr : hits.front().gameObject;
      }
      // `f` refers into fingers_ and would dangle after the erase, so the record is moved out
      // first.
      PointerEventData done = std::move(f);
      fingers_.erase(it);
      EndFinger(done, t.phase == TouchPhase::Canceled, under);
    }
  }
}

RB_TYPE(GraphicRaycaster)
RB_TYPE(EventSystem)

}  // namespace eng
