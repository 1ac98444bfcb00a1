#include <gtest/gtest.h>

#include "engine/core/curve.hpp"

namespace eng {
namespace {

struct Errors : LoadContext {
  void Error(const std::string& what) override { errors.push_back(what); }
  void ResolveObject(const std::string&, std::function<void(Object*)>) override {}
  void ResolveComponent(const std::string&, const TypeInfo&, std::function<void(Component*)>) override {}
  int LayerByName(const std::string&) override { return 0; }
  std::vector<std::string> errors;
};

AnimationCurve Load(const char* text, Errors& ctx) {
  AnimationCurve c = AnimationCurve::Constant(-7);
  FieldTraits<AnimationCurve>::Load(c, Json::parse(text), ctx);
  return c;
}

TEST(AnimationCurve, EvaluatesKeysTangentsAndHoldsTheEnds) {
  Errors ctx;
  struct Row {
    const char* keys;
    float t, value;
  };
  const Row rows[] = {
      {"[[0, 0], [1, 2]]", 0.25f, 0.5f},                // two bare points: a straight line
      {"[[0, 0], [1, 2]]", -3, 0},                      // held before the first key
      {"[[0, 0], [1, 2]]", 9, 2},                       // and after the last
      {"[[0, 0, 0, 0], [1, 1, 0, 0]]", 0.5f, 0.5f},     // flat tangents: smoothstep, symmetric
      {"[[0, 0, 0, 0], [1, 1, 0, 0]]", 0.25f, 0.15625f},
      {"[[0, 0, 4, 4], [1, 0, -4, -4]]", 0.5f, 1.0f},   // a bump: rising out of the first key, falling into the second
      {"[[0, 1], [0.5, 1], [1, 0]]", 0.25f, 1.0625f},  // the middle key takes the mean of its chords' slopes (-1)
      {"[[0, 3], [0.5, 3], [0.5, 8], [1, 8]]", 0.5f, 8},      // two keys at one time: a step
      {"[[2, 5]]", 0, 5},
  };
  for (auto& r : rows) {
    AnimationCurve c = Load(r.keys, ctx);
    EXPECT_NEAR(c.Evaluate(r.t), r.value, 1e-5f) << r.keys << " at " << r.t;
  }
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
  EXPECT_NEAR(AnimationCurve::Linear(0, 1, 1, 0).Evaluate(0.8f), 0.2f, 1e-6f);
}

TEST(AnimationCurve, BadKeysAreNamedAndKeepTheDefault) {
  const char* bad[] = {"{}", "[[0]]", "[[0, 1, 2]]", "[[0, \"a\"]]", "[[1, 0], [0, 1]]"};
  for (const char* text : bad) {
    Errors ctx;
    AnimationCurve c = Load(text, ctx);
    EXPECT_EQ(ctx.errors.size(), 1u) << text;
    EXPECT_EQ(c.Evaluate(0.5f), -7) << text;
  }
}

TEST(AnimationCurve, DumpsWhatItLoads) {
  Errors ctx;
  AnimationCurve c = Load("[[0, 0.4, 0, 8], [1, 1]]", ctx);
  AnimationCurve back;
  FieldTraits<AnimationCurve>::Load(back, FieldTraits<AnimationCurve>::Dump(c), ctx);
  for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) EXPECT_FLOAT_EQ(back.Evaluate(t), c.Evaluate(t));
}

}  // namespace
}  // namespace eng
