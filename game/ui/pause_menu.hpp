#pragma once
// The pause menu (Esc or the menu button): resume, settings, saves, record, quit; the
// settings screen; and the row of time and undo buttons beside the item bar.
// The menu builds its interface under the canvas when it wakes, so every
// button has a fixed path the input scripts can click:
//
//   Canvas/Hud/Pause, Canvas/Hud/Rate, Canvas/Hud/Step, Canvas/Hud/Undo,
//   Canvas/Hud/Redo, Canvas/Hud/Menu
//   Canvas/PauseMenu/Panel/Resume, .../Settings, .../Saves, .../Record, .../Quit
//   Canvas/SettingsMenu/Panel/<Row>/Minus|Plus (MasterVolume, MusicVolume,
//   EffectsVolume) and Canvas/SettingsMenu/Panel/<Row>/Value (Language,
//   Fullscreen, UiScale, BloodOn, ShowFps, FrameCap), .../Back
//   Canvas/PauseMenu/Panel/Saves opens Canvas/SavesMenu/Panel/Save, .../Back,
//   .../Prev, .../Next and one row per save on the page, .../Row<i>/Load and
//   .../Row<i>/Delete (pause_menu_saves.cpp)
//
// While the menu or the settings are open each holds its own pause.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/settings.hpp"

namespace game {

// On a canvas too narrow for the menu's 800-wide panels (their rows then go
// in two lines), the element takes this place instead.
void WhenNarrow(eng::Object* o, eng::Vec2 at, eng::Vec2 size);

class TimeControls;
class UndoHistory;

class PauseMenu : public eng::Behaviour {
  RB_COMPONENT(PauseMenu, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> canvas;  // where the menu is built; the first canvas when empty
  bool buildHud = true;             // the time and undo buttons
  // Where "Quit" goes from a scene other than this one; from this scene it closes the game.
  std::string hubScene = "Game";
  // Raised each time the menu opens (the daily rewards look in then).
  eng::VoidEvent OnOpened;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Update() override;

  void Open();
  void Close();
  bool opened() const;
  void OpenSettings();
  void CloseSettings();
  void Quit();
  // The saves screen: save the sandbox under a new name, load or delete a save.
  void OpenSaves();
  void CloseSaves();
  void SaveNew();
  // Starts or stops recording the session (the window's front end does it between frames).
  void ToggleRecording();

  const Settings& settings() const { return settings_; }
  // Changes one setting, applies it and stores it.
  void Change(const std::function<void(Settings&)>& edit);

 private:
  struct Label {
    eng::Ref<eng::Text> text;
    const char* english;
    const char* russian;
  };
  // A screen: a dim layer over everything, holding its own pause while open,
  // and a titled panel in its middle.
  // A full screen with its panel; `narrowSize` (when given) is the panel's
  // size on a narrow canvas, where its rows go in two lines.
  eng::Object* Panel(eng::Transform* parent, const std::string& name, eng::Vec2 size, const char* titleEn,
                     const char* titleRu, eng::Vec2 narrowSize = {});
  // Shows a screen's panel from its top (a panel taller than the screen scrolls).
  void ScrollToTop(eng::Object* screen);
  eng::Object* MakeButton(eng::Transform* parent, const std::string& name, eng::Vec2 at, eng::Vec2 size,
                          std::function<void()> onClick, eng::Color color);
  eng::Text* MakeText(eng::Transform* parent, const std::string& name, eng::Vec2 at, eng::Vec2 size, int fontSize,
                      eng::TextAnchor align);
  void Translate(eng::Text* t, const char* english, const char* russian);
  void BuildHud(eng::Transform* canvas);
  void BuildMenu(eng::Transform* canvas);
  void BuildSettings(eng::Transform* canvas);
  void VolumeRow(eng::Transform* panel, const char* key, float y, const char* en, const char* ru, float Settings::*field);
  void ChoiceRow(eng::Transform* panel, const char* key, float y, const char* en, const char* ru,
                 std::function<void(Settings&)> next);
  void RefreshTexts();
  void BuildSaves(eng::Transform* canvas);
  void RefreshSaves();

  Settings settings_;
  eng::Ref<eng::Object> menu_;
  eng::Ref<eng::Object> settingsMenu_;
  std::vector<Label> labels_;
  // Value texts of the settings rows, refreshed from settings_.
  std::vector<std::pair<eng::Ref<eng::Text>, std::function<std::string()>>> values_;
  std::vector<std::pair<eng::Ref<eng::Slider>, float Settings::*>> sliders_;
  bool wasFullscreen_ = false;

  struct SaveRow {
    eng::Ref<eng::Object> row;
    eng::Ref<eng::Image> background, thumbnail;
    eng::Ref<eng::Text> name, detail;
    eng::Ref<eng::Object> load, remove;
    std::string id;
  };
  eng::Ref<eng::Object> savesMenu_;
  eng::Ref<eng::Text> savesStatus_, savesPage_, savesEmpty_;
  std::vector<SaveRow> saveRows_;
  int savesPageIndex_ = 0;
  eng::Ref<eng::Object> quitButton_;
  int deleteArmed_ = -1;  // the row whose delete button asked to be tapped again
  double deleteArmedUntil_ = 0;  // unscaled time
  size_t recordLabel_ = SIZE_MAX;  // in labels_
  bool recordingShown_ = false;
};

}  // namespace game
