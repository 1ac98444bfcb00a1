// Drawing between physics steps: a sprite is drawn between its poses at the
// last two steps, and where it stands when code moved it since.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/render/interpolation.hpp"
#include "engine/render/renderer.hpp"

namespace eng {
namespace {

// Moves its object 1 unit right per fixed step, as a body would.
class Slide : public Behaviour {
 public:
  const TypeInfo& Type() const override { return Behaviour::StaticType(); }
  void FixedUpdate() override { transform().SetWorldPoseFromPhysics(transform().position().xy() + Vec2{1, 0}, 0); }
};

TEST(RenderInterpolation, SpritesAreDrawnBetweenTheirLastTwoStepsUnlessCodeMovedThem) {
  World w;
  auto& interp = RenderInterpolation::Ensure(w);
  Object* o = w.CreateObject("Slider");
  auto* sr = o->AddComponent<SpriteRenderer>();
  o->AddComponent<Slide>();
  Vec2 p;
  float r = 0;
  EXPECT_FALSE(interp.Pose(*sr, 0.5f, p, r)) << "never stepped";
  w.Step(3);
  ASSERT_TRUE(interp.Pose(*sr, 0.25f, p, r));
  EXPECT_NEAR(p.x, 2.25f, 1e-4f);
  ASSERT_TRUE(interp.Pose(*sr, 2.0f, p, r));
  EXPECT_NEAR(p.x, 3.0f, 1e-4f) << "alpha is clamped";

  o->transform().SetPosition(Vec2{10, 0});  // a drag or a spawn: drawn where it is
  EXPECT_FALSE(interp.Pose(*sr, 0.5f, p, r));
  w.Step(1);
  ASSERT_TRUE(interp.Pose(*sr, 0.0f, p, r));
  EXPECT_NEAR(p.x, 11.0f, 1e-4f) << "the step after a move starts afresh";
}

}  // namespace
}  // namespace eng
