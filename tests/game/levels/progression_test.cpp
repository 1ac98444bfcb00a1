/*
 * Checks how level progress picks the next scene and music track, how it is stored, and how levels
 * react to winning, losing, restarting and going back. The first test calls the pack lookup
 * directly; the others use the LevelsWorld fixture, which has already loaded the sandbox when a
 * test body begins. Progress goes from a completed level into the manager's counter and the
 * preferences, and a load call turns that counter into a scene and a track. Scene changes asked of
 * the manager or a button need world steps before they can be checked.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/services/prefs.hpp"
#include "game/levels/packs.hpp"
#include "game/levels/progression.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

using eng::PlayerPrefs;

// The counter is the number of finished levels, so the next level is the counter plus one. A
// counter equal to the pack's size leads back to the sandbox with track 0, while a negative or
// larger one gives no scene.
TEST(LevelPacks, NextSceneAndTrackFollowTheCounter) {
  struct Row {
    const char* card;
    int completed;
    const char* scene;  // null: nothing happens
    int track;
  };
  // The rows sit on the edges where the answer changes. RE Zur has ten levels: 8 gives level 9 on
  // track 2, 9 gives level 10 on track 3, 10 gives the sandbox and 11 gives nothing.
  const Row rows[] = {
      {"Raverazudo", 0, "Raverazudo_Level_1", 1}, {"Raverazudo", 4, "Raverazudo_Level_5", 1},
      {"Raverazudo", 5, "Game", 0},               {"Raverazudo", 6, nullptr, 0},
      {"Raverazudo", -1, nullptr, 0},             {"Vuzididuz", 2, "Cameramen_Level_3", 1},
      {"RE Zur", 8, "TvMan_Level_9", 2},          {"RE Zur", 9, "TvMan_Level_10", 3},
      {"RE Zur", 10, "Game", 0},                  {"RE Zur", 11, nullptr, 0},
      {"Halloween", 3, "Halloween_Level_4", 4},   {"Halloween", 4, "Halloween_Level_5", 5},
      {"Halloween", 5, "Game", 0},                {"Rodida Dedud Uzov", 3, "AngryBirds_Level_4", 2},
      {"Rodida Dedud Uzov", 4, "AngryBirds_Level_5", 3}, {"Zorodir Evev", 0, "VolcanoVidi_Level_1", 2},
      {"Zorodir Evev", 1, "Game", 0},             {"Zorodir Evev", 2, nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.card) + " " + std::to_string(r.completed));
    const LevelPack* p = FindLevelPack(r.card);
    ASSERT_NE(p, nullptr);
    auto next = NextSceneFor(*p, r.completed);
    // Settles whether there is a result before it is dereferenced; rows with a null scene end at
    // the continue.
    ASSERT_EQ(next.has_value(), r.scene != nullptr);
    if (!next) continue;
    EXPECT_EQ(next->scene, r.scene);
    EXPECT_EQ(next->track, r.track);
  }
}

TEST_F(LevelsWorld, CompletingOverwritesTheCounterAndSavesItAtOnce) {
  ASSERT_NE(manager(), nullptr);
  // The lower number comes second on purpose: the counter takes the last level completed, not the
  // highest, so 4 followed by 2 leaves 2.
  manager()->CompleteRaverazudoLevel(4);
  manager()->CompleteRaverazudoLevel(2);
  EXPECT_EQ(manager()->completeRaverazudoLevels, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CompleteRaverazudoLevels"), 2);
  EXPECT_TRUE(eng::Log::Contains("Analytics: Raverazudo 2"));
  // Saved to disk, not only held: a fresh read of the file has it.
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("CompleteRaverazudoLevels"), 2);

  // Without this clear, the log checks below could match lines written by the earlier calls.
  eng::Log::Clear();
  // Numbers past the end of a pack are refused: the volcano pack has one level and the TvMan pack
  // ten, so 2 and 11 leave both counters at 0 and log nothing.
  manager()->CompleteVolcanoLevel(2);
  manager()->CompleteTvManLevel(11);
  manager()->CompleteHalloweenLevel(0);
  EXPECT_EQ(manager()->completeVolcanoLevels, 0);
  EXPECT_EQ(manager()->completeTvManLevels, 0);
  // Passes when the key is absent or holds 0; only a stored nonzero value fails it.
  EXPECT_FALSE(PlayerPrefs::HasKey("CompleteVolcanoLevels") && PlayerPrefs::GetInt("CompleteVolcanoLevels") != 0);
  EXPECT_FALSE(eng::Log::Contains("Analytics: Volcano"));
  EXPECT_FALSE(eng::Log::Contains("Analytics: TvMan"));
}

TEST_F(LevelsWorld, StoredValuesLoadAndMinusOneDisablesAPack) {
  // Launches a second time within the test. The callback writes after the preferences are cleared
  // and before the scene loads, so the new manager reads these values as it comes up.
  Start([] {
    PlayerPrefs::SetInt("CompleteTvManLevels", -1);
    PlayerPrefs::SetInt("CompleteSampleLevels", 1);
    PlayerPrefs::SetInt("WeaponLevelCameramen1", 3);
    PlayerPrefs::SetFloat("ScoreCameramen", 12.5f);
  });
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->completeTvManLevels, -1);
  // Field and key names differ: WeaponLevelCameramen1 fills this field, and ScoreCameramen fills
  // score.
  EXPECT_EQ(manager()->weaponLevelCameramen, 3);
  EXPECT_FLOAT_EQ(manager()->score, 12.5f);
  // Remembered so that the refused load can be shown to leave the music alone as well as the
  // scene.
  const int track = music()->currentTrackIndex;
  manager()->LoadTvManScene();
  world.Step(3);
  EXPECT_EQ(world.sceneName(), "Game");
  EXPECT_EQ(manager()->requestedTrack, -1);
  EXPECT_EQ(music()->currentTrackIndex, track);
  // The other packs are untouched by it.
  manager()->LoadPackScene("Sample");
  // The stored counter of 1 means level 1 is done, so the pack resumes at level 2.
  EXPECT_TRUE(WaitForScene("Sample_Level_2"));

  manager()->SetScore(3);
  manager()->SetHealthLevel(2);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ScoreCameramen"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("HealthLevel1"), 2);
}

TEST_F(LevelsWorld, OneManagerLivesAcrossLoadsAndACopyRemovesItself) {
  EventsManager* first = manager();
  ASSERT_NE(first, nullptr);
  // Tells whether the first manager is still alive, which comparing raw pointers alone would not
  // prove.
  eng::Ref<EventsManager> held = first;
  world.LoadScene("Game");  // the sandbox again, with its own copy of the manager
  world.Step(2);
  EXPECT_EQ(manager(), first);
  EXPECT_TRUE(held);
  EXPECT_EQ(world.FindAll<EventsManager>(true).size(), 1u);
  // The music player of the first sandbox is gone; the manager plays on the new one.
  ASSERT_NE(first->MusicPlayer(), nullptr);
  // The manager must look up the player of the current scene; a pointer kept from the first
  // sandbox would be stale here.
  EXPECT_EQ(first->MusicPlayer(), music());

  // Destroying the surviving manager must also clear the static instance, since other code tests
  // it for null to learn whether a manager exists.
  world.Destroy(&first->gameObject());
  world.Step();
  EXPECT_EQ(EventsManager::instance, nullptr);
}

// The requested count is limited to the range from 0 to the number of listed enemies: 3 of 2
// switches on 2, and -2 switches on none.
TEST_F(LevelsWorld, LevelSettingsSwitchOnTheFirstEnemies) {
  struct Row {
    int count;
    int listed;
    int on;
  };
  for (const Row r : {Row{3, 2, 2}, Row{0, 2, 0}, Row{1, 2, 1}, Row{-2, 2, 0}}) {
    SCOPED_TRACE(r.count);
    eng::Object* holder = world.CreateObject("Level");
    // The holder stays inactive until its list and count are filled in, so the settings go live
    // with complete data.
    holder->SetActive(false);
    auto* s = holder->AddComponent<LevelSettings>();
    std::vector<eng::Object*> enemies;
    for (int i = 0; i < r.listed; ++i) {
      enemies.push_back(world.CreateObject("Enemy" + std::to_string(i)));
      enemies.back()->SetActive(false);
      s->zombie.emplace_back(enemies.back());
    }
    s->zombieCount = r.count;
    holder->SetActive(true);
    world.Step();
    int on = 0;
    for (size_t i = 0; i < enemies.size(); ++i) {
      on += enemies[i]->activeSelf();
      // Checks that the enemies switched on are the first in the list. Together with the total
      // below, this also proves that the rest stayed off.
      if (static_cast<int>(i) < r.on) {
        EXPECT_TRUE(enemies[i]->activeSelf()) << i;
      }
    }
    EXPECT_EQ(on, r.on);
  }
}

TEST_F(LevelsWorld, RestartReplaysTheTrackUnlessTheLevelAsksForTrackOne) {
  manager()->LoadPackScene("Sample");
  ASSERT_TRUE(WaitForScene("Sample_Level_1"));
  // Moves the counter to 1 without playing the level, so the next load goes to level 2 and its
  // track 2.
  manager()->CompleteLevel("Sample", 1);
  manager()->LoadPackScene("Sample");
  ASSERT_TRUE(WaitForScene("Sample_Level_2"));
  ASSERT_EQ(music()->currentTrackIndex, 2);
  auto* settings = world.FindFirst<LevelSettings>();
  ASSERT_NE(settings, nullptr);
  ASSERT_FALSE(settings->wobbetMusic);  // the second sample level keeps its own track
  settings->RestartButtonClick();
  world.Step(3);
  EXPECT_EQ(world.sceneName(), "Sample_Level_2");
  EXPECT_EQ(manager()->requestedTrack, 2);
  EXPECT_EQ(music()->currentTrackIndex, 2);

  // Looked up again because the restart reloaded the scene, and the earlier settings pointer
  // belonged to the scene that was replaced.
  world.FindFirst<LevelSettings>()->wobbetMusic = true;
  world.FindFirst<LevelSettings>()->RestartButtonClick();
  world.Step(3);
  EXPECT_EQ(manager()->requestedTrack, 1);
  EXPECT_EQ(music()->currentTrackIndex, 1);
}

// The whole flow on the sample pack, through its buttons.
TEST_F(LevelsWorld, SamplePackPlaysThroughAndReturnsToTheSandbox) {
  // With fresh preferences the counter is 0, so the pack opens at its first level.
  manager()->LoadPackScene("Sample");
  ASSERT_TRUE(WaitForScene("Sample_Level_1"));
  EXPECT_EQ(music()->currentTrackIndex, 1);
  auto* next = world.FindByPath("Canvas/NextButton");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->activeSelf());

  Click("Canvas/WinButton");
  EXPECT_TRUE(next->activeSelf());
  // Saved before the next button is pressed.
  EXPECT_EQ(PlayerPrefs::GetInt("CompleteSampleLevels"), 1);
  EXPECT_TRUE(eng::Log::Contains("Analytics: Sample 1"));

  Click("Canvas/NextButton");
  EXPECT_EQ(world.sceneName(), "Sample_Level_1");  // the fade runs for a second first
  // At 0.02 s a step, 80 frames are 1.6 s, enough for the one-second fade of about 50 frames.
  ASSERT_TRUE(WaitForScene("Sample_Level_2", 80));
  EXPECT_EQ(music()->currentTrackIndex, 2);

  // A loss offers the restart, which plays the level again from its start.
  Click("Canvas/LoseButton");
  EXPECT_TRUE(world.FindByPath("Canvas/RestartButton")->activeSelf());
  Click("Canvas/RestartButton");
  world.Step(2);
  EXPECT_EQ(world.sceneName(), "Sample_Level_2");
  // The button is hidden again, which shows that the scene was really reloaded and not just left
  // running.
  EXPECT_FALSE(world.FindByPath("Canvas/RestartButton")->activeSelf());

  // Winning level 2 brings the counter to the pack's size, so the next button leads to the sandbox
  // instead of a third level.
  Click("Canvas/WinButton");
  EXPECT_EQ(manager()->completeSampleLevels, 2);
  Click("Canvas/NextButton");
  ASSERT_TRUE(WaitForScene("Game", 80));
  EXPECT_EQ(manager()->requestedTrack, 0);
  EXPECT_EQ(music()->currentTrackIndex, 0);
  // A finished pack's load goes back to the sandbox.
  manager()->LoadPackScene("Sample");
  world.Step(2);
  EXPECT_EQ(world.sceneName(), "Game");
}

TEST_F(LevelsWorld, BackKeepsTheProgressAndWorksWithoutAManager) {
  manager()->LoadPackScene("Sample");
  ASSERT_TRUE(WaitForScene("Sample_Level_1"));
  Click("Canvas/WinButton");
  Click("Canvas/BackButton");
  ASSERT_TRUE(WaitForScene("Game"));
  EXPECT_EQ(manager()->requestedTrack, 0);
  EXPECT_EQ(manager()->completeSampleLevels, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CompleteSampleLevels"), 1);
  // Going back did not reset the counter, so the pack continues at level 2 rather than starting
  // over.
  manager()->LoadPackScene("Sample");
  EXPECT_TRUE(WaitForScene("Sample_Level_2"));

  // A level started on its own (no manager): back still reaches the sandbox,
  // and a win completes nothing.
  world.Destroy(&manager()->gameObject());
  world.Step();
  ASSERT_EQ(EventsManager::instance, nullptr);
  // Loads the level directly, because the usual way in goes through the manager that was just
  // destroyed.
  ASSERT_TRUE(world.LoadSceneNow("Sample_Level_1"));
  world.Step(2);
  Click("Canvas/WinButton");
  EXPECT_EQ(PlayerPrefs::GetInt("CompleteSampleLevels"), 1);
  Click("Canvas/BackButton");
  EXPECT_TRUE(WaitForScene("Game"));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Every level scene has a script that wins it and one that loses it.
TEST_F(LevelsWorld, EachSampleLevelHasAWinningAndALosingScript) {
  struct Row {
    const char* scene;
    const char* script;
    bool won;
  };
  const Row rows[] = {{"Sample_Level_1", "sample_1_win.json", true}, {"Sample_Level_1", "sample_1_lose.json", false},
                      {"Sample_Level_2", "sample_2_win.json", true}, {"Sample_Level_2", "sample_2_lose.json", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    eng::AppOptions o;
    o.headless = true;
    o.scene = r.scene;
    o.frames = 40;
    // Lies inside the test's own temporary folder, so TearDown removes what the run writes.
    o.dataDir = (dir / "data").string();
    o.inputScript = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/levels/scripts/" + r.script;
    // Each script gets a world of its own, separate from the fixture's, so no scene state carries
    // over between rows.
    eng::World run;
    ASSERT_EQ(eng::RunHeadless(run, o), 0);
    auto* flow = run.FindFirst<LevelController>();
    ASSERT_NE(flow, nullptr);
    // A finished run is either won or lost, never both: a win shows the next button and a loss the
    // restart button.
    EXPECT_EQ(flow->won(), r.won);
    EXPECT_EQ(flow->lost(), !r.won);
    EXPECT_EQ(run.FindByPath("Canvas/NextButton")->activeSelf(), r.won);
    EXPECT_EQ(run.FindByPath("Canvas/RestartButton")->activeSelf(), !r.won);
  }
}

}  // namespace
}  // namespace game::testing
