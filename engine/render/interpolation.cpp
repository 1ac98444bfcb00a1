/*
 * FixedStep shifts each enabled sprite's last pose to `prev` and stores the new one, and Pose
 * blends the two for drawing. Both check the step counter and the transform's code stamp, so a gap
 * or a move by code breaks the pair.
 */
#include "engine/render/interpolation.hpp"

#include "engine/render/renderer.hpp"

namespace eng {

RenderInterpolation& RenderInterpolation::Ensure(World& w) {
  if (auto* s = w.GetSystem<RenderInterpolation>()) return *s;
  return *w.EmplaceSystem<RenderInterpolation>();
}

void RenderInterpolation::FixedStep(World& w, float) {
  ++step_;
  for (auto* sr : w.FindEnabled<SpriteRenderer>()) {
    Transform& t = sr->transform();
    Vec2 p = t.position().xy();
    float r = t.rotation();
    auto& e = sr->steps_;
    const auto stamp = static_cast<uint32_t>(t.codeStamp());
    // A sprite that is new, missed a step or was moved by code gets both poses equal, so it
    // doesn't slide in from an old place.
    bool continuous = e.stamp == stamp && e.step != 0 && e.step + 1 == static_cast<uint32_t>(step_);
    if (continuous) {
      e.prev = e.cur;
      e.prevRot = e.curRot;
    } else {
      e.prev = p;
      e.prevRot = r;
    }
    e.cur = p;
    e.curRot = r;
    e.stamp = stamp;
    e.step = static_cast<uint32_t>(step_);
  }
}

bool RenderInterpolation::Pose(const SpriteRenderer& sr, float alpha, Vec2& position, float& rotation) const {
  const auto& e = sr.steps_;
  const Transform& t = sr.transform();
  if (e.step == 0 || e.step != static_cast<uint32_t>(step_) || e.stamp != static_cast<uint32_t>(t.codeStamp())) return false;
  if (t.position().xy() != e.cur || t.rotation() != e.curRot) return false;
  alpha = mathf::Clamp01(alpha);
  position = Vec2::Lerp(e.prev, e.cur, alpha);
  // Turns the short way: from 350 to 10 degrees the delta is 20, so alpha 0.5 gives 360, not 180.
  rotation = e.prevRot + mathf::DeltaAngle(e.prevRot, e.curRot) * alpha;
  return true;
}

}  // namespace eng
