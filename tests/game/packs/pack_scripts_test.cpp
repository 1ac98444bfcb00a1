// Every level scene of the Vuzididuz, witch and volcano packs, played
// headless from its scripts in tests/game/packs/scripts/: one wins it, one
// loses it. A win moves the pack's counter on and the level moves on to the
// pack's next scene (the sandbox after the last).
#include <gtest/gtest.h>

#include <string>

#include "app/runner/input_script.hpp"
#include "game/items/weapon.hpp"
#include "game/packs/vuzididuz.hpp"
#include "game/weapons/guns.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

// Plays pack levels to their end from input scripts, one row for each level. The scene name is the
// prefix plus the level number, and the script names add _lose or _win to it. A parameterised case
// plays the losing script first and expects the pack's counter to stay, then reloads the scene,
// wins it and follows the move to the next one. A separate case buys a weapon in the first
// Vuzididuz level and fires it.
struct PackRun {
  const char* card;
  const char* prefix;
  int level;
  int levels;
};

// GetParam is only for the TEST_P case; the TEST_F case on this fixture has no parameter to read.
class PackScripts : public LevelsWorld, public ::testing::WithParamInterface<PackRun> {
 protected:
  // Gathers the telling log lines for the message of a failed run, so that one can see how far the
  // script got.
  static std::string Story() {
    std::string out;
    for (auto& l : eng::Log::Lines())
      for (const char* word : {"died", "started", "Checkpoint", "Continue", "complete", "Weapon"})
        if (l.text.find(word) != std::string::npos) {
          out += "\n  " + l.text;
          // A line holding several of the words is listed once.
          break;
        }
    return out;
  }
  // Stops at the first frame that wins or loses, or when the time is up: 90 seconds are at most
  // 4500 steps. The caller has to check which of these happened. Returns null if the scene has no
  // controller.
  LevelController* Play(const std::string& scene, const std::string& script, double seconds) {
    EXPECT_TRUE(world.LoadSceneNow(scene)) << scene;
    eng::InputScript s;
    std::string error;
    EXPECT_TRUE(eng::InputScript::Load(std::string(RAGBOX_PACK_SCRIPTS) + "/" + script, s, error)) << error;
    eng::ScriptPlayer player(s);
    LevelController* flow = world.FindFirst<LevelController>();
    EXPECT_TRUE(flow) << scene;
    // EXPECT only records the failure, and ASSERT cannot be used in a function that returns a
    // value, so the null case needs its own way out.
    if (!flow) return nullptr;
    for (int f = 0; f < static_cast<int>(seconds / 0.02); ++f) {
      player.Feed(world, f, f * 0.02);
      world.Step();
      if (flow->won() || flow->lost()) break;
    }
    return flow;
  }
};

TEST_P(PackScripts, TheWinScriptWinsAndTheLoseScriptLoses) {
  const PackRun& r = GetParam();
  std::string scene = std::string(r.prefix) + std::to_string(r.level);
  // Held as a reference, so the later checks read what the level itself has written.
  int& counter = manager()->CompletedLevels(*FindLevelPack(r.card));
  // Marks the level before this one as the last completed: level 3 starts at 2, stays at 2 after a
  // loss and reaches 3 after a win.
  counter = r.level - 1;

  LevelController* flow = Play(scene, scene + "_lose.json", 90);
  ASSERT_TRUE(flow);
  EXPECT_TRUE(flow->lost()) << scene << " was not lost" << Story();
  EXPECT_FALSE(flow->won());
  EXPECT_EQ(counter, r.level - 1);

  // Without this, the story of a failed win would also contain the lines of the lost run.
  eng::Log::Clear();
  flow = Play(scene, scene + "_win.json", 90);
  ASSERT_TRUE(flow);
  EXPECT_TRUE(flow->won()) << scene << " was not won" << Story();
  EXPECT_EQ(counter, r.level);
  if (std::string(r.card) == "Vuzididuz") EXPECT_GT(manager()->score, 0) << "the points are stored on a win";
  // Where there is no such button, the test waits for the next scene without a click.
  if (flow->completeLevelButton) {
    ASSERT_TRUE(flow->completeLevelButton->activeSelf());
    flow->NextLevelButtonClick();
  }
  // Level 2 of 5 leads to the scene ending in 3, level 5 of 5 to the sandbox. A pack with one
  // level goes there directly.
  std::string next = r.level == r.levels ? "Game" : std::string(r.prefix) + std::to_string(r.level + 1);
  EXPECT_TRUE(WaitForScene(next)) << "after " << scene << " came " << world.sceneName();
}

// Bought between levels, the next weapon of the list is the one in the hero's
// hands and the fire button works it; the points and the level are stored.
TEST_F(PackScripts, ABoughtWeaponIsHeldAndFires) {
  manager()->SetScore(150);
  ASSERT_TRUE(world.LoadSceneNow("Cameramen_Level_1"));
  world.Step(5);
  auto* hero = world.FindFirst<VuzididuzControl>();
  ASSERT_TRUE(hero);
  hero->UpWeaponButtonClick();
  // Of the 150 points 50 remain, so this weapon cost 100.
  EXPECT_FLOAT_EQ(manager()->score, 50);
  EXPECT_EQ(manager()->weaponLevelCameramen, 1);
  Weapon* held = hero->HeldWeapon();
  ASSERT_TRUE(held && held->gameObject().activeInHierarchy());
  // The weapon held at the start is put away, so the hero does not carry two at once.
  EXPECT_FALSE(hero->weapons[0]->activeSelf());
  size_t before = world.FindAll<Bullet>().size();
  // The button stays down for all the steps, and the count from before is compared so that bullets
  // already in the world do not matter.
  hero->ButtonDown();
  world.Step(30);
  EXPECT_GT(world.FindAll<Bullet>().size(), before) << "the new weapon fires";
  hero->ButtonUp();
  // Depth is left out: in the plane, the weapon must stay within half a unit of the hand.
  EXPECT_LT((held->transform().position().xy() - hero->HandPoint()->position().xy()).Length(), 0.5f);
  EXPECT_TRUE(eng::Log::Contains("Weapon level 1"));
}

// The numbers are the level and the length of its pack. The function at the end names the cases
// Level1 to Level5; such names must be unique within one suite.
INSTANTIATE_TEST_SUITE_P(Vuzididuz, PackScripts,
                         ::testing::Values(PackRun{"Vuzididuz", "Cameramen_Level_", 1, 5},
                                           PackRun{"Vuzididuz", "Cameramen_Level_", 2, 5},
                                           PackRun{"Vuzididuz", "Cameramen_Level_", 3, 5},
                                           PackRun{"Vuzididuz", "Cameramen_Level_", 4, 5},
                                           PackRun{"Vuzididuz", "Cameramen_Level_", 5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
INSTANTIATE_TEST_SUITE_P(Halloween, PackScripts,
                         ::testing::Values(PackRun{"Halloween", "Halloween_Level_", 1, 5},
                                           PackRun{"Halloween", "Halloween_Level_", 2, 5},
                                           PackRun{"Halloween", "Halloween_Level_", 3, 5},
                                           PackRun{"Halloween", "Halloween_Level_", 4, 5},
                                           PackRun{"Halloween", "Halloween_Level_", 5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
// The card's name and the scene prefix have nothing in common here, which is why each row carries
// both.
INSTANTIATE_TEST_SUITE_P(Volcano, PackScripts, ::testing::Values(PackRun{"Zorodir Evev", "VolcanoVidi_Level_", 1, 1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace game::testing
