/*
 * Evaluates a keyed curve and converts it to and from JSON. Loading checks each key, derives
 * tangents for bare points and hands the list to the constructor, whose sorting Evaluate relies on
 * for its binary search. Dump writes all four numbers of a key, so derived tangents come back as
 * explicit ones.
 */
#include "engine/core/curve.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float Slope(const CurveKey& a, const CurveKey& b) {
  float dt = b.time - a.time;
  return dt > 0 ? (b.value - a.value) / dt : 0;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order, which decides the direction of the
  // step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float s = t1 > t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN lands here too
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key strictly later than `time`; the guards above ensure it is neither the
  // first key nor the end. On a step between the end keys, the last of the equal keys becomes `a`,
  // so its value applies from that instant.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float u = (time - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  // Tangents are per time unit, so dt scales them to the segment. Linear(0, 0, 2, 4) at time 1 has
  // u = 0.5 and gives 0 + 0.5 + 2 - 0.5 = 2.
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void FieldTraits<AnimationCurve>::Load(AnimationCurve& v, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) {
    ctx.Error("expected an array of keys [time, value] or [time, value, inTangent, outTangent]");
    return;
  }
  std::vector<CurveKey> keys;
  std::vector<bool> given;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    bool ok = k.is_array() && (k.size() == 2 || k.size() == 4);
    for (size_t n = 0; ok && n < k.size(); ++n) ok = k[n].is_number() && std::isfinite(k[n].get<double>());
    if (!ok) {
      ctx.Error("key " + std::to_string(i) + ": expected [time, value] or [time, value, inTangent, outTangent] of finite numbers");
      return;
    }
    CurveKey key{k[0].get<float>(), k[1].get<float>(), 0, 0};
    if (k.size() == 4) {
      key.inTangent = k[2].get<float>();
      key.outTangent = k[3].get<float>();
    }
    if (!keys.empty() && key.time < keys.back().time) {
      ctx.Error("key " + std::to_string(i) + ": times must not decrease");
      return;
    }
    keys.push_back(key);
    given.push_back(k.size() == 4);
  }
  // Bare points: the slope of the chord through the neighbours.
  for (size_t i = 0; i < keys.size(); ++i) {
    // For bare points [0, 0], [1, 2], [3, 2] the chords slope 2 and 0, so the middle key gets 1.
    if (given[i]) continue;
    float s;
    if (keys.size() == 1) s = 0;
    else if (i == 0) s = Slope(keys[0], keys[1]);
    else if (i + 1 == keys.size()) s = Slope(keys[i - 1], keys[i]);
    else s = (Slope(keys[i - 1], keys[i]) + Slope(keys[i], keys[i + 1])) / 2;
    keys[i].inTangent = keys[i].outTangent = s;
  }
  // `v` is replaced only here, so a rejected curve leaves the previous one in place.
  v = AnimationCurve(std::move(keys));
}

Json FieldTraits<AnimationCurve>::Dump(const AnimationCurve& v) {
  Json a = Json::array();
  for (auto& k : v.keys()) a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
  return a;
}

}  // namespace eng
