/*
 * Turns each frame's mouse or touch state into one press at a time and delivers it to world
 * handlers. BeforeUpdate reads the input, cancels a broken press, then starts a new one or
 * continues the current one. handlers_ holds everyone registered, in asking order; participants_
 * holds those who answered the current press, and Send reaches only them. Handlers may call back
 * into Add, Remove or TakeOver while being notified, so dispatch loops run over copies.
 */
#include "engine/ui/pointer_router.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"

namespace eng {

PointerRouter* PointerRouter::Find(World& world) { return world.GetSystem<PointerRouter>(); }

// Repeated calls return the existing router, so its handlers and current press survive.
PointerRouter& PointerRouter::Install(World& world) {
  if (auto* r = Find(world)) return *r;
  return *world.EmplaceSystem<PointerRouter>();
}

// Adding a handler again replaces its entry and puts it behind others of equal priority. It also
// leaves the current press, because Remove clears both lists. The handler pointer is not owned.
void PointerRouter::Add(IPointerHandler* handler, Component* owner, int priority) {
  if (!handler) return;
  Remove(handler);
  handlers_.push_back({handler, Ref<Component>(owner), priority, nextOrder_++});
  std::stable_sort(handlers_.begin(), handlers_.end(), [](const Entry& a, const Entry& b) {
    return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
  });
}

void PointerRouter::Remove(IPointerHandler* handler) {
  std::erase_if(handlers_, [handler](const Entry& e) { return e.handler == handler; });
  std::erase_if(participants_, [handler](const Entry& e) { return e.handler == handler; });
}

// Does nothing unless the handler already participates, so a call from inside its own
// OnPointerPress has no effect: it joins only after returning Watch or Claim. The list is narrowed
// before the cancels go out, so a running Send skips the others afterwards.
void PointerRouter::TakeOver(IPointerHandler* handler) {
  auto self = std::find_if(participants_.begin(), participants_.end(),
                           [handler](const Entry& e) { return e.handler == handler; });
  if (self == participants_.end()) return;
  Entry keep = *self;
  auto others = participants_;
  participants_ = {keep};
  last_.phase = PointerPhase::Cancel;
  for (auto& e : others)
    if (e.handler != handler && Live(e)) e.handler->OnPointerCancel(last_);
}

// A Behaviour must be enabled and active; any other component only needs an active object.
bool PointerRouter::Live(const Entry& e) const {
  Component* c = e.owner.get();
  if (!c || c->IsDestroyed()) return false;
  auto* b = dynamic_cast<Behaviour*>(c);
  return b ? b->isActiveAndEnabled() : c->gameObject().activeInHierarchy();
}

PointerRouter::Source PointerRouter::Read(World& world) const {
  Source s;
  InputSystem* in = InputSystem::Of(world);
  if (!in) return s;
  if (!world.isMobilePlatform) {
    // Touch screens on desktops drive button 0 through the input system.
    s.down = in->GetMouseButtonDown(0);
    s.held = in->GetMouseButton(0);
    s.up = in->GetMouseButtonUp(0);
    s.screen = in->mousePosition().xy();
    s.touch = in->touchCount() > 0;
    return s;
  }
  if (in->touchCount() == 0) {
    // A finger that vanished without ending (focus loss) cancels its press.
    s.canceled = held_;
    s.screen = lastScreen_;
    return s;
  }
  Touch t = in->GetTouch(0);
  s.touch = true;
  s.screen = t.position;
  s.down = t.phase == TouchPhase::Began;
  s.up = t.phase == TouchPhase::Ended;
  s.canceled = t.phase == TouchPhase::Canceled;
  s.held = !s.up && !s.canceled;
  return s;
}

bool PointerRouter::OverInterface(World& world, Vec2 screen) const {
  EventSystem* es = EventSystem::current();
  if (!es) return false;
  PointerEventData data(es);
  data.position = screen;
  std::vector<RaycastResult> hits;
  es->RaycastAll(data, hits);
  return !hits.empty();
}

// Maps the offset from the press through the stored pixel steps. At 0.01 world units per pixel, 50
// pixels right adds 0.5, even if a handler has since moved the camera.
Vec2 PointerRouter::ThroughPressCamera(Vec2 screen) const {
  Vec2 d = screen - last_.pressScreen;
  return pressOrigin_ + pixelX_ * d.x + pixelY_ * d.y;
}

// Press never goes through here, since its answers decide who participates.
void PointerRouter::Send(PointerPhase phase) {
  last_.phase = phase;
  auto participants = participants_;  // handlers may come and go while they run
  for (auto& e : participants) {
    // A handler removed by another one during this dispatch hears no more.
    bool still = std::any_of(participants_.begin(), participants_.end(),
                             [&](const Entry& p) { return p.handler == e.handler; });
    if (!still || !Live(e)) continue;
    switch (phase) {
      case PointerPhase::Hold: e.handler->OnPointerHold(last_); break;
      case PointerPhase::Release: e.handler->OnPointerRelease(last_); break;
      case PointerPhase::Cancel: e.handler->OnPointerCancel(last_); break;
      case PointerPhase::Press: break;
    }
  }
}

void PointerRouter::BeforeUpdate(World& world) {
  std::erase_if(handlers_, [](const Entry& e) { return !e.owner; });
  Source s = Read(world);
  Camera* cam = Camera::main();
  // Without a main camera, world points are plain pixels.
  auto inView = [&](Vec2 p) { return cam ? cam->ScreenToWorldPoint(Vec3(p, 0)).xy() : p; };

  // A second finger makes the stroke a pinch: the first finger's press is
  // cancelled (it is no tap and no drag), and no press starts again until
  // every finger is off the screen.
  InputSystem* in = InputSystem::Of(world);
  int fingers = in ? in->touchCount() : 0;
  int down = 0;  // fingers still on the screen after this frame
  if (in)
    for (const Touch& t : in->touches())
      if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++down;
  // Stays set while one finger of a pinch remains, so that finger cannot begin a press.
  if (fingers >= 2) pinching_ = true;
  else if (down == 0) pinching_ = false;
  bool cancel = s.canceled || (pinching_ && held_);

  // A new press while one is held means its release was never seen; the old press is cancelled
  // first so its participants still get an ending.
  if (held_ && (s.down || cancel)) {
    last_.screenDelta = s.screen - lastScreen_;
    last_.screen = s.screen;
    last_.world = ThroughPressCamera(s.screen);
    last_.worldInView = inView(s.screen);
    Send(PointerPhase::Cancel);
    participants_.clear();
    held_ = false;
  }

  if (s.down && !pinching_) {
    // Set even when the interface takes the press; participants_ is then empty, and holds and
    // release reach nobody.
    held_ = true;
    lastScreen_ = s.screen;
    last_ = PointerEvent{};
    last_.touch = s.touch;
    last_.screen = last_.pressScreen = s.screen;
    pressOrigin_ = inView(s.screen);
    // Projecting two neighbouring pixels gives the world step per pixel on each axis, all
    // ThroughPressCamera needs later.
    pixelX_ = inView(s.screen + Vec2{1, 0}) - pressOrigin_;
    pixelY_ = inView(s.screen + Vec2{0, 1}) - pressOrigin_;
    last_.world = last_.worldInView = last_.pressWorld = pressOrigin_;
    participants_.clear();
    // Presses on the interface are the EventSystem's alone.
    if (!OverInterface(world, s.screen)) {
      auto handlers = handlers_;
      for (auto& e : handlers) {
        if (!Live(e)) continue;
        PointerClaim c = e.handler->OnPointerPress(last_);
        if (c == PointerClaim::Pass) continue;
        participants_.push_back(e);
        if (c == PointerClaim::Claim) break;
      }
    }
  } else if (held_) {
    last_.screenDelta = s.screen - lastScreen_;
    last_.screen = s.screen;
    last_.world = ThroughPressCamera(s.screen);
    last_.worldInView = inView(s.screen);
    lastScreen_ = s.screen;
    // A click that goes down and up within one frame is pressed now and released next frame, when
    // held is already false.
    if (s.up || !s.held) {
      Send(PointerPhase::Release);
      participants_.clear();
      held_ = false;
    } else {
      Send(PointerPhase::Hold);
    }
  }

  // Needs exactly two fingers and ignores participation. Any cancel was sent above, so a handler
  // hears it before its first pinch.
  if (in && fingers == 2) {
    Touch a = in->GetTouch(0), b = in->GetTouch(1);
    PinchEvent p{a.position, b.position, a.deltaPosition, b.deltaPosition};
    auto handlers = handlers_;
    for (auto& e : handlers)
      if (Live(e)) e.handler->OnPinch(p);
  }
}

// Drops the press without sending Cancel. Registrations stay; BeforeUpdate removes those whose
// owner is gone.
void PointerRouter::OnSceneUnloaded(World&) {
  participants_.clear();
  held_ = false;
}

}  // namespace eng
