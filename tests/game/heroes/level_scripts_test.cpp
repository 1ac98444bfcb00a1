// Every level scene of the hero packs, played headless from its scripts in
// tests/game/heroes/scripts/: one wins it, one loses it. A win moves the
// pack's counter on; the last level's next button returns to the sandbox.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/input_script.hpp"
#include "game/heroes/shooter.hpp"
#include "game/heroes/vidi_control.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

struct LevelRun {
  const char* pack;  // scene prefix
  int level;
  int levels;        // in the pack
};

class LevelScripts : public LevelsWorld, public ::testing::WithParamInterface<LevelRun> {
 protected:
  // What the level logged of its course, for a failure's message.
  static std::string Story() {
    std::string out;
    for (auto& l : eng::Log::Lines())
      for (const char* word : {"died", "started", "Shot", "bullets", "complete", "spawn"})
        if (l.text.find(word) != std::string::npos) {
          out += "\n  " + l.text;
          break;
        }
    return out;
  }
  // Lost, or out of bullets with only the restart button left.
  static bool Lost(const LevelController& f) { return f.lost() || (f.restartButton && f.restartButton->activeSelf()); }
  // Plays the scene with the script until the level is decided (or `seconds` pass).
  LevelController* Play(const std::string& scene, const std::string& script, double seconds) {
    EXPECT_TRUE(world.LoadSceneNow(scene)) << scene;
    eng::InputScript s;
    std::string error;
    EXPECT_TRUE(eng::InputScript::Load(std::string(RAGBOX_HERO_SCRIPTS) + "/" + script, s, error)) << error;
    eng::ScriptPlayer player(s);
    LevelController* flow = world.FindFirst<LevelController>();
    EXPECT_TRUE(flow) << scene;
    if (!flow) return nullptr;
    for (int f = 0; f < static_cast<int>(seconds / 0.02); ++f) {
      player.Feed(world, f, f * 0.02);
      world.Step();
      if (flow->won() || Lost(*flow)) break;
    }
    return flow;
  }
};

TEST_P(LevelScripts, TheWinScriptWinsAndTheLoseScriptLoses) {
  const LevelRun& r = GetParam();
  std::string scene = std::string(r.pack) + std::to_string(r.level);
  const std::string card = r.pack[0] == 'R' ? "Raverazudo" : "RE Zur";
  int& counter = manager()->CompletedLevels(*FindLevelPack(card));
  counter = r.level - 1;  // playing the pack in order

  LevelController* flow = Play(scene, scene + "_lose.json", 120);
  ASSERT_TRUE(flow);
  EXPECT_TRUE(Lost(*flow)) << scene << " was not lost" << Story();
  EXPECT_FALSE(flow->won());
  EXPECT_EQ(counter, r.level - 1);

  flow = Play(scene, scene + "_win.json", 120);
  ASSERT_TRUE(flow);
  EXPECT_TRUE(flow->won()) << scene << " was not won" << Story();
  EXPECT_EQ(counter, r.level);
  ASSERT_TRUE(flow->completeLevelButton && flow->completeLevelButton->activeSelf());
  flow->NextLevelButtonClick();
  std::string next = r.level == r.levels ? "Game" : std::string(r.pack) + std::to_string(r.level + 1);
  EXPECT_TRUE(WaitForScene(next)) << "after " << scene << " came " << world.sceneName();
}

INSTANTIATE_TEST_SUITE_P(Raverazudo, LevelScripts,
                         ::testing::Values(LevelRun{"Raverazudo_Level_", 1, 5}, LevelRun{"Raverazudo_Level_", 2, 5},
                                           LevelRun{"Raverazudo_Level_", 3, 5}, LevelRun{"Raverazudo_Level_", 4, 5},
                                           LevelRun{"Raverazudo_Level_", 5, 5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
INSTANTIATE_TEST_SUITE_P(ReZur, LevelScripts,
                         ::testing::Values(LevelRun{"TvMan_Level_", 1, 10}, LevelRun{"TvMan_Level_", 2, 10},
                                           LevelRun{"TvMan_Level_", 3, 10}, LevelRun{"TvMan_Level_", 4, 10},
                                           LevelRun{"TvMan_Level_", 5, 10}, LevelRun{"TvMan_Level_", 6, 10},
                                           LevelRun{"TvMan_Level_", 7, 10}, LevelRun{"TvMan_Level_", 8, 10},
                                           LevelRun{"TvMan_Level_", 9, 10}, LevelRun{"TvMan_Level_", 10, 10}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace game::testing
