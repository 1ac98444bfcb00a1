#pragma once
// The first-run tutorial: stage objects activated one after another, each
// ended by a small condition component's scene event. Until the tutorial is
// complete the camera neither pans nor pinch-zooms and the lucky button
// stays hidden. Completion is the preference "tutorial" (1 = done).
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

class PinchZoom;
class CameraMovement;

class Tutorial : public eng::Behaviour {
  RB_COMPONENT(Tutorial, eng::Behaviour)
 public:
  eng::Ref<PinchZoom> pinchZoom;
  eng::Ref<CameraMovement> cameraMovement;
  eng::Ref<eng::Object> luckyBlock;  // carries an ILuckyButton
  eng::VoidEvent Completed;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  static bool IsComplete();
  void Complete();

 private:
  void Unlock(bool on);
};

class CompeteStageTutorial : public eng::Behaviour {
  RB_COMPONENT(CompeteStageTutorial, eng::Behaviour)
 public:
  eng::Ref<eng::Object> nextStage;

  static void Describe(eng::TypeInfo& t);
  void Complete();
};

class CheckObjectIsActive : public eng::Behaviour {
  RB_COMPONENT(CheckObjectIsActive, eng::Behaviour)
 public:
  eng::Ref<eng::Object> obj;
  eng::VoidEvent trueEvent, falseEvent;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
};

class CheckComponentIsActive : public eng::Behaviour {
  RB_COMPONENT(CheckComponentIsActive, eng::Behaviour)
 public:
  eng::Ref<eng::Behaviour> obj;
  eng::VoidEvent trueEvent, falseEvent;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
};

class CheckScroll : public eng::Behaviour {
  RB_COMPONENT(CheckScroll, eng::Behaviour)
 public:
  eng::Ref<eng::RectTransform> trans;
  eng::VoidEvent trueEvent;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
};

// Raises its event once per frame for every item of that name in the scene.
class FindItemByName : public eng::Behaviour {
  RB_COMPONENT(FindItemByName, eng::Behaviour)
 public:
  std::string itemName;
  eng::VoidEvent trueEvent;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
};

// A press on an image: the press's screen point inside the image's rectangle on screen.
class ImageCheckDown : public eng::Behaviour {
  RB_COMPONENT(ImageCheckDown, eng::Behaviour)
 public:
  eng::Ref<eng::Image> targetImage;
  eng::VoidEvent tapEvents;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  bool Hits(eng::Vec2 screenPoint) const;
};

class TutorialLanguage : public eng::Behaviour {
  RB_COMPONENT(TutorialLanguage, eng::Behaviour)
 public:
  eng::Ref<eng::Object> ru, en;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
};

class IphoneNotchCheck : public eng::Behaviour {
  RB_COMPONENT(IphoneNotchCheck, eng::Behaviour)
 public:
  eng::Ref<eng::RectTransform> panel;
  eng::Ref<eng::Object> notchPanel;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // A model "iPhone" followed by anything but a digit 3..9 (nothing at all included).
  static bool HasNotch(const std::string& model);
};

}  // namespace game
