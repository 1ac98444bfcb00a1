#pragma once
// The player's settings, kept in the preferences (prefs.json) under these keys:
//
//   "MasterVolume", "MusicVolume", "EffectsVolume"  float 0..1, default 1
//   "Language"    string "System", "English" or "Russian", default "System"
//   "Fullscreen"  int 0/1, default 0
//   "UiScale"     float, one of 0.75, 1, 1.25, 1.5; default 1 (the canvas scaler's factor)
//   "BloodOn"     int 0/1, default 1: blood effects (sprays, decals, stains)
//                 read it and stay off when it is 0
//   "ShowFps"     int 0/1, default 0
//   "FrameCap"    int, one of 30, 60, 120, 144, 0 (no cap); default 60
//
// Each value is read on its own: a missing one takes its default, and one
// of the wrong kind or out of range takes its default with a warning naming
// the key, so one bad value never costs the others.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game {

enum class LanguageChoice { System, English, Russian };

struct Settings {
  float masterVolume = 1;
  float musicVolume = 1;
  float effectsVolume = 1;
  LanguageChoice language = LanguageChoice::System;
  bool fullscreen = false;
  float uiScale = 1;
  bool bloodOn = true;
  bool showFps = false;
  int frameCap = 60;

  static constexpr const char* kMasterVolume = "MasterVolume";
  static constexpr const char* kMusicVolume = "MusicVolume";
  static constexpr const char* kEffectsVolume = "EffectsVolume";
  static constexpr const char* kLanguage = "Language";
  static constexpr const char* kFullscreen = "Fullscreen";
  static constexpr const char* kUiScale = "UiScale";
  static constexpr const char* kBloodOn = "BloodOn";
  static constexpr const char* kShowFps = "ShowFps";
  static constexpr const char* kFrameCap = "FrameCap";

  static const std::vector<float>& UiScales();
  static const std::vector<int>& FrameCaps();
  static const char* LanguageName(LanguageChoice l);  // "System", "English", "Russian"

  // From the preferences, each value checked on its own.
  static Settings Load();
  // Into the preferences (in memory; PlayerPrefs::Save writes the file).
  void Store() const;
  // Stored and written to disk at once.
  void Save() const;
  // To the mixer, the interface language, the window and every canvas of the world.
  void Apply(eng::World& world) const;

  // Whether blood is shown; what blood effects ask before they spray.
  static bool BloodOn();
};

// The interface text in the language in force: Russian when the player chose
// it, or chose the system's and the system speaks Russian.
bool InterfaceIsRussian();
const char* Tr(const char* english, const char* russian);

}  // namespace game
