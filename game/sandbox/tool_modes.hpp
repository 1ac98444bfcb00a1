#pragma once
// The erase, freeze and activate tools. Each acts at the pointer while it is
// held, at most once per coolDown after a successful action.
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_router.hpp"


namespace game {

class Activation;
class FollowToMouse;
class Mode;

class PointerTool : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(PointerTool, eng::Behaviour)
 public:
  eng::Ref<eng::Component> _exceptionChecker;  // an ExceptionChecker, when the economy provides it
  eng::LayerMask findMask;
  float coolDown = 0.3f;
  eng::Ref<eng::GraphicRaycaster> m_Raycaster;
  eng::Ref<eng::EventSystem> m_EventSystem;
  float _coolDown = 0;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  virtual void FindRig(eng::Vec2 point) = 0;

  // A tool acts wherever the finger is while it is down; it keeps no stroke
  // to itself, so the view still pans under an erasing finger.
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerHold(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;
  void OnPointerCancel(const eng::PointerEvent& e) override;

 protected:
  bool Excepted(eng::Collider2D* c) const;

 private:
  bool hasPoint_ = false;
  eng::Vec2 point_;
};

class Erase : public PointerTool {
  RB_COMPONENT(Erase, PointerTool)
 public:
  eng::Vector2Event erasedEvent;
  eng::Ref<eng::Component> _randomItemSpawner;  // a RandomItemSpawner, when the economy provides it

  static void Describe(eng::TypeInfo& t);
  void FindRig(eng::Vec2 point) override;

 private:
  void EraseObject(eng::Collider2D* c, eng::Vec2 point);
};

class Freeze : public PointerTool {
  RB_COMPONENT(Freeze, PointerTool)
 public:
  eng::Vector2Event freezedEvent;
  eng::Ref<FollowToMouse> _followToMouse;
  eng::Ref<Mode> modeScript;

  // The small upward push that wakes a body when it is unfrozen.
  static constexpr float kWakeImpulse = 0.05f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void FindRig(eng::Vec2 point) override;
  void FreezeRig(eng::Rigidbody2D* body, eng::Vec2 point);
};

class Activator : public PointerTool {
  RB_COMPONENT(Activator, PointerTool)
 public:
  eng::Vector2Event activatedEvent;
  eng::Ref<Mode> modeScript;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FindRig(eng::Vec2 point) override;
  void Activate(Activation* activation, eng::Vec2 point);
};

// Clears the sandbox: every spawned item and every splat.
class DeleteEverything : public eng::Behaviour {
  RB_COMPONENT(DeleteEverything, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> objects;
  eng::Ref<eng::Transform> splats;
  eng::VoidEvent OnDeleted;

  static void Describe(eng::TypeInfo& t) {
    t.field("objects", &DeleteEverything::objects);
    t.field("splats", &DeleteEverything::splats);
    t.field("OnDeleted", &DeleteEverything::OnDeleted);
    t.method("Delete", &DeleteEverything::Delete);
  }
  void Delete();
};

}  // namespace game
