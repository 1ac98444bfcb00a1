#include "game/sandbox/activation_button.hpp"

#include "engine/ui/graphic.hpp"

namespace game {

RB_TYPE(ActivationButton)

void ActivationButton::Start() { TakeDefaults(); }

void ActivationButton::TakeDefaults() {
  // Buttons may be coloured before their first frame (the tools act in the
  // frame the scene starts), so the defaults are taken on first use too.
  if (defaultsTaken_) return;
  defaultsTaken_ = true;
  if (background && defaultColorBackground.a == 0) defaultColorBackground = background->color;
  if (outline) defaultColorOutline = outline->color;
}

void ActivationButton::UpdateColor(eng::Color c) {
  TakeDefaults();
  bool bgSame = !background || background->color.ApproxRgb(c);
  bool outlineSame = !outline || outline->color.ApproxRgb(c);
  if (bgSame && outlineSame) return;
  if (background) background->color = eng::Color{c.r, c.g, c.b, background->color.a};
  if (outline) outline->color = eng::Color{c.r, c.g, c.b, outline->color.a};
}

void ActivationButton::UpdateDefaultColor() {
  TakeDefaults();
  bool bgSame = !background || background->color == defaultColorBackground;
  bool outlineSame = !outline || outline->color == defaultColorOutline;
  if (bgSame && outlineSame) return;
  if (background) background->color = defaultColorBackground;
  if (outline) outline->color = defaultColorOutline;
}

}  // namespace game
