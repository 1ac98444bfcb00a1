// Named sandbox saves: a busy scene goes through a save and a load and goes
// on as it was; files the game cannot read stay as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <box2d/box2d.h>

#include "app/runner/state_dump.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/construction/block.hpp"
#include "game/items/explosives.hpp"
#include "game/persistence/sandbox_saves.hpp"
#include "game/sandbox/body.hpp"
#include "game/weapons/sharp.hpp"
#include "platform/backend.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;

namespace game::testing {
namespace {

using testing_support::ReadText;

class SandboxSavesTest : public SandboxScene {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that go on at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("ragbox_sandbox_saves_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // Redirected before the scene is built, so that whatever the scene does with saves already
    // goes to the test's folder.
    SandboxSaves::ResetForTests(dir_.string());
    SandboxScene::SetUp();
  }
  void TearDown() override {
    SandboxSaves::ResetForTests("");
    fs::remove_all(dir_);
  }
  // Takes a path below the item and gives null when nothing is there; BuildBusyScene uses the
  // result unchecked and so relies on the templates.
  eng::Object* Part(eng::Object* item, const char* path) {
    eng::Transform* t = item->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }

  // Every kind of state a save has to carry, in one sandbox.
  void BuildBusyScene() {
    world.StepSeconds(1.1f);  // blocks of the first second join no group
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 5; ++col) Spawn("BlockPlain", {-14.5f + col, 0.5f + row});
      // Each row gets 8 steps before the next one is spawned on top of it. The 4 rows of 5 make
      // the 20 blocks expected in one group below.
      world.Step(8);
    }
    standing = Spawn("Human", {-6, 0.05f});
    limp = Spawn("Human2", {-3, 0.05f});
    stabbed = Spawn("Human", {1, 0.05f});
    armed = Spawn("Human", {5, 0.05f});
    crate = Spawn("Crate", {8, 3});
    tnt = Spawn("TNT", {13, 0.5f});
    world.Step(40);
    // Switched after the 40 steps, so that one character is limp while the others stand.
    limp->GetComponent<PlayerBehaviourController>()->ChangeBehaviour();
    world.Destroy(Part(limp, "LowerArmFront")->GetComponent<eng::HingeJoint2D>());  // a joint broken off
    // Frozen wherever it has got to by now. The round trip later uses such bodies as the ones that
    // must not move at all.
    body::SetConstraints(*crate->GetComponent<eng::Rigidbody2D>(), body::kFreezeAll);
    auto* hands = armed->GetComponent<PutEntityInHands>();
    hands->Put(&Spawn("Pistol", {6, 2})->transform());
    hands->PutArmor(&Spawn("Helmet", {4, 3})->transform());
    // Read after settling, so the knife starts 0.9 to the left of the real torso and flies into it
    // at 7.
    eng::Vec2 torso = Part(stabbed, "Torso")->transform().position().xy();
    knife = Spawn("Knife", torso - eng::Vec2{0.9f, 0});
    knife->GetComponent<eng::Rigidbody2D>()->SetVelocity({7, 0});
    world.Step(30);
    // Lit last, with only 10 steps to follow, so the fuse is still burning when the scene is
    // saved.
    tnt->GetComponent<TNT>()->Activate();
    world.Step(10);
    // The scene is what the test says it is.
    ASSERT_TRUE(knife->GetComponent<SharpObject>()->isStuck);
    ASSERT_TRUE(hands->_entityNow);
    ASSERT_TRUE(hands->_helmetNow);
    ASSERT_EQ(world.FindAll<BlockParent>().size(), 1u);
    ASSERT_EQ(world.FindAll<BlockParent>()[0]->childBlocks.size(), 20u);
    ASSERT_TRUE(tnt->GetComponent<TNT>()->_isWorking);
  }

  // The items' part of the runner's dump.
  eng::Json Items() {
    eng::Json all = eng::DumpState(world)["objects"], out = eng::Json::array();
    for (auto& o : all)
      if (o["path"].get<std::string>().rfind("Objects/", 0) == 0) out.push_back(o);
    return out;
  }
  // Each body under the spawner: where it is.
  std::vector<eng::Vec2> Poses() {
    // The poses carry no names and are compared by index, so two lists match only if the bodies
    // come in the same order.
    std::vector<eng::Vec2> out;
    for (auto* rb : spawner->gameObject().GetComponentsInChildren<eng::Rigidbody2D>()) out.push_back(rb->position());
    return out;
  }

  fs::path dir_;
  eng::Object *standing = nullptr, *limp = nullptr, *stabbed = nullptr, *armed = nullptr, *crate = nullptr,
              *tnt = nullptr, *knife = nullptr;
};

// Numbers within `tol`, everything else equal; `where` names the first difference.
bool Same(const eng::Json& a, const eng::Json& b, double tol, std::string& where, const std::string& at = "") {
  // Numbers are handled before the type check, so an integer and a float of the same value count
  // as equal.
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    // Infinity minus infinity is NaN, which fails the comparison below, so equal infinities need
    // their own case.
    if (std::isinf(x) && x == y) return true;
    // The tolerance is absolute up to 1 and relative above. With tol 1e-4, a value of 0.5 may
    // differ by 0.0001 and one of 200 by 0.02.
    if (std::fabs(x - y) <= tol * std::max(1.0, std::fabs(x))) return true;
    where = at + ": " + a.dump() + " vs " + b.dump();
    return false;
  }
  // Equal sizes keep the array index in range, and they also rule out extra keys in b once each
  // key of a has been found there.
  if (a.type() != b.type() || a.size() != b.size()) {
    where = at + ": " + a.dump().substr(0, 200) + " vs " + b.dump().substr(0, 200);
    return false;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i], tol, where, at + "[" + std::to_string(i) + "]")) return false;
    return true;
  }
  if (a.is_object()) {
    for (auto& [k, v] : a.items())
      if (!b.contains(k) || !Same(v, b[k], tol, where, at + "." + k)) return false;
    return true;
  }
  if (a != b) where = at + ": " + a.dump() + " vs " + b.dump();
  return a == b;
}

// Box2D starts each step's solver from the impulses of the step before
// (warm starting). The save hands them on, but a rebuilt world solves its
// contacts and joints in another order, and a balancing ragdoll grows that
// difference: with warm starting (as the game runs) the bound is loose; without
// it the rest of what the save carries must come back almost exactly.
class SandboxSavesRoundTrip : public SandboxSavesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SandboxSavesRoundTrip, ABusySceneLoadsBackToTheSameDumpAndGoesOnAsWithoutTheRoundTrip) {
  const bool warmStarting = GetParam();
  const float bound = warmStarting ? 0.15f : 0.02f;
  BuildBusyScene();
  // The asserts in BuildBusyScene end only that function; without this line the test would go on
  // with a half-built scene.
  if (HasFatalFailure()) return;
  eng::PhysicsSystem::Of(world).b2().SetWarmStarting(warmStarting);
  ASSERT_TRUE(SandboxSaves::Save(world, "Busy"));
  eng::Json before = Items();
  // The generator's state is copied at the moment of the save and put back after the load, so both
  // runs draw the same random numbers.
  auto rng = world.random.Engine();

  // The scene without the round trip, for 100 steps.
  std::vector<std::vector<eng::Vec2>> reference;
  // The reference comes from the same world running on after the save, so the load has to replace
  // a scene that is 100 steps further on.
  for (int i = 0; i < 100; ++i) {
    world.Step();
    reference.push_back(Poses());
  }
  // With the TNT gone from the world, the one found after the load can only have come from the
  // save.
  ASSERT_TRUE(world.FindAll<TNT>().empty()) << "the fuse burnt down meanwhile";

  std::string error;
  ASSERT_TRUE(SandboxSaves::Load(world, "Busy", &error)) << error;
  EXPECT_EQ(eng::Log::Count("Sandbox load:"), 0u) << "every reference found its object";
  world.random.Engine() = rng;
  std::string where;
  // Dumped before any step, so this compares what was restored and not how it moves on.
  eng::Json after = Items();
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_TRUE(Same(before[i], after[i], 1e-4, where)) << before[i]["path"] << where;

  // Loaded, each kind of item is what it was.
  ASSERT_EQ(world.FindAll<BlockParent>().size(), 1u);
  BlockParent* holder = world.FindAll<BlockParent>()[0];
  EXPECT_EQ(holder->childBlocks.size(), 20u);
  // Blocks joined in a group share the holder's body, so 20 bodies here would mean that the group
  // came back as loose blocks.
  EXPECT_EQ(holder->gameObject().GetComponentsInChildren<eng::Rigidbody2D>().size(), 1u) << "one body";
  auto* sharp = world.FindFirst<SharpObject>();
  ASSERT_NE(sharp, nullptr);
  EXPECT_TRUE(sharp->isStuck);
  ASSERT_TRUE(sharp->fixedJoint);
  EXPECT_EQ(sharp->fixedJoint->connectedBody->gameObject().name, "Torso");
  // The armed character is the fourth of the four spawned, hence index 3. This relies on the load
  // keeping their order.
  auto* hands = world.FindAll<PutEntityInHands>()[3];
  ASSERT_TRUE(hands->_entityNow);
  EXPECT_EQ(hands->rightHand->connectedBody.get(), hands->_entityNow->gameObject().GetComponent<eng::Rigidbody2D>());
  EXPECT_TRUE(hands->_helmetNow);
  ASSERT_EQ(world.FindAll<TNT>().size(), 1u);
  EXPECT_TRUE(world.FindAll<TNT>()[0]->_isWorking);
  eng::Object* arm = world.FindByPath("Objects/Human2/LowerArmFront");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->GetComponent<eng::HingeJoint2D>(), nullptr) << "a broken joint stays broken";

  // And goes on as the original did.
  float worst = 0;
  int worstStep = 0;
  std::string worstPath;
  for (int i = 0; i < 100; ++i) {
    world.Step();
    std::vector<eng::Vec2> now = Poses();
    // The count is compared at each step, because the index k pairs the right bodies only while
    // both runs have the same ones. The TNT must therefore vanish in the same step too.
    ASSERT_EQ(now.size(), reference[i].size()) << "step " << i;
    auto bodies = spawner->gameObject().GetComponentsInChildren<eng::Rigidbody2D>();
    for (size_t k = 0; k < now.size(); ++k) {
      float d = eng::Vec2::Distance(now[k], reference[i][k]);
      // Only the largest drift is kept, with its step and body, so a failure names one place to
      // look at.
      if (d > worst) worst = d, worstStep = i, worstPath = eng::PathOf(bodies[k]);
      // What stands still stands exactly where it stood.
      if (bodies[k]->constraints() == eng::RigidbodyConstraints2D::FreezeAll) {
        // Solver order cannot move a frozen body, so this tight limit holds with and without warm
        // starting.
        EXPECT_LT(d, 1e-4f) << eng::PathOf(bodies[k]);
      }
    }
  }
  // Goes into the test report even when the test passes, so a drift creeping towards the bound can
  // be seen.
  RecordProperty("worstDrift", std::to_string(worst));
  EXPECT_LT(worst, bound) << "at step " << worstStep << " " << worstPath;
  EXPECT_TRUE(world.FindAll<TNT>().empty()) << "the loaded fuse burnt down too";

  // The loaded blade comes out as a stuck one does: its limb touches it again.
  ASSERT_TRUE(sharp->isStuck && sharp->fixedJoint);
  auto* blade = sharp->GetComponent<eng::Collider2D>();
  auto* limb = sharp->fixedJoint->connectedBody->GetComponent<eng::Collider2D>();
  auto& physics = eng::PhysicsSystem::Of(world);
  // A stuck blade and its limb ignore each other. This pair lives in the physics system and not in
  // the dump compared above, so it is checked on its own.
  EXPECT_TRUE(physics.IsIgnored(blade, limb));
  sharp->OnSwordExitPlayer();
  EXPECT_FALSE(physics.IsIgnored(blade, limb));
}

INSTANTIATE_TEST_SUITE_P(WarmStarting, SandboxSavesRoundTrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

TEST_F(SandboxSavesTest, DamagedAndNewerSavesAreListedUnreadableAndLeftByteForByte) {
  Spawn("Crate", {0, 2});
  SandboxSaves::SetThumbnailRenderer([](eng::World& w, const std::string& png, int width, int height) {
    return platform::RenderScreenshot(w, png, width, height, false);
  });
  ASSERT_TRUE(SandboxSaves::Save(world, "Good"));
  fs::path folder = SandboxSaves::Folder();
  // More than 100 bytes shows that the renderer really wrote an image beside the save.
  EXPECT_GT(fs::file_size(folder / "Good.png"), 100u);
  std::string good = ReadText(folder / "Good.json");
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  std::string newer = good;
  // The searched text is 12 characters long, quotes included, so just the version changes from 1
  // to 7 and the rest stays a good save.
  newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 7");
  // Deep is well-formed JSON, 100 arrays inside each other, and still has to be refused as
  // damaged.
  const Case cases[] = {
      {"Cut", good.substr(0, good.size() / 2), "damaged"},
      {"Newer", newer, "newer version"},
      {"Deep", std::string(100, '[') + std::string(100, ']'), "damaged"},
  };
  // Binary mode keeps the bytes as given, which the comparison after each refused call depends on.
  for (auto& c : cases) std::ofstream(folder / (std::string(c.name) + ".json"), std::ios::binary) << c.text;
  // The good save holds one crate and the scene now holds two, so a load that replaced anything
  // would change the child count.
  Spawn("Crate", {3, 2});
  size_t items = spawner->transform().childCount();
  auto list = SandboxSaves::List();
  // The good save and the three bad ones: unreadable files are listed with a reason, not hidden.
  ASSERT_EQ(list.size(), 4u);
  for (auto& c : cases) {
    auto it = std::find_if(list.begin(), list.end(), [&](auto& s) { return s.id == c.name; });
    ASSERT_NE(it, list.end()) << c.name;
    EXPECT_FALSE(it->readable) << c.name;
    EXPECT_NE(it->reason.find(c.reason), std::string::npos) << c.name << ": " << it->reason;
    std::string error;
    // Load, save and delete are all tried on the same file before its text is compared, so none of
    // them may touch it.
    EXPECT_FALSE(SandboxSaves::Load(world, c.name, &error)) << c.name;
    EXPECT_FALSE(SandboxSaves::Save(world, c.name)) << c.name << " is never written over";
    EXPECT_FALSE(SandboxSaves::Delete(c.name)) << c.name;
    EXPECT_EQ(ReadText(folder / (std::string(c.name) + ".json")), c.text) << c.name;
  }
  EXPECT_EQ(spawner->transform().childCount(), items) << "a refused load leaves the sandbox alone";
  auto kept = std::find_if(list.begin(), list.end(), [](auto& s) { return s.id == "Good"; });
  EXPECT_TRUE(kept->readable);
  EXPECT_EQ(kept->thumbnail, (folder / "Good.png").string());
  // Deleting a save has to take its thumbnail along, or the png would be left without an owner.
  EXPECT_TRUE(SandboxSaves::Delete("Good"));
  EXPECT_FALSE(fs::exists(folder / "Good.json"));
  EXPECT_FALSE(fs::exists(folder / "Good.png"));
}

TEST_F(SandboxSavesTest, NoNameReachesOutsideTheSavesFolder) {
  // Each dot and each slash becomes an underscore of its own, so the three characters before the x
  // give three underscores.
  EXPECT_EQ(SandboxSaves::FileStem("../x"), "___x");
  EXPECT_EQ(SandboxSaves::FileStem("/etc/y"), "_etc_y");
  // Letters outside ASCII and inner spaces pass through unchanged.
  EXPECT_EQ(SandboxSaves::FileStem("Песочница 2"), "Песочница 2");
  for (const char* hostile : {"../x", "/etc/y", "..", "", "   ", "a\\..\\b", "x\n\ty"}) {
    std::string stem = SandboxSaves::FileStem(hostile);
    EXPECT_EQ(stem.find_first_of("/\\.\n"), std::string::npos) << hostile;
    // A name that leaves nothing to call the file must be refused; the others are saved under
    // their changed name.
    if (stem.empty()) {
      EXPECT_FALSE(SandboxSaves::Save(world, hostile)) << hostile;
    } else {
      EXPECT_TRUE(SandboxSaves::Save(world, hostile)) << hostile;
    }
  }
  // Walks the whole test folder, subfolders included, so a file that landed one level too high or
  // too deep is found.
  for (auto& e : fs::recursive_directory_iterator(dir_))
    if (e.is_regular_file()) {
      EXPECT_EQ(e.path().parent_path(), fs::path(SandboxSaves::Folder())) << e.path();
    }
  // The parent lies outside the walk above, so it is checked by name.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "x.json"));
  // None of the names saved here is Sandbox 1, so the numbering still begins at 1.
  EXPECT_EQ(SandboxSaves::DefaultName(), "Sandbox 1");
}

}  // namespace
}  // namespace game::testing
