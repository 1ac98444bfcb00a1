#pragma once
// Scene benchmarks: each scene is stepped through Ragbox (templates,
// components, contact dispatch, transform sync) and again through its fair
// twin, a bare Box2D world holding copies of the same bodies, shapes and
// joints with the same filtering and character work (twin_characters.hpp).
//
// Adding a scene is one registration next to its builder:
//   RB_BENCH_SCENE("S9 my scene", BuildMyScene, {.steps = 500});
#include <functional>
#include <string>
#include <vector>

class b2World;
namespace eng {
class World;
}

namespace bench {

struct SceneOptions {
  int warmup = 50;
  int steps = 500;
  // Work done every step besides stepping (queries a weapon would make).
  std::function<void(eng::World&)> ragboxExtra;
  std::function<void(b2World&)> rawExtra;
  // Runs before `build`; what `build` adds is what the memory column counts.
  std::function<void(eng::World&)> prepare;
};

struct Scene {
  std::string name;
  std::function<void(eng::World&)> build;
  SceneOptions options;
};

std::vector<Scene>& Scenes();

struct Register {
  Register(std::string name, std::function<void(eng::World&)> build, SceneOptions options = {}) {
    Scenes().push_back({std::move(name), std::move(build), std::move(options)});
  }
};

}  // namespace bench

#define RB_BENCH_CONCAT2(a, b) a##b
#define RB_BENCH_CONCAT(a, b) RB_BENCH_CONCAT2(a, b)
#define RB_BENCH_SCENE(...) static ::bench::Register RB_BENCH_CONCAT(rb_bench_scene_, __LINE__)(__VA_ARGS__)
