#pragma once
// A curve of keys with tangents, evaluated by time: fades, pops and pulses
// that a designer shapes in data instead of code.
//
//   "alphaCurve": [[0, 1], [0.6, 1], [1, 0]]                 // time, value
//   "scaleCurve": [[0, 0.6, 0, 4], [0.3, 1.2], [1, 1, 0, 0]] // time, value, in, out tangent
//
// Between two keys the value follows a cubic Hermite segment through both
// values with the first key's out tangent and the second key's in tangent
// (slopes, value per time unit). A key written without tangents takes the
// mean slope of the chords to its neighbours, so bare points give a smooth
// line through them. Before the first key and after the last the value is held.
#include <vector>

#include "engine/core/reflect.hpp"

namespace eng {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are sorted by time; two keys at the same time make a step.
  explicit AnimationCurve(std::vector<CurveKey> keys);
  static AnimationCurve Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<CurveKey> keys_;
};

template <>
struct FieldTraits<AnimationCurve> {
  static const char* Name() { return "curve"; }
  static void Load(AnimationCurve& v, const Json& j, LoadContext& ctx);
  static Json Dump(const AnimationCurve& v);
  static void Copy(AnimationCurve& d, const AnimationCurve& s, const CloneMap&) { d = s; }
};

}  // namespace eng
