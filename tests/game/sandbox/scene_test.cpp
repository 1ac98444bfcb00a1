// The sandbox scene's data and the input scripts kept beside these tests.
#include "engine/content/content.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "app/runner/input_script.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/sandbox/tab_buttons.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// Builds into a bare world and reports every load error as a failure of its own, so one run lists
// them all.
TEST(GameScene, LoadsWithoutErrors) {
  eng::World w;
  eng::content::SceneLoad load = eng::content::BuildScene(w, "Game");
  ASSERT_TRUE(load.found);
  for (auto& e : load.errors) ADD_FAILURE() << e;
}

TEST_F(SandboxScene, ReloadingTheSceneBringsBackItsGravityAndTimeScale) {
  eng::PhysicsSystem::Of(world).SetGravity({0, 0});  // a zero-gravity event still running
  world.time.timeScale = 0;                           // and a pause screen left open
  // The same world loads the scene a second time, so the gravity of 0 and the time scale of 0
  // would stay if loading did not set them again.
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  EXPECT_EQ(eng::Physics2D::gravity().y, -9.81f);
  EXPECT_EQ(world.time.timeScale, 1.0f);
}

TEST_F(SandboxScene, TheBarsAreBuilt) {
  auto* tabs = world.FindFirst<TabButtonsController>();
  ASSERT_NE(tabs, nullptr);
  // Two pages are needed because the second one's button is pressed below.
  ASSERT_GE(tabs->tabs.size(), 2u);
  // The shop tab first, then the spacer, then one button per page.
  EXPECT_EQ(tabs->tabsHolder->childCount(), 2 + tabs->tabs.size());
  EXPECT_EQ(tabs->tabsHolder->GetChild(0)->gameObject().name, "shop");
  int shopClicks = 0;
  tabs->OnShopClicked.AddListener([&] { ++shopClicks; });
  tabs->tabsHolder->GetChild(0)->gameObject().GetComponent<eng::Button>()->Press();
  EXPECT_EQ(shopClicks, 1);
  // Children 0 and 1 are the shop tab and the spacer, so child 3 belongs to page 3 - 2 = 1.
  // Opening it must also close page 0.
  tabs->tabsHolder->GetChild(3)->gameObject().GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(tabs->tabs[0].tab->gameObject().activeSelf());
  EXPECT_TRUE(tabs->tabs[1].tab->gameObject().activeSelf());
  for (const char* name : {"move", "erase", "World_Lock", "activate"})
    EXPECT_NE(mode->parentButtons->Find(name), nullptr) << name;
  EXPECT_TRUE(mode->freezButton);
  EXPECT_TRUE(mode->activeButton);
}

// A script and how many frames of 0.02 s to play it for, so 150 frames are 3 s. The count must
// reach past the script's last event, or the final check in Play fails.
struct ScriptCase {
  const char* file;
  int frames;
};
// Names the case after its script in test listings.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.file; }

class Scripts : public SandboxScene, public ::testing::WithParamInterface<ScriptCase> {
 protected:
  void Play() {
    eng::InputScript script;
    std::string error;
    std::string path = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/sandbox/scripts/" + GetParam().file;
    ASSERT_TRUE(eng::InputScript::Load(path, script, error)) << error;
    eng::ScriptPlayer player(std::move(script));
    for (int f = 0; f < GetParam().frames; ++f) {
      // Input goes in before the frame runs, so that frame already acts on it. The time comes from
      // the frame number, as in 50 * 0.02 = 1 s, so rounding errors don't add up.
      player.Feed(world, f, f * 0.02);
      world.Frame(0.02f);
    }
    EXPECT_TRUE(player.Finished());
  }
};

// One body serves all the scripts, and the file name picks the checks on the world that is left
// when the script ends. Those that need a Human apply only if that template exists.
TEST_P(Scripts, Play) {
  Play();
  std::string f = GetParam().file;
  if (f == "clear_all.json") {
    EXPECT_EQ(Spawned(), 0u);
  }
  if (f == "freeze_crate.json") {
    ASSERT_EQ(Spawned(), 1u);
    auto* rb = spawner->transform().GetChild(0)->gameObject().GetComponent<eng::Rigidbody2D>();
    EXPECT_EQ(rb->constraints(), eng::RigidbodyConstraints2D::None) << "frozen by the tool, freed by Q";
  }
  if (f == "drag_throw.json" && eng::Template::Find("Human")) {
    ASSERT_EQ(Spawned(), 1u);
    auto* human = spawner->transform().GetChild(0);
    EXPECT_FALSE(human->gameObject().GetComponent<PlayerBehaviourController>()->active) << "grabbed, so collapsed";
    EXPECT_GT(human->Find("Torso")->position().x, 0.0f) << "thrown to the right";
  }
  if (f == "showcase.json") {
    // The example of the README: what it spawns is in the picture.
    ASSERT_EQ(Spawned(), 6u);
    eng::Camera* cam = eng::Camera::main();
    for (eng::Transform* item : spawner->transform().children()) {
      // An item with parts is judged by its first child, since the limbs of a character can move
      // away from its root. Viewport coordinates run from 0 to 1 across the picture.
      eng::Vec3 v = cam->WorldToViewportPoint(item->GetChild(0) ? item->GetChild(0)->position() : item->position());
      EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << item->gameObject().name << " out of the picture";
    }
  }
  if (f == "pan_zoom.json") {
    EXPECT_GT(eng::Camera::main()->transform().position().x, 0.5f);
  }
  if (f == "spawn_character.json" && eng::Template::Find("Human")) {
    EXPECT_EQ(Spawned(), 2u);
  }
  if (f == "erase_arm.json" && eng::Template::Find("Human")) {
    ASSERT_EQ(Spawned(), 1u);
    eng::Transform* human = spawner->transform().GetChild(0);
    // The limb count comes from the template's own data, so the test still holds when limbs are
    // added there.
    EXPECT_EQ(human->childCount(), eng::Template::Find("Human")->root["children"].size() - 1) << "one limb gone";
    bool armsWhole = human->Find("LowerArmBack") && human->Find("LowerArmFront");
    EXPECT_FALSE(armsWhole) << "the limb was a lower arm";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Scripts,
                         ::testing::Values(ScriptCase{"spawn_character.json", 150}, ScriptCase{"drag_throw.json", 150},
                                           ScriptCase{"freeze_crate.json", 100}, ScriptCase{"erase_arm.json", 230},
                                           ScriptCase{"clear_all.json", 60}, ScriptCase{"pan_zoom.json", 40},
                                           ScriptCase{"showcase.json", 150}));

}  // namespace
}  // namespace game::testing
