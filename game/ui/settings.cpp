/*
 * Carries the player's settings between the stored preferences, a plain Settings value and the
 * running engine. Load starts from the struct's defaults and replaces a field only when its stored
 * value passes a check. Store copies the fields back into PlayerPrefs, and Save also writes them
 * to disk. None of these touches the engine: a changed volume, language or display option takes
 * hold when Apply runs. BloodOn reads the preferences directly, so it follows Store without an
 * Apply.
 */
#include "game/ui/settings.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "engine/services/display.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

using eng::PlayerPrefs;

const std::vector<float>& Settings::UiScales() {
  static const std::vector<float> v{0.75f, 1.0f, 1.25f, 1.5f};
  return v;
}

const std::vector<int>& Settings::FrameCaps() {
  // Load uses INT_MIN to mark a stored value of the wrong kind, so that number must stay out of
  // this list.
  static const std::vector<int> v{30, 60, 120, 144, 0};
  return v;
}

const char* Settings::LanguageName(LanguageChoice l) {
  switch (l) {
    case LanguageChoice::English: return "English";
    case LanguageChoice::Russian: return "Russian";
    // Store writes these words and Load compares against the same ones, so a spelling changed here
    // must change there too.
    default: return "System";
  }
}

namespace {

template <class T>
std::string Str(T v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

void Rejected(const char* key, const std::string& stored, const std::string& fallback) {
  eng::Log::Warning(std::string("settings: \"") + key + "\" = " + stored + " is not a valid value; using " + fallback);
}

// A float setting as a number, written 0.5 or, by hand, 0 or 1: a whole
// number in prefs.json is stored as an int, and is the same setting. NaN when
// it is no number at all.
float ReadNumber(const char* key) {
  // NaN and INT_MIN are fallbacks outside every valid range, so getting one back means the key
  // holds no value of that kind. A stored whole 1 fails the float read and comes back from the
  // second as 1.0.
  float v = PlayerPrefs::GetFloat(key, NAN);
  if (!std::isnan(v)) return v;
  int i = PlayerPrefs::GetInt(key, INT_MIN);
  return i == INT_MIN ? NAN : static_cast<float>(i);
}

float ReadVolume(const char* key, float def) {
  if (!PlayerPrefs::HasKey(key)) return def;
  float v = ReadNumber(key);
  if (std::isnan(v)) {
    Rejected(key, "a value of another kind", Str(def));
    return def;
  }
  // Out of range means the default, not the nearest bound: with a default of 1, a stored -0.2
  // gives 1, not 0.
  if (!(v >= 0 && v <= 1)) {
    Rejected(key, Str(v), Str(def));
    return def;
  }
  return v;
}

bool ReadFlag(const char* key, bool def) {
  if (!PlayerPrefs::HasKey(key)) return def;
  // Only 0 and 1 pass; a stored 2 is reported and replaced by the default instead of counting as
  // true.
  int v = PlayerPrefs::GetInt(key, INT_MIN);
  if (v != 0 && v != 1) {
    Rejected(key, v == INT_MIN ? "a value of another kind" : Str(v), def ? "1" : "0");
    return def;
  }
  return v == 1;
}

}  // namespace

Settings Settings::Load() {
  Settings s;
  s.masterVolume = ReadVolume(kMasterVolume, s.masterVolume);
  s.musicVolume = ReadVolume(kMusicVolume, s.musicVolume);
  s.effectsVolume = ReadVolume(kEffectsVolume, s.effectsVolume);
  if (PlayerPrefs::HasKey(kLanguage)) {
    // The control character stands for "not a string", which keeps that case apart from a stored
    // but unknown word in the warning below.
    std::string l = PlayerPrefs::GetString(kLanguage, "\x01");
    if (l == "System") s.language = LanguageChoice::System;
    else if (l == "English") s.language = LanguageChoice::English;
    else if (l == "Russian") s.language = LanguageChoice::Russian;
    else Rejected(kLanguage, l == "\x01" ? "a value of another kind" : "\"" + l + "\"", "\"System\"");
  }
  s.fullscreen = ReadFlag(kFullscreen, s.fullscreen);
  if (PlayerPrefs::HasKey(kUiScale)) {
    float v = ReadNumber(kUiScale);
    auto& all = UiScales();
    // The tolerance lets a hand-written 1.2504 match 1.25, and the list's exact number is what is
    // kept. NaN compares false with every entry and so ends in the warning.
    auto it = std::find_if(all.begin(), all.end(), [v](float x) { return std::fabs(x - v) < 1e-3f; });
    if (it != all.end()) s.uiScale = *it;
    else Rejected(kUiScale, std::isnan(v) ? "a value of another kind" : Str(v), Str(s.uiScale));
  }
  s.bloodOn = ReadFlag(kBloodOn, s.bloodOn);
  s.showFps = ReadFlag(kShowFps, s.showFps);
  if (PlayerPrefs::HasKey(kFrameCap)) {
    int v = PlayerPrefs::GetInt(kFrameCap, INT_MIN);
    auto& all = FrameCaps();
    if (std::find(all.begin(), all.end(), v) != all.end()) s.frameCap = v;
    else Rejected(kFrameCap, v == INT_MIN ? "a value of another kind" : Str(v), Str(s.frameCap));
  }
  return s;
}

void Settings::Save() const {
  Store();
  PlayerPrefs::Save();
}

void Settings::Store() const {
  PlayerPrefs::SetFloat(kMasterVolume, masterVolume);
  PlayerPrefs::SetFloat(kMusicVolume, musicVolume);
  PlayerPrefs::SetFloat(kEffectsVolume, effectsVolume);
  PlayerPrefs::SetString(kLanguage, LanguageName(language));
  PlayerPrefs::SetInt(kFullscreen, fullscreen ? 1 : 0);
  PlayerPrefs::SetFloat(kUiScale, uiScale);
  PlayerPrefs::SetInt(kBloodOn, bloodOn ? 1 : 0);
  PlayerPrefs::SetInt(kShowFps, showFps ? 1 : 0);
  PlayerPrefs::SetInt(kFrameCap, frameCap);
}

void Settings::Apply(eng::World& world) const {
  auto& mixer = eng::AudioMixer::Main();
  mixer.userVolume = masterVolume;
  mixer.SetGroupVolume("Music", musicVolume);
  mixer.SetGroupVolume("Effects", effectsVolume);
  // The player's choice stands in for the system's language; "System" gives
  // back only an override this code made, never one the runner or a test set.
  static bool overriding = false;
  // The flag is static because the override outlives any one Settings value: a later Apply from
  // another instance must still know there is something to give back.
  if (language != LanguageChoice::System) {
    eng::Device::SetSystemLanguage(language == LanguageChoice::Russian ? eng::SystemLanguage::Russian
                                                                       : eng::SystemLanguage::English);
    overriding = true;
  } else if (overriding) {
    eng::Device::SetSystemLanguage(std::nullopt);
    overriding = false;
  }
  auto& display = eng::DisplaySettings::Main();
  // A fullscreen choice from the command line wins over the stored one.
  if (!display.fullscreenFromCommandLine) display.fullscreen = fullscreen;
  display.showFps = showFps;
  display.frameCap = frameCap;
  // Reaches only the scalers present at the time of the call; those in other scale modes keep
  // their own factor.
  for (eng::CanvasScaler* scaler : world.FindAll<eng::CanvasScaler>(true))
    if (scaler->uiScaleMode == eng::ScaleMode::ScaleWithScreenSize) scaler->scaleFactor = uiScale;
}

// Any nonzero number counts as on, which agrees with Load: it rejects a 2 and falls back to on.
bool Settings::BloodOn() { return PlayerPrefs::GetInt(kBloodOn, 1) != 0; }

// Asks the device, not the preferences, so a newly chosen language shows here only after Apply.
bool InterfaceIsRussian() { return eng::Device::systemLanguage() == eng::SystemLanguage::Russian; }

// The choice is made at each call; text already placed on screen stays as it was until its owner
// asks again.
const char* Tr(const char* english, const char* russian) { return InterfaceIsRussian() ? russian : english; }

}  // namespace game
