#pragma once
// One place decides who owns a press of the primary pointer (mouse button 0
// on desktops, the first touch on mobile platforms), from the press to its
// release or cancel.
//
// The interface comes first: a press that lands on an interface element
// (any graphic a raycaster answers for) belongs to the EventSystem and no
// world handler hears of it. Any other press is offered to the world
// handlers in priority order (lower numbers first). Each answers:
//   Claim: the press is mine; handlers after me are not asked;
//   Watch: tell me how it goes, and keep asking the others;
//   Pass:  not interested.
// Claimers and watchers then get Hold every frame the press lasts, and
// Release (or Cancel) once. Two fingers also send Pinch to every handler.
//
// The router runs once per frame before the behaviours' Update, so every
// handler sees the same event, whose points are computed once:
//   world:       the screen point through the main camera as it stood at the
//                press, a steady frame for measuring a stroke (taps, pans);
//   worldInView: the screen point through the camera as it is now, what
//                lies under the finger (drag targets, spawn points).
//
//   router.Add(this, this, kPriority);     // in Start; Remove in OnDestroy
//   PointerClaim OnPointerPress(const PointerEvent& e) override { ... }
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

enum class PointerPhase { Press, Hold, Release, Cancel };

struct PointerEvent {
  PointerPhase phase = PointerPhase::Press;
  Vec2 screen;       // pixels, origin bottom-left
  Vec2 pressScreen;  // where the press began
  Vec2 screenDelta;  // since the previous frame
  Vec2 world;        // through the camera as it stood at the press
  Vec2 worldInView;  // through the camera as it is now
  Vec2 pressWorld;
  bool touch = false;  // driven by a touch rather than the mouse
};

struct PinchEvent {
  Vec2 a, b;            // the two fingers, pixels
  Vec2 aDelta, bDelta;  // since the previous frame
};

enum class PointerClaim { Pass, Watch, Claim };

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual PointerClaim OnPointerPress(const PointerEvent& e) = 0;
  virtual void OnPointerHold(const PointerEvent&) {}
  virtual void OnPointerRelease(const PointerEvent&) {}
  virtual void OnPointerCancel(const PointerEvent&) {}
  virtual void OnPinch(const PinchEvent&) {}
};

// Well-known priorities of the sandbox's handlers, first asked first.
namespace PointerPriority {
constexpr int kDragHand = 0;
constexpr int kTools = 10;
constexpr int kSpawner = 20;
constexpr int kCameraPan = 30;
constexpr int kPinch = 40;
constexpr int kGestures = 50;
}  // namespace PointerPriority

class PointerRouter : public System {
 public:
  static PointerRouter& Install(World& world);
  static PointerRouter* Find(World& world);

  // `owner` is the component whose enabled state decides whether the
  // handler is asked (a disabled tool hears nothing); it goes with it.
  void Add(IPointerHandler* handler, Component* owner, int priority);
  void Remove(IPointerHandler* handler);

  // Makes `handler` the press's only participant from now on: the others
  // get Cancel. A handler learns only in its own turn that it wants the
  // stroke to itself (the drag hand, once it holds a body).
  void TakeOver(IPointerHandler* handler);

  bool held() const { return held_; }
  // The event of this frame's press, hold or release (valid while held()).
  const PointerEvent& last() const { return last_; }

  void BeforeUpdate(World& world) override;
  void OnSceneUnloaded(World& world) override;

 private:
  struct Entry {
    IPointerHandler* handler;
    Ref<Component> owner;
    int priority;
    uint64_t order;
  };
  struct Source {
    bool down = false, held = false, up = false, canceled = false, touch = false;
    Vec2 screen;
  };
  Source Read(World& world) const;
  bool OverInterface(World& world, Vec2 screen) const;
  void Send(PointerPhase phase);
  bool Live(const Entry& e) const;
  Vec2 ThroughPressCamera(Vec2 screen) const;

  std::vector<Entry> handlers_;
  std::vector<Entry> participants_;  // claimer and watchers of the current press
  uint64_t nextOrder_ = 0;
  bool held_ = false;
  bool pinching_ = false;
  Vec2 lastScreen_;
  // The press camera as an affine map (orthographic views are affine).
  Vec2 pressOrigin_, pixelX_, pixelY_;
  PointerEvent last_;
};

}  // namespace eng
