// Scene benchmarks: prints, for each registered scene, the mean and 95th
// percentile step time through Ragbox and through a bare Box2D twin, and their
// ratio. Run with bash bench/run.sh (release build).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/harness.hpp"
#include "game/register_types.hpp"
#include "bench/raw_world.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"

namespace bench {

std::vector<Scene>& Scenes() {
  static std::vector<Scene> s;
  return s;
}

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
  double mean = 0, p95 = 0;
};

Stats Summarise(std::vector<double> ms) {
  Stats s;
  if (ms.empty()) return s;
  for (double v : ms) s.mean += v;
  s.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  s.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(ms.size())))];
  return s;
}

template <class F>
double TimeMs(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void RunScene(const Scene& sc, int stepsOverride) {
  const int steps = stepsOverride > 0 ? stepsOverride : sc.options.steps;
  eng::World world;
  world.random.Seed(1);
  auto& physics = eng::PhysicsSystem::Install(world);
  sc.build(world);
  physics.Sync();
  const float dt = world.time.fixedDeltaTime;

  if (sc.options.realTimeFactor) {
    for (int i = 0; i < sc.options.warmup; ++i) world.Frame(dt);
    double wall = TimeMs([&] {
      for (int i = 0; i < steps; ++i) world.Frame(dt);
    });
    double simulated = steps * dt;
    std::printf("%-44s | %10s | %10s | %10s | %10s | %7s | %10s | %7s | RTF %.1fx (%zu objects)\n", sc.name.c_str(),
                "-", "-", "-", "-", "-", "-", "-", simulated / (wall / 1000.0), world.Objects().size());
    return;
  }

  // The twin starts from the same state: bodies, shapes, joints as built.
  auto raw = CloneWorld(physics.b2());

  std::vector<double> rb, rw, inner;
  rb.reserve(static_cast<size_t>(steps));
  rw.reserve(static_cast<size_t>(steps));
  for (int i = 0; i < sc.options.warmup; ++i) {
    world.Frame(dt);
    if (sc.options.ragboxExtra) sc.options.ragboxExtra(world);
    raw->Step(dt, physics.velocityIterations, physics.positionIterations);
    if (sc.options.rawExtra) sc.options.rawExtra(*raw);
  }
  // Interleaved so that machine noise hits both columns alike.
  for (int i = 0; i < steps; ++i) {
    rb.push_back(TimeMs([&] {
      world.Frame(dt);
      if (sc.options.ragboxExtra) sc.options.ragboxExtra(world);
    }));
    inner.push_back(physics.lastBox2dStepMs);
    rw.push_back(TimeMs([&] {
      raw->Step(dt, physics.velocityIterations, physics.positionIterations);
      if (sc.options.rawExtra) sc.options.rawExtra(*raw);
    }));
  }
  Stats a = Summarise(rb), b = Summarise(rw), in = Summarise(inner);
  // The twin has no behaviours (its ragdolls fall and tumble), so the last
  // column also compares the frame with the Box2D step inside it.
  std::printf("%-44s | %10.3f | %10.3f | %10.3f | %10.3f | %7.2f | %10.3f | %7.2f | bodies %d, contacts %d\n",
              sc.name.c_str(), a.mean, a.p95, b.mean, b.p95, b.mean > 0 ? a.mean / b.mean : 0.0, in.mean,
              in.mean > 0 ? a.mean / in.mean : 0.0, physics.b2().GetBodyCount(), physics.b2().GetContactCount());
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  game::RegisterTypes();
  int steps = 0;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--steps") && i + 1 < argc) steps = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--filter") && i + 1 < argc) filter = argv[++i];
    else {
      std::printf("usage: ragbox_bench [--steps N] [--filter TEXT]\n");
      return 2;
    }
  }
  eng::Log::SetCapacity(1000);
  std::printf("%-44s | %10s | %10s | %10s | %10s | %7s | %10s | %7s |\n", "scene (step time in ms)", "ragbox",
              "ragbox p95", "raw box2d", "raw p95", "ratio", "its box2d", "frame/b2");
  std::printf("%s\n", std::string(150, '-').c_str());
  for (auto& sc : bench::Scenes()) {
    if (!filter.empty() && sc.name.find(filter) == std::string::npos) continue;
    bench::RunScene(sc, steps);
    std::fflush(stdout);
  }
  return 0;
}
