// Item bar selection, the spawn tap and the item cap.
#include "game/catalogue/capabilities.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/log.hpp"
#include "engine/services/service_options.hpp"
#include "engine/ui/graphic.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/feedback.hpp"
#include "game/sandbox/item_name.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

struct TapCase {
  float drag;
  size_t spawned;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << "drag " << c.drag; }

class SpawnTap : public SandboxScene, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SpawnTap, OnlyShortTapsOnFreeSpaceSpawn) {
  ItemButton* crate = ButtonFor("Crate");
  ASSERT_NE(crate, nullptr);
  crate->Click();
  // A drag on the background pans the view along with the finger; with the
  // view held still the distance is measured in the world.
  world.FindFirst<CameraMovement>()->_enableDrag = false;
  eng::Vec2 press{3, 4};
  eng::Vec2 release = press + eng::Vec2{GetParam().drag, 0};
  Down(press);
  if (GetParam().drag > 0) Move(release);
  Up(release);
  ASSERT_EQ(Spawned(), GetParam().spawned);
  if (GetParam().spawned == 1) {
    eng::Vec3 p = spawner->transform().GetChild(0)->position();
    EXPECT_NEAR(p.x, release.x, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, SpawnTap,
                         ::testing::Values(TapCase{0, 1}, TapCase{0.4f, 1}, TapCase{0.45f, 1}, TapCase{0.55f, 0},
                                           TapCase{1.5f, 0}));

// With the view following the finger, a drag ends on the world point it
// started from; it is still a drag, measured as the view stood at the press.
TEST_F(SandboxScene, APanOnTheBackgroundSpawnsNothingButATapStill) {
  ButtonFor("Crate")->Click();
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  float x0 = cam->transform().position().x;
  eng::Vec2 press{3, 4};
  eng::Vec2 screen = Screen(press);
  input->PointerDown(screen);
  world.Step();
  for (int i = 1; i <= 5; ++i) {
    input->PointerMove(screen + eng::Vec2{-30.0f * i, 0});
    world.Step();
  }
  input->PointerUp(screen + eng::Vec2{-150, 0});
  world.Step();
  EXPECT_GT(cam->transform().position().x, x0 + 1);
  EXPECT_EQ(Spawned(), 0u);

  // A short wobble of the finger still spawns, under the finger at release.
  input->PointerDown(screen);
  world.Step();
  input->PointerMove(screen + eng::Vec2{5, 0});
  world.Step();
  input->PointerUp(screen + eng::Vec2{5, 0});
  world.Step();
  ASSERT_EQ(Spawned(), 1u);
  eng::Vec2 under = Tools::ScreenToWorldPoint(eng::Vec3(screen + eng::Vec2{5, 0}, 0)).xy();
  EXPECT_NEAR(spawner->transform().GetChild(0)->position().x, under.x, 0.05f);
}

TEST_F(SandboxScene, NothingSpawnsWithoutSelectionOrTemplate) {
  Tap({3, 4});
  EXPECT_EQ(Spawned(), 0u);
  ItemButton* crate = ButtonFor("Crate");
  ASSERT_NE(crate, nullptr);
  crate->Click();
  crate->prefab.reset();
  Tap({3, 4});
  EXPECT_EQ(Spawned(), 0u);
}

TEST_F(SandboxScene, APressBelongsToTheSelectionItWasMadeWith) {
  ButtonFor("Crate")->Click();
  Down({3, 4});
  ButtonFor("Ball")->Click();  // the selection changes under the held press
  Up({3, 4});
  EXPECT_EQ(Spawned(), 0u) << "that release is no tap of the ball";
  Down({3, 4});
  ButtonFor("Ball")->Click();  // deselected
  world.Step();
  ButtonFor("Ball")->Click();  // and selected again
  Up({3, 4});
  EXPECT_EQ(Spawned(), 0u);
  Tap({3, 4});
  ASSERT_EQ(Spawned(), 1u) << "a whole tap under one selection spawns";
  EXPECT_EQ(spawner->transform().GetChild(0)->gameObject().name, "Ball");
}

TEST_F(SandboxScene, PressOnABodyOrCarryingOneSpawnsNothing) {
  eng::Object* box = Spawn("Crate", {0, 4});
  ASSERT_NE(box, nullptr);
  box->GetComponent<eng::Rigidbody2D>()->SetConstraints(eng::RigidbodyConstraints2D::FreezeAll);
  world.Step();
  ButtonFor("Ball")->Click();
  size_t before = Spawned();
  // Press on the crate, release just beside it on free space.
  Down({0, 4});
  Move({0.3f, 4});
  Up({0.3f, 4});
  EXPECT_EQ(Spawned(), before);
  // Drag the crate away and let go on free space.
  Down({0.3f, 4});
  DragTo({0.3f, 4}, {4, 4}, 10);
  Up({4, 4});
  EXPECT_EQ(Spawned(), before);
  // A tap next to it on free space still spawns.
  Tap({-4, 4});
  EXPECT_EQ(Spawned(), before + 1);
}

TEST_F(SandboxScene, SelectingAndDeselecting) {
  ItemButton* crate = ButtonFor("Crate");
  ItemButton* ball = ButtonFor("Ball");
  ASSERT_TRUE(crate && ball);
  crate->Click();
  EXPECT_EQ(spawner->itemButton.get(), crate);
  EXPECT_TRUE(crate->IsSelect());
  EXPECT_TRUE(crate->selectImage->enabled());
  ball->Click();
  EXPECT_EQ(spawner->itemButton.get(), ball);
  EXPECT_FALSE(crate->IsSelect());
  EXPECT_FALSE(crate->selectImage->enabled());
  EXPECT_TRUE(ball->IsSelect());
  ball->Click();
  EXPECT_EQ(spawner->itemButton.get(), nullptr);
  EXPECT_FALSE(ball->IsSelect());
  // The selection stays after a spawn.
  crate->Click();
  Tap({3, 4});
  Tap({-3, 4});
  EXPECT_EQ(Spawned(), 2u);
}

TEST_F(SandboxScene, ClickingAnItemSwitchesBackToMoveSilently) {
  ItemButton* crate = ButtonFor("Crate");
  crate->Click();
  mode->Choose(kErase);
  EXPECT_EQ(spawner->itemButton.get(), nullptr) << "choosing another tool resets the selection";
  eng::Log::Clear();
  crate->Click();
  EXPECT_TRUE(hand->enabled());
  EXPECT_FALSE(world.FindFirst<Erase>(true)->enabled());
  EXPECT_FALSE(eng::Log::Contains("Switch ModeButton"));
  // Choosing erase again keeps the item selected (the last choice was erase).
  mode->Choose(kErase);
  EXPECT_EQ(spawner->itemButton.get(), crate);
}

// Stand-ins for blocks, worn armor and construction holders, and for an item
// that carries a block but counts (the volcano).
struct CapRule : eng::Component, ICapExempt {
  explicit CapRule(bool exempt) : exempt_(exempt) {}
  bool ExemptFromItemCap() const override { return exempt_; }

 private:
  bool exempt_;
};

void Mark(eng::Object* o, bool exempt) {
  o->AddComponent<CapRule>(exempt);
}

TEST_F(SandboxScene, TheItemCapKeepsTwentyNineCountedItems) {
  auto counted = [&] { return CheckCharactersCount::CountedItems(world).size(); };
  std::vector<eng::Ref<eng::Object>> items;
  for (int i = 0; i < 29; ++i) items.push_back(Spawn("Crate", {-7.0f + (i % 10) * 1.5f, 1.0f + (i / 10) * 1.5f}));
  // Placed without the spawn event, so the cap sees them only once marked.
  for (int i = 0; i < 3; ++i) Mark(eng::Instantiate(*eng::Template::Find("Plank"), &spawner->transform(), eng::Vec2{0, 6}), true);
  eng::Object* volcano = eng::Instantiate(*eng::Template::Find("Plank"), &spawner->transform(), eng::Vec2{3, 6});
  Mark(volcano, true);
  Mark(volcano, false);
  world.Step();
  ASSERT_EQ(counted(), 30u) << "the volcano-like item counts";
  world.Destroy(volcano);
  world.Step();
  ASSERT_EQ(counted(), 29u);
  ButtonFor("Ball")->Click();
  Tap({0, 7.5f});
  EXPECT_EQ(counted(), 29u) << "the oldest stops counting at once";
  // It fades out with a puff, taking no part in the physics meanwhile, then goes.
  ASSERT_TRUE(items.front());
  EXPECT_NE(items.front()->GetComponent<FadeOut>(), nullptr);
  EXPECT_FALSE(items.front()->GetComponent<eng::Rigidbody2D>()->simulated);
  EXPECT_NE(world.FindByName("Puff"), nullptr);
  world.StepSeconds(0.5f);
  EXPECT_FALSE(items.front()) << "the oldest counted item goes";
  EXPECT_TRUE(items.back());
  // The new ball stays, as do the three uncounted planks.
  EXPECT_EQ(Spawned(), 29u + 3u);
}

TEST_F(SandboxScene, TheLaunchCanLiftTheItemCap) {
  auto* cap = world.FindFirst<CheckCharactersCount>(true);
  ASSERT_NE(cap, nullptr);
  // What --item-cap leaves for the game; anything unusable keeps the scene's cap.
  for (auto [given, want] : std::vector<std::pair<const char*, int>>{
           {"200", 200}, {"1", 1}, {"0", cap->mobileCount}, {"20x", cap->mobileCount}, {"", cap->mobileCount}}) {
    eng::ServiceOptions::Set("item-cap", given);
    EXPECT_EQ(cap->Cap(), want) << given;
  }
  eng::ServiceOptions::Clear();
}

// Spawns stacked at one point stop at the bound a save has: thousands of
// overlapping colliders are millions of broadphase pairs. Elsewhere spawning goes on.
TEST_F(SandboxScene, SpawnsStackedAtOnePointStopAtTheBound) {
  // An item of a hundred colliders: ten of them at one point reach the bound.
  std::string colliders;
  for (int i = 0; i < 100; ++i) colliders += std::string(i ? "," : "") + R"({"type": "CircleCollider2D", "radius": 0.3})";
  std::vector<std::string> errors;
  auto t = eng::Template::Parse(R"({"template": "Heap", "root": {"name": "Heap", "components": [{"type": "Rigidbody2D"},)" +
                                    colliders + "]}}",
                                "Heap.json", errors);
  ASSERT_TRUE(t);
  eng::Template::Register(t);
  eng::ServiceOptions::Set("item-cap", "10000");
  size_t made = 0;
  for (int i = 0; i < 12; ++i)
    if (Spawn("Heap", {0, 5})) ++made;
  EXPECT_EQ(made * 100, eng::bounds::kMaxCollidersAtOnePlace);
  EXPECT_TRUE(eng::Log::Contains("spawn refused at (0.00, 5.00)"));
  EXPECT_NE(Spawn("Heap", {20, 5}), nullptr);
  eng::ServiceOptions::Clear();
  eng::Template::Unregister("Heap");
}

}  // namespace
}  // namespace game::testing
