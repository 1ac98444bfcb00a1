#pragma once
// Sound: clips, sources, the listener and the mixer settings.
//
// Sources keep their own play position, advanced by the AudioSystem with the
// unscaled frame time (sound goes on while the game is paused with timeScale 0),
// so the game's view of what is playing never depends on a sound device.
// The device (platform/sdl) pulls samples from the system's Mixer.
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

class Mixer;

struct AudioClip {
  std::string name;
  std::vector<float> samples;  // mono; for a clip made on demand, empty until Ready()
  int frequency = 44100;       // samples per second

  int samplesCount() const { return static_cast<int>(lazy_ && !Ready() ? lazy_->count : samples.size()); }
  float length() const { return frequency > 0 ? static_cast<float>(samplesCount()) / frequency : 0; }

  // Long clips (the music) are synthesised on demand: their length is known
  // at once, their samples are made on a worker thread when a sound device
  // first asks for them (Prepare), so a start-up or a run without sound never
  // waits for them. Other clips are ready from the start.
  void MakeOnDemand(size_t sampleCount, std::function<std::vector<float>()> make);
  bool Ready() const { return !lazy_ || lazy_->ready.load(std::memory_order_acquire); }
  void Prepare();
  // Prepare, then wait until the samples are there.
  void Wait();

  // The game's sounds are synthesised by our own code on first use: effects
  // "hit", "squish", "explosion", "gunshot", "laser", "saw", "click", "coin",
  // "whoosh", "punch", "pop", "beep", "zap", "splash", "metal", "win", "lose",
  // "inject", "sling", "engine", "cannon"
  // and looping music "music0" .. "music5". Clips added with Register are
  // found too. Unknown names give null.
  static std::shared_ptr<AudioClip> Find(const std::string& name);
  static void Register(std::shared_ptr<AudioClip> clip);
  static std::vector<std::string> BuiltInNames();
  static const char* AssetKind() { return "audio clip"; }

 private:
  struct OnDemand {
    size_t count = 0;
    std::function<std::vector<float>()> make;
    std::once_flag started;
    std::atomic<bool> ready{false};
    std::future<void> job;
  };
  std::shared_ptr<OnDemand> lazy_;  // after `samples`: destroyed first, waiting for its job
};

enum class AudioRolloffMode { Linear, Logarithmic };

class AudioSource : public Behaviour {
  RB_COMPONENT(AudioSource, Behaviour)
 public:
  static void Describe(TypeInfo& t);

  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0;    // 0 flat, 1 positional
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Linear;
  std::string outputAudioMixerGroup;  // "Music", "Effects" or empty (master only)
  bool ignoreListenerPause = false;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays the clip once beside whatever this source plays (the shot does not loop or stop the source).
  void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  void SetTime(float t);

  // The gain of a positional source heard at `distance` (linear roll-off between min and max distance).
  float DistanceGain(float distance) const;

  // Advances the play position by dt real seconds (the AudioSystem calls this).
  void Advance(float dt);
  uint64_t voiceId() const { return voiceId_; }

  struct Shot {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float time = 0;
    uint64_t id = 0;
    bool fresh = true;
  };
  const std::vector<Shot>& oneShots() const { return shots_; }
  uint64_t playSerial() const { return playSerial_; }  // bumped on every Play, so the mixer restarts

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  bool awoken_ = false;
  bool fresh_ = false;
  float time_ = 0;
  uint64_t voiceId_ = 0;
  uint64_t playSerial_ = 0;
  std::vector<Shot> shots_;
};

// Where positional sound is heard from. Volume and pause are class-wide, as the game expects.
class AudioListener : public Behaviour {
  RB_COMPONENT(AudioListener, Behaviour)
 public:
  static void Describe(TypeInfo& t) {}
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool p);
};

// Master and group volumes (linear 0..1), shared by every source.
class AudioMixer {
 public:
  static AudioMixer& Main();
  float masterVolume = 1;
  // The player's own master volume setting, heard times masterVolume (which
  // focus changes and silencing set).
  float userVolume = 1;
  bool paused = false;
  float GroupVolume(const std::string& group) const;
  void SetGroupVolume(const std::string& group, float v);
  // Unity-style exposed parameters: "MasterVolume", "MusicVolume", "EffectsVolume" in decibels (-80 is silent).
  bool SetFloat(const std::string& param, float decibels);
  bool GetFloat(const std::string& param, float& decibels) const;
  void Reset();  // back to full volume, unpaused (tests)

 private:
  std::map<std::string, float> groups_;
};

// Advances sources and hands the mixer what to play. Added to the world by the first source.
class AudioSystem : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;
  void LateFrame(World& w) override;
  void OnSceneUnloaded(World& w) override {}
  Mixer& mixer() { return *mixer_; }
  static AudioSystem& Ensure(World& w);

 private:
  std::unique_ptr<Mixer> mixer_;
};

template <>
struct EnumNames<AudioRolloffMode> {
  static const std::vector<std::pair<const char*, AudioRolloffMode>>& Table() {
    static const std::vector<std::pair<const char*, AudioRolloffMode>> t{{"Linear", AudioRolloffMode::Linear},
                                                                          {"Logarithmic", AudioRolloffMode::Logarithmic}};
    return t;
  }
};

}  // namespace eng
