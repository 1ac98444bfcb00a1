#pragma once
// A backdrop layer that moves with the main camera by `factor` per axis:
// 1 keeps it fixed on screen, 0 fixes it in the world, values between make
// far scenery drift slower than the ground. Keeps pans and zooms from ever
// showing the backdrop's edges.
#include "engine/core/object.hpp"

namespace game {

class Parallax : public eng::Behaviour {
  RB_COMPONENT(Parallax, eng::Behaviour)
 public:
  eng::Vec2 factor{1, 0};
  // Grows and shrinks with the view, about the camera: a backdrop fixed on
  // screen (factor 1, 1) then fills the same part of it at every zoom.
  bool scaleWithView = false;
  eng::Vec2 _origin;

  static void Describe(eng::TypeInfo& t) {
    t.field("factor", &Parallax::factor);
    t.field("scaleWithView", &Parallax::scaleWithView);
  }
  void Start() override;
  void LateUpdate() override;

 private:
  float startSize_ = 0;
  eng::Vec3 startScale_{1, 1, 1};
};

}  // namespace game
