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
    auto& e = poses_[&t];
    bool continuous = e.t.get() == &t && e.stamp == t.codeStamp() && e.step + 1 == step_;
    if (continuous) {
      e.prev = e.cur;
      e.prevRot = e.curRot;
    } else {
      e.t = &t;
      e.prev = p;
      e.prevRot = r;
    }
    e.cur = p;
    e.curRot = r;
    e.stamp = t.codeStamp();
    e.step = step_;
  }
  if (step_ % 50 == 0) std::erase_if(poses_, [this](auto& kv) { return kv.second.step + 1 < step_ || !kv.second.t; });
}

bool RenderInterpolation::Pose(const Transform& t, float alpha, Vec2& position, float& rotation) const {
  auto it = poses_.find(&t);
  if (it == poses_.end()) return false;
  const Entry& e = it->second;
  if (e.t.get() != &t || e.step != step_ || e.stamp != t.codeStamp()) return false;
  if (t.position().xy() != e.cur || t.rotation() != e.curRot) return false;
  alpha = mathf::Clamp01(alpha);
  position = Vec2::Lerp(e.prev, e.cur, alpha);
  rotation = e.prevRot + mathf::DeltaAngle(e.prevRot, e.curRot) * alpha;
  return true;
}

}  // namespace eng
