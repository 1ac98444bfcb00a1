#pragma once
// Small behaviours that scenes combine: switching objects on and off,
// platform and date checks, random pose, time scale, following a target.
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"

namespace eng {
class Image;
}

namespace game {

class ActivateObjects : public eng::Behaviour {
  RB_COMPONENT(ActivateObjects, eng::Behaviour)
 public:
  std::vector<eng::Ref<eng::Object>> objs;
  bool _active = true;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void TurnOn();
  void TurnOff();
  void Switch();

 private:
  void Apply();
};

class ActiveWithStart : public eng::Behaviour {
  RB_COMPONENT(ActiveWithStart, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Awake() override;
};

// Mirrors another image's colour onto its own, every physics step.
class CopyImageColor : public eng::Behaviour {
  RB_COMPONENT(CopyImageColor, eng::Behaviour)
 public:
  eng::Ref<eng::Image> image;
  eng::Ref<eng::Image> _myImage;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
};

// Raises destroyEvent once `component` is gone, then removes itself.
class DestroyedEvent : public eng::Behaviour {
  RB_COMPONENT(DestroyedEvent, eng::Behaviour)
 public:
  eng::Ref<eng::Component> component;
  eng::VoidEvent destroyEvent;

  static void Describe(eng::TypeInfo& t);
  void FixedUpdate() override;
};

// Hides seasonal objects after a date. Each part is compared on its own, so
// day 10 hides the object from the 11th of every month.
class DisableAfterDate : public eng::Behaviour {
  RB_COMPONENT(DisableAfterDate, eng::Behaviour)
 public:
  int day = 0;
  int month = 0;
  int year = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // The rule itself, for a given local date.
  bool StaysActiveOn(int today, int thisMonth, int thisYear) const {
    return today <= day && thisMonth <= month && thisYear <= year;
  }
};

// Deactivates objects that were part of the scene as loaded; ones created later stay.
class DisableOnStart : public eng::Behaviour {
  RB_COMPONENT(DisableOnStart, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Start() override;
};

// The game ships no iOS build, so these objects never show.
class EnabledOnlyOnIOS : public eng::Behaviour {
  RB_COMPONENT(EnabledOnlyOnIOS, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void OnEnable() override;
};

class IsEditor : public eng::Behaviour {
  RB_COMPONENT(IsEditor, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
};

class IsMobile : public eng::Behaviour {
  RB_COMPONENT(IsMobile, eng::Behaviour)
 public:
  eng::VoidEvent trueEvent;
  eng::VoidEvent falseEvent;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
};

class RandomRotation : public eng::Behaviour {
  RB_COMPONENT(RandomRotation, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Start() override;
};

class RandomScale : public eng::Behaviour {
  RB_COMPONENT(RandomScale, eng::Behaviour)
 public:
  float minScale = 1;
  float maxScale = 1;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
};

class ScaleTime : public eng::Behaviour {
  RB_COMPONENT(ScaleTime, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void Scale(float s);
};

class SetPosition : public eng::Behaviour {
  RB_COMPONENT(SetPosition, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> target;

  static void Describe(eng::TypeInfo& t);
  void FixedUpdate() override;
};

}  // namespace game
