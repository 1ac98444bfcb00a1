#pragma once
// The spawner: a short tap on free world space creates the selected item as
// a child of this object. Also the two small helpers that watch the
// selection and the item cap.
#include <memory>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/content/template.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_router.hpp"


namespace game {

class ItemButton;
class FollowToMouse;

class SpawnObject : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(SpawnObject, eng::Behaviour)
 public:
  eng::Vector2Event createEvent;
  // A tap on a spot taken by a body: raised with the tapped point, so the
  // player sees why nothing appeared.
  eng::Vector2Event refusedEvent;
  eng::LayerMask findMask;
  eng::Ref<eng::GraphicRaycaster> m_Raycaster;
  eng::Ref<eng::EventSystem> m_EventSystem;
  float radius = 0.5f;

  eng::Ref<ItemButton> itemButton;
  eng::Ref<FollowToMouse> _followToMouse;
  bool startPosTrue = false;
  eng::Vec2 _startPos;
  // The press in screen pixels and the world size of one pixel along each
  // screen axis at that moment: the tap distance is measured with the view
  // as it was at the press, because a drag on the background pans the view
  // along with the finger and would otherwise end on the world point it
  // started from.
  eng::Vec2 _startScreen;
  // The selection the last press was made with: a release under another
  // selection (or none) is not that press's tap.
  eng::Ref<ItemButton> _pressButton;
  eng::Ref<ItemButton> _seenSelection;  // the selection of the previous frame
  eng::Vec2 _pixelX{0, 0}, _pixelY{0, 0};

 private:
  // Router events waiting for LateUpdate.
  bool pressPending_ = false;
  bool releasePending_ = false;
  eng::Vec2 releaseScreen_;

 public:

  // A release this close to the press is a tap; farther is a drag.
  static constexpr float kTapDistance = 0.5f;
  // Taps this close to the selected button's own transform spawn nothing.
  static constexpr float kButtonGuard = 1.0f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Watches every stroke the drag hand does not keep: the press and the
  // release are judged in LateUpdate, after the hand has picked.
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;
  void OnPointerCancel(const eng::PointerEvent& e) override;

  eng::Object* SpawnPrefab(const std::shared_ptr<eng::Template>& prefab, eng::Vec2 point);
  // True when the point is free for a spawn (no interface, no body, nothing
  // inside `radius`).
  bool FindBody(eng::Vec2 point);
  // World distance from the press to `releaseScreen`, as the view stood at
  // the press.
  float TapDistance(eng::Vec2 releaseScreen) const;
};

// Raises trueEvent on every frame its item button is the selection.
class CheckSpawnObject : public eng::Behaviour {
  RB_COMPONENT(CheckSpawnObject, eng::Behaviour)
 public:
  eng::Ref<ItemButton> itemButton;
  eng::VoidEvent trueEvent;
  eng::Ref<SpawnObject> _so;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
};

// The item cap. Blocks, armor pieces and constructions never count. At the
// cap the oldest counted item (the first in creation order) is removed, so
// the player's latest spawn always stays.
class CheckCharactersCount : public eng::Behaviour {
  RB_COMPONENT(CheckCharactersCount, eng::Behaviour)
 public:
  int mobileCount = 30;
  // Raised with the position of the item taken away to make room.
  eng::Vector2Event removedEvent;
  static void Describe(eng::TypeInfo& t);
  void Spawn();
  // mobileCount, unless the launch lifted it (--item-cap).
  int Cap() const;
  // Objects of the scene that count toward the cap, oldest first.
  static std::vector<eng::Object*> CountedItems(eng::World& w);
};

}  // namespace game
