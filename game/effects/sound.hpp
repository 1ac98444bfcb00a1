#pragma once
// Music and one-shot sound effects.
//
// A SoundObject is a small data asset: clip variants, volume, pitch range,
// spatial blend and output group. CreateSound plays one as a scene object of
// its own that outlives scene loads until its clip has ended; a game-wide
// gate lets at most one effect start per 100 ms of real time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace game {

struct SoundObject {
  std::string name;
  std::vector<std::shared_ptr<eng::AudioClip>> sounds;
  float volume = 1;
  float minPitch = 1;
  float maxPitch = 1;
  float is3d = 0;
  std::string mixer;  // output group: "Effects", "Music" or empty

  static void Describe(eng::TypeInfo& t);
  static const char* AssetKind() { return "sound object"; }
  // Registered assets first, then content/sound_objects/<name>.json; a bare
  // clip name ("hit") gives a plain one-clip asset. Null when none fits.
  static std::shared_ptr<SoundObject> Find(const std::string& name);
  static void Register(std::shared_ptr<SoundObject> asset);
  // Forgets registered and cached assets (tests).
  static void ClearCache();
  // Reads an asset from its JSON text; errors name `file` and the field.
  static std::shared_ptr<SoundObject> FromJson(const std::string& name, const eng::Json& j, const std::string& file,
                                               std::string* error = nullptr);
};

class CreateSound : public eng::Behaviour {
  RB_COMPONENT(CreateSound, eng::Behaviour)
 public:
  static constexpr float DISTANCE = 50;
  static constexpr double kGateSeconds = 0.1;

  std::shared_ptr<SoundObject> sound;
  float delay = 0;
  float coolDown = 0;
  float _coolDown = 0;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  // Plays once unless the game-wide gate or this component's cool-down refuses.
  void Create();
  // The same at `volume` for this play only; the shared sound asset keeps its own.
  void CreateAtVolume(float volume);

  // The game-wide gate: open unless an effect started less than 100 ms ago (real time).
  static bool CanPlay();
  // Opens the gate (test fixtures).
  static void ResetGate();
  // The object made by the last effect that played (tests, the dump).
  eng::Ref<eng::Object> lastSoundObject;

 private:
  void Play(std::optional<float> volume = std::nullopt);
  eng::Routine PlayLater(float seconds, std::optional<float> volume);
};

class MusicManager : public eng::Behaviour {
  RB_COMPONENT(MusicManager, eng::Behaviour)
 public:
  std::vector<std::shared_ptr<eng::AudioClip>> musicTracks;
  std::string mixerGroup = "Music";
  eng::Ref<eng::AudioSource> audioSource;
  int currentTrackIndex = 0;
  float fadeDuration = 0.5f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // Restarts track i from its beginning with a fade-in; an index outside musicTracks is ignored.
  void PlayMusicTrack(int trackIndex);

 private:
  eng::AudioSource* Source();
  eng::Routine FadeIn();
};

// A per-object "may a sound play yet" flag that re-arms after soundCooldown seconds.
class SoundCooldown : public eng::Behaviour {
  RB_COMPONENT(SoundCooldown, eng::Behaviour)
 public:
  float soundCooldown = 2;
  float nextSoundTime = 0;
  bool canPlaySound = true;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  void StartSoundCooldown();
};

// Mutes all audio while the application is in the background.
class FocusSoundController : public eng::Behaviour {
  RB_COMPONENT(FocusSoundController, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void Silence(bool silence);
};

}  // namespace game
