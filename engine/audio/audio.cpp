/*
 * Holds the game's side of sound and hands the mixer a list of voices each frame. Clips come from
 * a shared, locked map that is filled on first request or by Register. Calls on a source only
 * change its state: play flags, clock, serial and one-shots. LateFrame then advances those clocks,
 * works out gain and pan from the listener and the shared AudioMixer settings, and submits the
 * voices to the Mixer.
 */
#include "engine/audio/audio.hpp"

#include <cmath>
#include <mutex>

#include "engine/audio/mixer.hpp"
#include "engine/audio/synth.hpp"

namespace eng {

namespace {
// A static inside a function is built on first use, so clips can be registered even while other
// statics are still being set up.
std::mutex& ClipMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<AudioClip>>& Clips() {
  static std::map<std::string, std::shared_ptr<AudioClip>> c;
  return c;
}
uint64_t NextVoiceId() {
  static uint64_t next = 0;
  // Ids begin at 1, which leaves 0 to mean "none yet" in Play. Sources and one-shots draw from the
  // same counter, so their ids never coincide.
  return ++next;
}
}  // namespace

// Clips ------------------------------------------------------------------

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& name) {
  {
    std::lock_guard lock(ClipMutex());
    if (auto it = Clips().find(name); it != Clips().end()) return it->second;
  }
  // Made outside the lock, so a slow clip does not hold up other lookups. An unknown name returns
  // null and is not stored.
  auto clip = synth::Make(name);
  if (!clip) return nullptr;
  std::lock_guard lock(ClipMutex());
  auto& slot = Clips()[name];
  // Another thread may have stored the same name meanwhile; the first clip wins and both callers
  // share it.
  if (!slot) slot = clip;
  return slot;
}

// Only stores the recipe; the samples are made when Prepare first runs.
void AudioClip::MakeOnDemand(size_t sampleCount, std::function<std::vector<float>()> make) {
  lazy_ = std::make_shared<OnDemand>();
  lazy_->count = sampleCount;
  lazy_->make = std::move(make);
}

void AudioClip::Prepare() {
  if (Ready()) return;
  OnDemand* d = lazy_.get();
  // However many callers arrive, one job is started. It holds bare pointers to the clip and its
  // OnDemand, so both must outlive it.
  std::call_once(d->started, [this, d] {
    auto make = [this, d] {
      std::vector<float> s = d->make();
      // Holds the clip to its promised length: 900 samples for a count of 1000 gain 100 zeros, and
      // 1100 lose the last 100.
      s.resize(d->count);
      samples = std::move(s);
      // Must come last: the release order lets a thread that reads the flag with acquire see the
      // finished samples too.
      d->ready.store(true, std::memory_order_release);
    };
#ifdef RAGBOX_NO_THREADS
    make();  // a build without threads (the browser's) makes the clip at once
#else
    // The future is kept because dropping one from std::async waits for the job, which would make
    // Prepare block.
    d->job = std::async(std::launch::async, make);
#endif
  });
}

void AudioClip::Wait() {
  Prepare();
  // With no job, as in a build without threads, there is nothing to wait for once Prepare returns.
  if (lazy_ && lazy_->job.valid()) lazy_->job.wait();
}

void AudioClip::Register(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  std::lock_guard lock(ClipMutex());
  // Replaces a clip of the same name, whereas Find keeps the first; holders of the old pointer
  // keep the old clip.
  Clips()[clip->name] = std::move(clip);
}

std::vector<std::string> AudioClip::BuiltInNames() { return synth::Names(); }

// Sources ----------------------------------------------------------------

void AudioSource::Describe(TypeInfo& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("mute", &AudioSource::mute);
  t.field("spatialBlend", &AudioSource::spatialBlend);
  t.field("minDistance", &AudioSource::minDistance);
  t.field("maxDistance", &AudioSource::maxDistance);
  t.field("rolloffMode", &AudioSource::rolloffMode);
  t.field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
  t.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  t.method("Play", &AudioSource::Play);
  t.method("Stop", &AudioSource::Stop);
  t.method("Pause", &AudioSource::Pause);
  t.method("UnPause", &AudioSource::UnPause);
}

void AudioSource::Awake() {
  AudioSystem::Ensure(world());
  voiceId_ = NextVoiceId();
  awoken_ = true;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  playing_ = false;
  paused_ = false;
  // Disabling also ends one-shots, which Stop leaves running.
  shots_.clear();
}

void AudioSource::Play() {
  if (!voiceId_) voiceId_ = NextVoiceId();
  playing_ = clip != nullptr;
  paused_ = false;
  fresh_ = true;
  time_ = 0;
  // A replay keeps the voice id, so the changed serial is what tells it from the play before.
  ++playSerial_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!c) return;
  // Each shot has its own id, so a clip can overlap itself.
  shots_.push_back({std::move(c), volumeScale, 0, NextVoiceId()});
}

void AudioSource::SetTime(float t) {
  time_ = clip ? mathf::Clamp(t, 0, clip->length()) : 0;
  ++playSerial_;
}

// The first two tests leave only distances strictly between the limits, so the divisions below
// cannot be by zero. With limits 1 and 11, distance 6 gives 0.5 on the linear curve and 1/6 * 0.5,
// about 0.083, on the logarithmic one.
float AudioSource::DistanceGain(float d) const {
  if (d <= minDistance) return 1;
  if (d >= maxDistance) return 0;
  if (rolloffMode == AudioRolloffMode::Logarithmic) return minDistance / d * (1 - (d - minDistance) / (maxDistance - minDistance));
  return 1 - (d - minDistance) / (maxDistance - minDistance);
}

void AudioSource::Advance(float dt) {
  // A negative pitch counts as zero: the clock stands still rather than running back.
  float rate = std::max(0.0f, pitch);
  // A sound started this frame begins at its first sample.
  if (fresh_) fresh_ = false;
  else if (playing_ && !paused_ && clip) {
    time_ += dt * rate;
    float len = clip->length();
    if (time_ >= len) {
      // Keeps the overshoot, so a 2 s loop at 2.3 s goes on from 0.3 s. An empty clip stops
      // instead, as fmod by zero has no result.
      if (loop && len > 0) time_ = std::fmod(time_, len);
      else { playing_ = false; time_ = 0; }
    }
  }
  // Pausing a source holds its one-shots as well.
  if (!paused_) {
    for (auto& s : shots_) {
      if (s.fresh) s.fresh = false;
      else s.time += dt * rate;
    }
    std::erase_if(shots_, [](const Shot& s) { return s.time >= s.clip->length(); });
  }
}

// Listener and mixer settings ----------------------------------------------

float AudioListener::volume() { return AudioMixer::Main().masterVolume; }
void AudioListener::SetVolume(float v) { AudioMixer::Main().masterVolume = mathf::Clamp01(v); }
bool AudioListener::pause() { return AudioMixer::Main().paused; }
void AudioListener::SetPause(bool p) { AudioMixer::Main().paused = p; }

AudioMixer& AudioMixer::Main() {
  static AudioMixer m;
  return m;
}

float AudioMixer::GroupVolume(const std::string& group) const {
  auto it = groups_.find(group);
  return it == groups_.end() ? 1.0f : it->second;
}

void AudioMixer::SetGroupVolume(const std::string& group, float v) { groups_[group] = mathf::Clamp01(v); }

namespace {
// -20 dB gives 0.1; -80 dB and below is full silence.
float FromDecibels(float db) { return db <= -80 ? 0.0f : std::pow(10.0f, db / 20.0f); }
// The floor keeps zero away from the logarithm; 0.0001 is itself -80 dB.
float ToDecibels(float v) { return v <= 0.0001f ? -80.0f : 20.0f * std::log10(v); }
bool GroupOfParam(const std::string& p, std::string& group) {
  const std::string suffix = "Volume";
  // "MusicVolume" yields the group "Music". A bare "Volume" is refused, since no group name would
  // be left.
  if (p.size() <= suffix.size() || p.compare(p.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  group = p.substr(0, p.size() - suffix.size());
  return true;
}
}  // namespace

bool AudioMixer::SetFloat(const std::string& param, float db) {
  std::string g;
  if (!GroupOfParam(param, g)) return false;
  // Values above 0 dB are clamped to full volume, so setting 6 dB reads back as 0.
  if (g == "Master") masterVolume = mathf::Clamp01(FromDecibels(db));
  else SetGroupVolume(g, FromDecibels(db));
  return true;
}

bool AudioMixer::GetFloat(const std::string& param, float& db) const {
  std::string g;
  if (!GroupOfParam(param, g)) return false;
  db = ToDecibels(g == "Master" ? masterVolume : GroupVolume(g));
  return true;
}

void AudioMixer::Reset() {
  masterVolume = 1;
  userVolume = 1;
  paused = false;
  groups_.clear();
}

// The system -------------------------------------------------------------

AudioSystem::AudioSystem() : mixer_(std::make_unique<Mixer>()) {}
// Defined here, where Mixer is a complete type, as destroying the unique_ptr requires.
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Ensure(World& w) {
  if (auto* s = w.GetSystem<AudioSystem>()) return *s;
  return *w.EmplaceSystem<AudioSystem>();
}

void AudioSystem::LateFrame(World& w) {
  auto& settings = AudioMixer::Main();
  // Unscaled time, so slow motion does not slow the sound clocks.
  float dt = w.time.unscaledDeltaTime;
  // From the registry, not a scan of the scene: a scene without a listener
  // (the sandbox) would otherwise walk every object every frame to learn it.
  AudioListener* listener = w.FirstEnabled<AudioListener>();
  Vec2 ear = listener ? listener->transform().position().xy() : Vec2{};

  std::vector<VoiceDesc> voices;
  for (auto* src : w.FindEnabled<AudioSource>()) {
    if (!src->enabled()) continue;
    bool held = settings.paused && !src->ignoreListenerPause;
    // Runs before the times are read below, so the voices carry this frame's position.
    if (!held) src->Advance(dt);

    float gain = src->mute ? 0.0f : src->volume * settings.GroupVolume(src->outputAudioMixerGroup);
    float pan = 0;
    float blend = mathf::Clamp01(src->spatialBlend);
    // Without a listener the blend has no effect: the sound plays centred at its own gain.
    if (listener && blend > 0) {
      Vec2 at = src->transform().position().xy();
      float att = src->DistanceGain(Vec2::Distance(at, ear));
      // Mixes flat and distance-based gain: blend 0.5 with attenuation 0.2 gives 0.5 + 0.1 = 0.6.
      gain *= 1 - blend + blend * att;
      float half = std::max(1.0f, src->maxDistance * 0.5f);
      // Fully spatial, 5 units to the right with maxDistance 20: 5 / 10 * 0.8 = 0.4, so left drops
      // to 0.6 and right stays at 1. The 0.8 leaves the far ear at least a fifth.
      pan = mathf::Clamp((at.x - ear.x) / half, -1, 1) * blend * 0.8f;
    }
    float left = gain * std::min(1.0f, 1 - pan), right = gain * std::min(1.0f, 1 + pan);

    if (src->isPlaying()) {
      VoiceDesc v;
      v.id = src->voiceId();
      v.playSerial = src->playSerial();
      v.clip = src->clip;
      v.startTime = src->time();
      v.gainLeft = left;
      v.gainRight = right;
      v.pitch = std::max(0.0f, src->pitch);
      v.loop = src->loop;
      v.paused = held;
      voices.push_back(std::move(v));
    }
    // Outside the isPlaying test, so one-shots sound even when the main clip is stopped.
    for (auto& s : src->oneShots()) {
      VoiceDesc v;
      v.id = s.id;
      // A shot is never restarted, so its serial can stay constant.
      v.playSerial = 1;
      v.clip = s.clip;
      v.startTime = s.time;
      v.gainLeft = left * s.volume;
      v.gainRight = right * s.volume;
      v.pitch = std::max(0.0f, src->pitch);
      v.paused = held;
      voices.push_back(std::move(v));
    }
  }
  mixer_->master = settings.masterVolume * settings.userVolume;
  mixer_->Submit(voices);
}

RB_TYPE(AudioSource)
RB_TYPE(AudioListener)

}  // namespace eng
