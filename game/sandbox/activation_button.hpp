#pragma once
// Colouring of a tool or context button: lit in the selection colour while
// its body is frozen or its item runs, back to its own colours otherwise.
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"


namespace game {

class ActivationButton : public eng::Behaviour {
  RB_COMPONENT(ActivationButton, eng::Behaviour)
 public:
  eng::Ref<eng::Image> background;
  eng::Ref<eng::Image> outline;
  eng::Color defaultColorBackground{0, 0, 0, 0};  // alpha 0: taken from the background at start
  eng::Color defaultColorOutline;

  static void Describe(eng::TypeInfo& t) {
    t.field("background", &ActivationButton::background);
    t.field("outline", &ActivationButton::outline);
    t.field("defaultColorBackground", &ActivationButton::defaultColorBackground);
    t.method("UpdateColor", &ActivationButton::UpdateColor);
    t.method("UpdateDefaultColor", &ActivationButton::UpdateDefaultColor);
  }
  void Start() override;
  void UpdateColor(eng::Color c);
  void UpdateDefaultColor();

 private:
  void TakeDefaults();
  bool defaultsTaken_ = false;
};

}  // namespace game
