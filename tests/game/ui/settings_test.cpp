// The pause menu's settings: applied at once, kept across restarts, and a
// damaged value costs only itself.
#include <fstream>

#include "engine/core/log.hpp"
#include "app/runner/input_script.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace game::testing {
namespace {

// Matches part of a line, so callers can look for a key without knowing the whole message.
bool Logged(const std::string& needle) {
  for (auto& l : eng::Log::Lines())
    if (l.text.find(needle) != std::string::npos) return true;
  return false;
}

TEST_F(UiScene, SettingsApplyAtOnceAndSurviveARestart) {
  const std::string p = "Canvas/SettingsMenu/Panel/";
  Key(eng::KeyCode::Escape);
  Click("Canvas/PauseMenu/Panel/Settings");
  // Each press takes off 0.1: music goes 1.0, 0.9, 0.8 and the master volume 1.0, 0.9.
  Click(p + "MusicVolume/Minus");
  Click(p + "MusicVolume/Minus");
  Click(p + "MasterVolume/Minus");
  Click(p + "Language/Value");  // System -> English
  Click(p + "Language/Value");  // -> Russian
  Click(p + "UiScale/Value");   // 1 -> 1.25
  Click(p + "BloodOn/Value");
  Click(p + "ShowFps/Value");
  Click(p + "FrameCap/Value");  // 60 -> 120
  Click(p + "Fullscreen/Value");
  EXPECT_NEAR(eng::AudioMixer::Main().GroupVolume("Music"), 0.8f, 1e-4f);
  EXPECT_NEAR(eng::AudioMixer::Main().userVolume, 0.9f, 1e-4f);
  EXPECT_EQ(eng::Device::systemLanguage(), eng::SystemLanguage::Russian);
  // The label is read while the menus are still open, so the new language must reach existing
  // texts without a reload.
  EXPECT_EQ(world.FindByPath("Canvas/PauseMenu/Panel/Resume/Label")->GetComponent<eng::Text>()->text, "Продолжить");
  EXPECT_FLOAT_EQ(world.FindFirst<eng::CanvasScaler>()->scaleFactor, 1.25f);
  EXPECT_TRUE(eng::DisplaySettings::Main().showFps);
  EXPECT_EQ(eng::DisplaySettings::Main().frameCap, 120);
  EXPECT_TRUE(eng::DisplaySettings::Main().fullscreen);
  EXPECT_FALSE(Settings::BloodOn());
  Click(p + "Back");
  Click("Canvas/PauseMenu/Panel/Resume");
  EXPECT_FALSE(world.timeClaims().paused());

  // A restart: the preferences are read from the file again, and a new scene applies them.
  eng::Device::Reset();
  eng::AudioMixer::Main().Reset();
  // Drops the values held in memory, so Load has to read what the clicks wrote to the file. The
  // device and mixer are reset above for the same reason: nothing live may stand in for a stored
  // value.
  eng::PlayerPrefs::ResetForTests();
  Settings s = Settings::Load();
  EXPECT_NEAR(s.musicVolume, 0.8f, 1e-4f);
  EXPECT_NEAR(s.masterVolume, 0.9f, 1e-4f);
  EXPECT_EQ(s.language, LanguageChoice::Russian);
  EXPECT_FLOAT_EQ(s.uiScale, 1.25f);
  EXPECT_FALSE(s.bloodOn);
  EXPECT_TRUE(s.showFps);
  EXPECT_EQ(s.frameCap, 120);
  EXPECT_TRUE(s.fullscreen);
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  world.Step();
  // The mixer was reset, so 0.8 can only have come back through the new scene applying the
  // preferences.
  EXPECT_NEAR(eng::AudioMixer::Main().GroupVolume("Music"), 0.8f, 1e-4f);
  EXPECT_EQ(world.FindByPath("Canvas/PauseMenu/Panel/Title")->GetComponent<eng::Text>()->text, "Пауза");
}

TEST_F(UiScene, ADamagedValueFallsBackAloneAndSaysSo) {
  eng::PlayerPrefs::ResetForTests();
  {
    std::ofstream f(eng::PlayerPrefs::FilePath());
    // Four values are bad in different ways: a volume above the range, an unknown language, a
    // frame cap that is not offered and text in place of a number. The other three are good and
    // must survive beside them.
    f << R"({"MusicVolume": 7, "EffectsVolume": 0.3, "Language": "Klingon", "FrameCap": 59,
             "BloodOn": 0, "UiScale": "big", "ShowFps": 1})";
  }
  // Forgets anything read before the file was written.
  eng::PlayerPrefs::ResetForTests();
  eng::Log::Clear();
  Settings s = Settings::Load();
  EXPECT_FLOAT_EQ(s.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.effectsVolume, 0.3f);
  EXPECT_EQ(s.language, LanguageChoice::System);
  EXPECT_EQ(s.frameCap, 60);
  EXPECT_FALSE(s.bloodOn);
  EXPECT_FLOAT_EQ(s.uiScale, 1.0f);
  EXPECT_TRUE(s.showFps);
  // Each rejected key is named in the log. The quotes are part of the search, so a key is matched
  // whole.
  for (const char* key : {"\"MusicVolume\"", "\"Language\"", "\"FrameCap\"", "\"UiScale\""})
    EXPECT_TRUE(Logged(key)) << key;
  EXPECT_FALSE(Logged("\"EffectsVolume\""));
}

// A float setting written as a whole number (by hand, or by a tool that
// drops ".0") is the same setting, not a value of another kind.
TEST_F(UiScene, WholeNumbersAreTakenForFloatSettings) {
  eng::PlayerPrefs::ResetForTests();
  std::ofstream(eng::PlayerPrefs::FilePath()) << R"({"MasterVolume": 0, "MusicVolume": 1, "UiScale": 1})";
  eng::PlayerPrefs::ResetForTests();
  eng::Log::Clear();
  Settings s = Settings::Load();
  EXPECT_FLOAT_EQ(s.masterVolume, 0.0f);
  EXPECT_FLOAT_EQ(s.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(s.uiScale, 1.0f);
  EXPECT_FALSE(Logged("not a valid value"));
}

TEST_F(UiScene, QuitClosesTheGameFromTheHubAndLeavesALevelForIt) {
  menu->hubScene = "Elsewhere";  // as in a level: Quit goes back to the hub
  menu->Open();
  world.Step();
  Click("Canvas/PauseMenu/Panel/Quit");
  EXPECT_FALSE(menu->opened());
  EXPECT_FALSE(eng::DisplaySettings::Main().quitRequested);
  EXPECT_EQ(world.sceneName(), "Game") << "an unknown hub keeps the scene";
  menu->hubScene = "Game";  // in the hub itself Quit closes the game
  menu->Open();
  world.Step();
  Click("Canvas/PauseMenu/Panel/Quit");
  EXPECT_TRUE(eng::DisplaySettings::Main().quitRequested);

  // Where nothing can be quit to (a page), the hub offers no Quit; a level still leads back.
  eng::DisplaySettings::Main().canQuit = false;
  menu->Open();
  world.Step();
  EXPECT_FALSE(world.FindByPath("Canvas/PauseMenu/Panel/Quit")->activeSelf());
  menu->hubScene = "Elsewhere";
  menu->Open();
  world.Step();
  EXPECT_TRUE(world.FindByPath("Canvas/PauseMenu/Panel/Quit")->activeSelf());
}

// The headless runner's scripts reach every control: keys and clicks by path.
TEST_F(UiScene, AnInputScriptDrivesTheMenuAndTheClock) {
  eng::InputScript script;
  std::string error;
  std::string path = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/ui/scripts/pause_menu.json";
  ASSERT_TRUE(eng::InputScript::Load(path, script, error)) << error;
  eng::ScriptPlayer player(std::move(script));
  std::vector<std::string> claimsSeen;
  // Forty frames of 0.02 s cover 0.8 s of script time. The owners are sampled at frame 12, 0.24 s
  // in, when the script has both the player's pause and the menu open; by the end both are
  // released.
  for (int f = 0; f < 40; ++f) {
    player.Feed(world, f, f * 0.02);
    world.Frame(0.02f);
    if (f == 12) claimsSeen = world.timeClaims().Owners();
  }
  EXPECT_TRUE(player.Finished());
  // Owners are listed in the order they claimed the clock: the player paused first, then opened
  // the menu.
  EXPECT_EQ(claimsSeen, (std::vector<std::string>{"player", "menu"}));
  EXPECT_EQ(eng::PlayerPrefs::GetString(Settings::kLanguage), "English");
  EXPECT_NEAR(eng::PlayerPrefs::GetFloat(Settings::kEffectsVolume), 0.9f, 1e-4f);
  EXPECT_FALSE(world.timeClaims().paused()) << "the script resumed both";
  EXPECT_EQ(Spawned(), 0u) << "the crate it spawned was undone";
}

}  // namespace
}  // namespace game::testing
