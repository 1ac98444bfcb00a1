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
    bool continuous = e.stamp == t.codeStamp() && e.step != 0 && e.step + 1 == step_;
    if (continuous) {
      e.prev = e.cur;
      e.prevRot = e.curRot;
    } else {
      e.prev = p;
      e.prevRot = r;
    }
    e.cur = p;
    e.curRot = r;
    e.stamp = t.codeStamp();
    e.step = step_;
  }
}

bool RenderInterpolation::Pose(const SpriteRenderer& sr, float alpha, Vec2& position, float& rotation) const {
  const auto& e = sr.steps_;
  const Transform& t = sr.transform();
  if (e.step != step_ || step_ == 0 || e.stamp != t.codeStamp()) return false;
  if (t.position().xy() != e.cur || t.rotation() != e.curRot) return false;
  alpha = mathf::Clamp01(alpha);
  position = Vec2::Lerp(e.prev, e.cur, alpha);
  rotation = e.prevRot + mathf::DeltaAngle(e.prevRot, e.curRot) * alpha;
  return true;
}

}  // namespace eng
