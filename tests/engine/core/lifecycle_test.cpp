/*
 * Drives small worlds frame by frame and checks what their components see: the order of hooks,
 * when a destroyed object is gone, how frame time turns into fixed steps, and which interfaces a
 * lookup finds. Tracer writes "label.hook" entries through g_trace into the vector of the
 * LifecycleTest fixture, so a test that adds a Tracer has to use that fixture. The other tests use
 * small classes of their own under plain TEST.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

std::vector<std::string>* g_trace = nullptr;

class Tracer : public Behaviour {
  RB_COMPONENT(Tracer, Behaviour)
 public:
  std::string label = "t";
  static void Describe(TypeInfo& t) { t.field("label", &Tracer::label); }
  void Rec(const char* what) { g_trace->push_back(label + "." + what); }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};
RB_TYPE(Tracer)
const bool kTracerRegistered = (eng::RegisterTypes<Tracer>(), true);

// The vector outlives a World that is local to a test body, so hooks that run while that World
// goes away still have somewhere to write.
struct LifecycleTest : ::testing::Test {
  std::vector<std::string> trace;
  void SetUp() override { g_trace = &trace; }
  void TearDown() override { g_trace = nullptr; }
};

TEST_F(LifecycleTest, OneFrameRunsHooksInOrder) {
  World w;
  w.CreateObject("a")->AddComponent<Tracer>();
  // AddComponent on an active object wakes and enables the component before it returns; Start
  // waits for the first frame.
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  trace.clear();
  w.Frame(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Start", "t.FixedUpdate", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
  World w;
  Object* o = w.CreateObject("victim");
  // The label is set after Awake and OnEnable have run, so those two are recorded as "t." and
  // later hooks as "v.".
  o->AddComponent<Tracer>()->label = "v";
  class Killer : public Behaviour {
   public:
    Object* target = nullptr;
    bool sawAlive = false;
    const TypeInfo& Type() const override { return Behaviour::StaticType(); }
    void Update() override {
      world().Destroy(target);
      sawAlive = world().FindByName("victim") != nullptr;
    }
  };
  auto* k = w.CreateObject("killer")->AddComponent<Killer>();
  k->target = o;
  Ref<Object> ref(o);
  w.Frame(0.02f);
  EXPECT_TRUE(k->sawAlive);
  // After the frame k->target holds a dead address, so the check goes through the Ref, which turns
  // false with its object.
  EXPECT_FALSE(ref);
  EXPECT_EQ(trace.back(), "v.OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectsNeitherAwakeNorUpdate) {
  World w;
  Object* o = w.CreateObject("a");
  o->SetActive(false);
  // On an inactive object the label can be set before Awake, so here even the first entry reads
  // "a.".
  o->AddComponent<Tracer>()->label = "a";
  w.Frame(0.02f);
  EXPECT_TRUE(trace.empty());
  o->SetActive(true);
  w.Frame(0.02f);
  EXPECT_EQ(trace.front(), "a.Awake");
  o->SetActive(false);
  EXPECT_EQ(trace.back(), "a.OnDisable");
}

TEST(Time, ScaleZeroFreezesScaledTimeAndSteps) {
  World w;
  struct Counter : Behaviour {
    int steps = 0;
    const TypeInfo& Type() const override { return Behaviour::StaticType(); }
    void FixedUpdate() override { ++steps; }
  };
  auto* c = w.CreateObject("c")->AddComponent<Counter>();
  w.Step(10);
  EXPECT_EQ(c->steps, 10);
  w.time.timeScale = 0;
  double before = w.time.time;
  w.Step(10);
  EXPECT_EQ(c->steps, 10);
  EXPECT_EQ(w.time.time, before);
  // Both Step calls advance real time: 20 steps of 0.02 s give 0.4 s. The first ten alone give 0.2
  // s, so passing 0.3 shows that the frozen ones counted.
  EXPECT_GT(w.time.realtimeSinceStartup, 0.3);
}

TEST(Time, BacklogIsClamped) {
  World w;
  w.time.maxStepsPerFrame = 4;
  struct Counter : Behaviour {
    int steps = 0;
    const TypeInfo& Type() const override { return Behaviour::StaticType(); }
    void FixedUpdate() override { ++steps; }
  };
  auto* c = w.CreateObject("c")->AddComponent<Counter>();
  // 0.25 s holds 12 steps of 0.02 s, but 4 run and the other 8 are dropped. Were they kept, the
  // next frame would run 4 again instead of 1.
  w.Frame(0.25f);
  EXPECT_EQ(c->steps, 4);
  w.Frame(0.02f);
  EXPECT_EQ(c->steps, 5);
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  for (int i = 0; i < 100; ++i) {
    int v = a.Range(3, 5);
    // The upper bound is exclusive for integers: Range(3, 5) gives 3 or 4.
    EXPECT_TRUE(v == 3 || v == 4);
  }
}


// Interfaces looked up on components: the interface of the second class sits
// at another offset than the first's, and a class without it must say so
// even after the others were asked.
struct ICounter {
  virtual ~ICounter() = default;
  virtual int Count() const = 0;
};
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
class CountsOne : public Behaviour, public ICounter {
 public:
  // CountsOne, CountsTwo and CountsNothing report the same TypeInfo, so a lookup that remembered
  // its answers by Type() would mix them up.
  const TypeInfo& Type() const override { return Behaviour::StaticType(); }
  int Count() const override { return 1; }
};
class CountsTwo : public Behaviour, public Padding, public ICounter {
 public:
  const TypeInfo& Type() const override { return Behaviour::StaticType(); }
  int Count() const override { return 2; }
};
class CountsNothing : public Behaviour {
 public:
  const TypeInfo& Type() const override { return Behaviour::StaticType(); }
};

TEST(Components, InterfaceLookupsFindTheInterfaceOfEachClass) {
  World w;
  Object* o = w.CreateObject("o");
  Component* one = o->AddComponent<CountsOne>();
  Component* two = w.CreateObject("p")->AddComponent<CountsTwo>();
  Component* none = w.CreateObject("q")->AddComponent<CountsNothing>();
  for (int round = 0; round < 2; ++round) {  // the second round answers from what was remembered
    ASSERT_NE(FastCast<ICounter>(one), nullptr);
    EXPECT_EQ(FastCast<ICounter>(one)->Count(), 1);
    ASSERT_NE(FastCast<ICounter>(two), nullptr);
    // A pointer with the wrong offset would not be null, so it is compared with what dynamic_cast
    // finds.
    EXPECT_EQ(FastCast<ICounter>(two), dynamic_cast<ICounter*>(two));
    EXPECT_EQ(FastCast<ICounter>(two)->Count(), 2);
    EXPECT_EQ(FastCast<ICounter>(none), nullptr);
    EXPECT_EQ(FastCast<const ICounter>(static_cast<const Component*>(two))->Count(), 2);
  }
  EXPECT_EQ(o->GetComponent<ICounter>(), dynamic_cast<ICounter*>(one));

  // The registry of an interface keeps the scene's order and follows enabling.
  EXPECT_EQ(w.FindEnabled<ICounter>(), (std::vector<ICounter*>{FastCast<ICounter>(one), FastCast<ICounter>(two)}));
  one->SetEnabled(false);
  EXPECT_EQ(w.FindEnabled<ICounter>(), std::vector<ICounter*>{FastCast<ICounter>(two)});
  one->SetEnabled(true);
  // Back in first place although it was enabled last: the list follows scene order, not the order
  // of enabling.
  EXPECT_EQ(w.FindEnabled<ICounter>().front(), FastCast<ICounter>(one));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A second copy of a one-per-game service removes its own object in Awake;
// when that happens while a build outside a frame wakes its components, the
// object goes at once and the rest of the build must not touch it again.
TEST(LifecycleSelfRemoval, AnObjectDestroyedInAwakeOutsideAFrameGoesCleanly) {
  class SelfRemover : public Behaviour {
   public:
    const TypeInfo& Type() const override { return Behaviour::StaticType(); }
    void Awake() override { world().Destroy(&gameObject()); }
  };
  World w;
  Ref<Object> removed, kept;
  {
    World::BuildScope scope(w);
    Object* a = w.CreateObject("copy");
    a->AddComponent<SelfRemover>();
    // Sits behind the remover on the same object, so it is still waiting to be woken when its
    // object goes.
    a->AddComponent<Behaviour>();
    // Adding components inside the scope does not wake them yet, so a is still valid here; Awake
    // runs when the scope closes.
    removed = a;
    kept = w.CreateObject("neighbour");
  }
  EXPECT_FALSE(removed);
  EXPECT_TRUE(kept);
  w.Frame(0.02f);
  EXPECT_EQ(w.FindByName("copy"), nullptr);
}

}  // namespace
}  // namespace eng
