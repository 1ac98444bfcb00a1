// The tool bar: switching tools, freeze, erase, activate, the context buttons.
#include "game/characters/character_controller.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/move_block.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {

// Counts its activations, to see the activate tool and the W key reach an item.
class CountingActivation : public Activation {
  // Names Activation as the base, so the tools that look for an Activation on a body find this
  // one.
  RB_COMPONENT(CountingActivation, Activation)
 public:
  int count = 0;
  static void Describe(eng::TypeInfo&) {}
  void Activate() override { ++count; }
};
// The flag below is there for its initializer: the comma expression registers the type before the
// tests run and then yields true.
RB_TYPE(CountingActivation)
const bool kCountingActivationRegistered = (eng::RegisterTypes<CountingActivation>(), true);

namespace {

namespace RC = eng::RigidbodyConstraints2D;

TEST_F(SandboxScene, SwitchingToolsLogsAndEnablesOneTool) {
  struct Step {
    int tool;
    const char* line;
  };
  // Each row starts from the tool the row before it chose, beginning with move, so the order of
  // the rows matters. All four lines differ, so none can be matched by an earlier press.
  const Step steps[] = {{kErase, "Switch ModeButton from move to erase"},
                        {kFreeze, "Switch ModeButton from erase to World_Lock"},
                        {kActivate, "Switch ModeButton from World_Lock to activate"},
                        {kMove, "Switch ModeButton from activate to move"}};
  // In the order of ToolIndex, so that position k can be compared with the chosen tool: after
  // kFreeze, which is 2, the third alone is enabled.
  const char* kinds[] = {"FollowToMouse", "Erase", "Freeze", "Activator"};
  for (const Step& s : steps) {
    // Through the tool bar's own buttons, as the player clicks them.
    eng::Transform* bar = mode->parentButtons.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), 4u);
    bar->GetChild(static_cast<size_t>(s.tool))->gameObject().GetComponent<eng::Button>()->Press();
    EXPECT_TRUE(eng::Log::Contains(s.line)) << s.line;
    for (int k = 0; k < 4; ++k) {
      auto* c = eng::TypeRegistry::Find(kinds[k]);
      EXPECT_EQ(world.FindByName("Tools")->GetComponentByType(*c)->enabled(), k == s.tool) << kinds[k];
    }
  }
}

// One toggle of the freeze tool: the constraints before and after it, and whether the body gets
// the upward push.
struct FreezeCase {
  int before;
  bool held;  // the hand reports the body as frozen-while-carried
  int after;
  bool woken;
};

class FreezeToggle : public SandboxScene, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeToggle, TogglesFreeAndFrozenOnly) {
  eng::Object* box = Spawn("Crate", {0, 0.5f});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  // The crate first comes to rest on the ground, so its speed after the toggle is the impulse's
  // alone.
  world.Step(30);
  rb->SetConstraints(GetParam().before);
  // Set by hand in place of a real carry. It decides how FreezeRotation is read: with it the body
  // counts as frozen and is freed, without it the constraints stay.
  hand->freezed = GetParam().held;
  auto* freeze = world.FindFirst<Freeze>(true);
  int events = 0;
  freeze->freezedEvent.AddListener([&](eng::Vec2) { ++events; });
  freeze->FreezeRig(rb, rb->position());
  EXPECT_EQ(rb->constraints(), GetParam().after);
  // The event fires once even where the constraints stay as they were.
  EXPECT_EQ(events, 1);
  // The speed is read before another frame runs, so gravity has not yet lowered it: a mass of 2
  // leaves half the impulse as speed.
  if (GetParam().woken) {
    // The impulse meets the crate's own mass (2), not one made from its collider's density.
    EXPECT_NEAR(rb->velocity().y, Freeze::kWakeImpulse / rb->mass, 1e-4f) << "the upward wake impulse";
  }
}

INSTANTIATE_TEST_SUITE_P(States, FreezeToggle,
                         ::testing::Values(FreezeCase{RC::None, false, RC::FreezeAll, false},
                                           FreezeCase{RC::FreezeAll, false, RC::None, true},
                                           FreezeCase{RC::FreezeRotation, true, RC::None, true},
                                           FreezeCase{RC::FreezeRotation, false, RC::FreezeRotation, false}));

TEST_F(SandboxScene, TheFreezeToolFreezesWhatItTouches) {
  eng::Object* box = Spawn("Crate", {0, 3});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  world.Step();
  mode->Choose(kFreeze);
  Tap({0, 3});
  EXPECT_EQ(rb->constraints(), RC::FreezeAll);
  EXPECT_EQ(mode->_privateRig.get(), rb);
  EXPECT_TRUE(mode->FreezeButtonVisible());
  // Twenty frames let the tool's pause after a touch run out. The crate is frozen meanwhile, so
  // the second tap finds it in the same place.
  world.Step(20);
  Tap({0, 3});
  EXPECT_EQ(rb->constraints(), RC::None);
}

TEST_F(SandboxScene, QAndWActOnTheLastTouchedBody) {
  eng::Object* box = Spawn("Crate", {0, 3});
  auto* rb = box->GetComponent<eng::Rigidbody2D>();
  auto* counter = box->AddComponent<CountingActivation>();
  world.Step();
  // The tap makes this the last touched body. The keys act on that memory, so the crate may fall
  // away from the pointer once it is freed.
  Tap({0, 3});
  ASSERT_TRUE(mode->FreezeButtonVisible());
  ASSERT_TRUE(mode->ActivateButtonVisible());
  Key(eng::KeyCode::Q);
  EXPECT_EQ(rb->constraints(), RC::FreezeAll);
  Key(eng::KeyCode::Q);
  EXPECT_EQ(rb->constraints(), RC::None);
  Key(eng::KeyCode::W);
  EXPECT_EQ(counter->count, 1);
  // Without a visible button the keys do nothing.
  Tap({5, 5});
  // If the tap on free space had not hidden the button, this key would freeze the crate again.
  Key(eng::KeyCode::Q);
  EXPECT_EQ(rb->constraints(), RC::None);
}

TEST_F(SandboxScene, TheEraserRemovesWhatItTouchesOncePerCoolDown) {
  eng::Ref<eng::Object> a = Spawn("Crate", {-1, 3});
  eng::Ref<eng::Object> b = Spawn("Crate", {1, 3});
  // Frozen, so both stay at the points pressed below.
  for (auto* o : {a.get(), b.get()}) o->GetComponent<eng::Rigidbody2D>()->SetConstraints(RC::FreezeAll);
  world.Step();
  mode->Choose(kErase);
  Down({-1, 3});
  EXPECT_FALSE(a);
  Move({1, 3});
  EXPECT_TRUE(b) << "the pause after an erase";
  // The pointer stays down over the second crate, and 16 frames, 0.32 s, outlast the pause, so it
  // goes without a new press.
  world.Step(16);
  EXPECT_FALSE(b);
  Up({1, 3});
}

TEST_F(SandboxScene, TheEraserTakesOneLimb) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(5);
  size_t limbs = human->transform().childCount();
  ASSERT_GT(limbs, 2u);
  eng::Transform* leg = human->transform().Find("LowerLegFront");
  ASSERT_NE(leg, nullptr);
  mode->Choose(kErase);
  Tap(leg->position().xy());
  EXPECT_EQ(human->transform().childCount(), limbs - 1) << "one limb, and only one, is gone";
  EXPECT_FALSE(human->IsDestroyed());
}

// The front arm lies over the torso and the back arm in the same plane; the
// finger takes the one drawn on top.
TEST_F(SandboxScene, TheEraserTakesTheLimbDrawnOnTop) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(5);
  eng::Ref<eng::Object> front = &human->transform().Find("UpperArmFront")->gameObject();
  eng::Ref<eng::Object> torso = &human->transform().Find("Torso")->gameObject();
  eng::Ref<eng::Object> back = &human->transform().Find("UpperArmBack")->gameObject();
  mode->Choose(kErase);
  Tap(front->transform().position().xy());
  world.Step();
  EXPECT_FALSE(front);
  EXPECT_TRUE(torso);
  EXPECT_TRUE(back);
}

TEST_F(SandboxScene, ActivatingAWalkerTogglesItsWalk) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(5);
  auto* cc = human->GetComponent<CharacterController>();
  ASSERT_NE(cc, nullptr);
  ActivateWalking* walker = human->GetComponentInChildren<ActivateWalking>();
  if (!walker) GTEST_SKIP() << "the Human template has no ActivateWalking limb";
  auto* activator = world.FindFirst<Activator>(true);
  // The state at the start is not assumed: the first activation must give the opposite of what is
  // found, and the second must leave that again.
  std::string first = cc->state == "idle" ? "walk" : "idle";
  activator->Activate(walker, walker->transform().position().xy());
  EXPECT_EQ(cc->state, first);
  EXPECT_TRUE(eng::Log::Contains(first));
  activator->Activate(walker, walker->transform().position().xy());
  EXPECT_NE(cc->state, first);
}

TEST_F(SandboxScene, ACharacterTappedAnywhereShowsItsActivateButton) {
  // Every limb answers, the front arm drawn over the torso and a foot as well.
  for (const char* limb : {"UpperArmFront", "LowerLegBack", "Head"}) {
    eng::Object* human = Spawn("Human", {0, 0.2f});
    ASSERT_NE(human, nullptr);
    human->GetComponent<CharacterController>()->Idle();
    world.Step(20);  // lands, and the tool's pause after the last tap runs out
    mode->Choose(kActivate);
    // Clears what an earlier round left, so a visible button can only come from this tap.
    mode->HideButton();
    Tap(human->transform().Find(limb)->position().xy());
    EXPECT_TRUE(mode->activateButton->gameObject().activeSelf()) << limb;
    EXPECT_NE(mode->_privateActivation.get(), nullptr) << limb;
    // Each round spawns at the same point, so this character must go before the next one comes.
    world.FindFirst<DeleteEverything>()->Delete();
    world.Step();
  }
}

TEST_F(SandboxScene, TheActivateToolCallsTheItem) {
  eng::Object* box = Spawn("Crate", {0, 3});
  auto* counter = box->AddComponent<CountingActivation>();
  box->GetComponent<eng::Rigidbody2D>()->SetConstraints(RC::FreezeAll);
  world.Step();
  mode->Choose(kActivate);
  Tap({0, 3});
  // The press and the release each run a frame, yet the item is activated once.
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(mode->_privateActivation.get(), counter);
}

TEST_F(SandboxScene, DeleteEverythingClearsTheSandbox) {
  Spawn("Crate", {0, 3});
  Spawn("Ball", {2, 3});
  ButtonFor("Crate")->Click();
  world.FindFirst<DeleteEverything>()->Delete();
  world.Step();
  EXPECT_EQ(Spawned(), 0u);
  EXPECT_EQ(spawner->itemButton.get(), nullptr);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(SandboxScene, AMovingBlockSwingsAroundItsStart) {
  eng::Object* o = world.CreateObject("Platform");
  o->transform().SetPosition(eng::Vec3(1, 2, 0));
  o->AddComponent<MoveBlock>();
  // Both start at the block's own x of 1. In 500 frames, 10 s, it must reach both ends of a swing
  // of 2: 1 + 2 = 3 and 1 - 2 = -1.
  float lo = 1, hi = 1;
  for (int i = 0; i < 500; ++i) {
    world.Step();
    lo = std::min(lo, o->transform().position().x);
    hi = std::max(hi, o->transform().position().x);
  }
  EXPECT_NEAR(hi, 3, 0.05f);
  EXPECT_NEAR(lo, -1, 0.05f);
  EXPECT_FLOAT_EQ(o->transform().position().y, 2);
}

}  // namespace
}  // namespace game::testing
