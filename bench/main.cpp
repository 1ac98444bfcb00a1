// Scene benchmarks: every registered scene is stepped through Ragbox and, in
// the same process and interleaved step by step, through its fair twin: plain
// Box2D with the same bodies, filtering and per-step character work
// (balancing, walking, ground probes, the hard-contact check of limb health),
// done by the twin itself. Between steps, untimed, the twin follows Ragbox's
// outcomes: what Ragbox destroyed (dead limbs, broken joints) goes in the
// twin too, and the characters' decisions (which limbs balance, resting
// angles, walking) are copied, so both keep simulating the same scene.
// Bodies Ragbox creates after the start (bullets, fragments, spawned items)
// have no twin; the body and contact counts of both worlds are printed to
// show how close they stay. See twin_characters.hpp. Run with
// bash bench/run.sh (release build).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "bench/harness.hpp"
#include "bench/twin_characters.hpp"
#include "game/register_types.hpp"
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
  double mean = 0, median = 0, p95 = 0;
};

Stats Summarise(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  for (double x : v) s.mean += x;
  s.mean /= static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))]; };
  s.median = at(0.5);
  s.p95 = at(0.95);
  return s;
}

template <class F>
double TimeMs(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Heap bytes in use (glibc), the large blocks malloc maps on their own
// (a world's longer lists) included.
long HeapBytes() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<long>(m.uordblks + m.hblkhd);
}

int AwakeBodies(b2World& w) {
  int n = 0;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() != b2_staticBody && b->IsAwake()) ++n;
  return n;
}

// The scene built once and thrown away: templates read, sprites drawn and
// sounds made on first use stay for the process, so the memory column holds
// what the scene's world keeps, whichever scenes ran before it.
void Warm(const Scene& sc) {
  eng::World world;
  world.random.Seed(1);
  eng::PhysicsSystem::Install(world);
  if (sc.options.prepare) sc.options.prepare(world);
  world.Step();
  sc.build(world);
  world.Step();
}

void RunScene(const Scene& sc, int stepsOverride) {
  const int steps = stepsOverride > 0 ? stepsOverride : sc.options.steps;
  Warm(sc);
  eng::World world;
  world.random.Seed(1);
  auto& physics = eng::PhysicsSystem::Install(world);
  if (sc.options.prepare) sc.options.prepare(world);
  world.Step();
  long before = HeapBytes();
  sc.build(world);
  world.Step();  // Start runs: characters set up their filtering and balance
  long after = HeapBytes();
  const float dt = world.time.fixedDeltaTime;

  // The twin starts from the same state: bodies, shapes, joints, characters.
  TwinCharacters twin(world, physics);

  auto ragboxStep = [&] {
    world.Frame(dt);
    if (sc.options.ragboxExtra) sc.options.ragboxExtra(world);
  };
  auto twinStep = [&] {
    twin.Step(dt, physics.velocityIterations, physics.positionIterations);
    if (sc.options.rawExtra) sc.options.rawExtra(twin.b2());
  };
  for (int i = 0; i < sc.options.warmup; ++i) {
    twin.Follow();
    ragboxStep();
    twinStep();
  }
  std::vector<double> rb, tw, inner, ratio, own;
  // Interleaved so that machine noise hits both columns alike.
  for (int i = 0; i < steps; ++i) {
    twin.Follow();  // untimed: the twin catches up with Ragbox's last frame
    double a = TimeMs(ragboxStep);
    double b = TimeMs(twinStep);
    rb.push_back(a);
    tw.push_back(b);
    inner.push_back(physics.lastBox2dStepMs);
    ratio.push_back(b > 0 ? a / b : 0);
    own.push_back(physics.lastBox2dStepMs > 0 ? a / physics.lastBox2dStepMs : 0);
  }
  Stats r = Summarise(rb), t = Summarise(tw), in = Summarise(inner), q = Summarise(ratio), o = Summarise(own);
  char mem[32] = "";
  if (twin.characters() > 0 && after > before)
    std::snprintf(mem, sizeof mem, ", %.0f KB/char", static_cast<double>(after - before) / 1024.0 / twin.characters());
  std::printf("%-40s | %6.3f %6.3f %6.3f | %6.3f %6.3f | %5.2f %5.2f | %6.3f | %5.2f %5.2f | %d/%d awake, %d contacts "
              "(twin %d/%d, %d)%s\n",
              sc.name.c_str(), r.mean, r.median, r.p95, t.median, t.p95, q.median, q.p95, in.median, o.median, o.p95,
              AwakeBodies(physics.b2()), physics.b2().GetBodyCount(), physics.b2().GetContactCount(), AwakeBodies(twin.b2()),
              twin.b2().GetBodyCount(), twin.b2().GetContactCount(), mem);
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
  std::printf("ms per 0.02 s step; ratios are per step (median, p95); %ld cores online\n"
              "the twin loses what Ragbox destroys and copies its characters' decisions; bodies Ragbox creates later "
              "(bullets, fragments, items) have no twin\n",
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-40s | %-20s | %-13s | %-11s | %-6s | %-11s |\n", "scene", "ragbox mean med p95", "twin med p95",
              "rb/twin", "its b2", "frame/b2");
  std::printf("%s\n", std::string(150, '-').c_str());
  for (auto& sc : bench::Scenes()) {
    if (!filter.empty() && sc.name.find(filter) == std::string::npos) continue;
    bench::RunScene(sc, steps);
    std::fflush(stdout);
  }
  return 0;
}
