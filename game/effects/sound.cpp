/*
 * Plays sound effects and music, and controls when they may be heard. A named sound asset comes
 * from a cache, a JSON file or a bare clip; CreateSound picks one of its clips and plays it on a
 * separate object that removes itself. A gate shared by the whole game and a cool-down per
 * component are both asked before a play is accepted. Music runs through one audio source that
 * fades in on each track change, and the focus controller sets the listener volume over
 * everything.
 */
#include "game/effects/sound.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite.hpp"
#include "game/effects/timers.hpp"

namespace game {

// --- SoundObject -------------------------------------------------------------

void SoundObject::Describe(eng::TypeInfo& t) {
  t.field("sounds", &SoundObject::sounds);
  t.field("volume", &SoundObject::volume);
  t.field("minPitch", &SoundObject::minPitch);
  t.field("maxPitch", &SoundObject::maxPitch);
  t.field("is3d", &SoundObject::is3d);
  t.field("mixer", &SoundObject::mixer);
}

namespace {

// Built on first use, so it is ready even for a call made during static initialisation. Assets are
// shared pointers, so clearing the map leaves those still held by components alive.
std::map<std::string, std::shared_ptr<SoundObject>>& Assets() {
  static std::map<std::string, std::shared_ptr<SoundObject>> assets;
  return assets;
}

// An asset file has no scene objects to point at: only errors matter here.
class AssetLoadContext : public eng::LoadContext {
 public:
  explicit AssetLoadContext(std::string file) : file_(std::move(file)) {}
  // Collects errors instead of stopping at the first, so one load can report them all. The text
  // reads "file: path: what", or "file: what" when there is no path.
  void Error(const std::string& what) override {
    std::string where = PathString();
    errors.push_back(file_ + (where.empty() ? "" : ": " + where) + ": " + what);
  }
  void ResolveObject(const std::string&, std::function<void(eng::Object*)>) override {
    Error("an asset cannot refer to scene objects");
  }
  void ResolveComponent(const std::string&, const eng::TypeInfo&, std::function<void(eng::Component*)>) override {
    Error("an asset cannot refer to scene objects");
  }
  int LayerByName(const std::string& name) override { return eng::World::LayerByName(name); }
  std::vector<std::string> errors;

 private:
  std::string file_;
};

}  // namespace

// Any error rejects the whole asset: all are logged, but the caller's string gets just the first.
// Equal pitches are allowed and mean a fixed pitch.
std::shared_ptr<SoundObject> SoundObject::FromJson(const std::string& name, const eng::Json& j, const std::string& file,
                                                   std::string* error) {
  AssetLoadContext ctx(file);
  auto asset = std::make_shared<SoundObject>();
  asset->name = name;
  if (!j.is_object()) ctx.Error("expected an object");
  else eng::LoadFields(eng::RecordType<SoundObject>(), asset.get(), j, ctx);
  if (asset->minPitch > asset->maxPitch) ctx.Error("minPitch is above maxPitch");
  if (!ctx.errors.empty()) {
    if (error) *error = ctx.errors.front();
    for (auto& e : ctx.errors) eng::Log::Error(e);
    return nullptr;
  }
  return asset;
}

// A file that exists but can't be read or parsed gives null and doesn't fall back to a clip of the
// same name, so a broken file isn't masked.
std::shared_ptr<SoundObject> SoundObject::Find(const std::string& name) {
  auto& assets = Assets();
  if (auto it = assets.find(name); it != assets.end()) return it->second;

  std::shared_ptr<SoundObject> found;
  const std::string file = eng::ContentDir() + "/sound_objects/" + name + ".json";
  eng::Json j;
  std::string error;
  eng::ReadResult read = eng::ReadJsonFileBounded(file, j, error);
  if (read == eng::ReadResult::Failed) {
    eng::Log::Error(error);
  } else if (read == eng::ReadResult::Ok) {
    found = FromJson(name, j, file);
  } else if (auto clip = eng::AudioClip::Find(name)) {
    // The common case needs no file: one clip at full volume, flat.
    found = std::make_shared<SoundObject>();
    found->name = name;
    found->sounds.push_back(clip);
    found->mixer = "Effects";
  }
  // Failures aren't cached, so the next call for that name tries the file and the clip again.
  if (found) assets[name] = found;
  return found;
}

void SoundObject::Register(std::shared_ptr<SoundObject> asset) {
  // std::move is only a cast here; the pointer is emptied by the assignment, after its name has
  // been used as the key. An asset already under that name is replaced.
  if (asset) Assets()[asset->name] = std::move(asset);
}

void SoundObject::ClearCache() { Assets().clear(); }

// --- CreateSound ------------------------------------------------------------------

namespace {
// The gate is kept as the real time at which it opens again. A clock that
// went backwards means a new world (tests, a restarted runner): open.
struct SoundGate {
  // Real time starts at 0, so -1 means open.
  double opensAt = -1;
};
SoundGate& Gate() {
  static SoundGate g;
  return g;
}
}  // namespace

// After a sound at 5.0 the gate opens at 5.1: a call at 5.05 is refused and one at 5.1 passes. A
// reading below 5.0 can only come from a clock that restarted, so the gate is opened. The 1e-6
// absorbs rounding at both edges. With no world there is no clock to ask, and the answer is yes.
bool CreateSound::CanPlay() {
  auto* w = eng::World::CurrentOrNull();
  if (!w) return true;
  double now = w->time.realtimeSinceStartup;
  auto& g = Gate();
  if (now < g.opensAt - kGateSeconds - 1e-6) g.opensAt = -1;
  return now + 1e-6 >= g.opensAt;
}

void CreateSound::ResetGate() { Gate().opensAt = -1; }

void CreateSound::Describe(eng::TypeInfo& t) {
  t.field("sound", &CreateSound::sound);
  t.field("delay", &CreateSound::delay);
  t.field("coolDown", &CreateSound::coolDown);
  t.method("Create", &CreateSound::Create);
  t.method("CreateAtVolume", &CreateSound::CreateAtVolume);
}

// May run far below zero, which is harmless as only a value above zero refuses a play.
void CreateSound::Update() { _coolDown -= world().time.deltaTime; }

// The cool-down starts when the request is accepted, not when the sound is heard, so calls during
// a delay are refused if coolDown outlasts them. A delayed play doesn't ask the gate again when
// its wait is over.
void CreateSound::Create() {
  if (!CanPlay() || _coolDown > 0) return;
  _coolDown = coolDown;
  if (delay == 0) Play();
  else StartCoroutine(PlayLater(delay, std::nullopt));
}

void CreateSound::CreateAtVolume(float volume) {
  if (!CanPlay() || _coolDown > 0) return;
  _coolDown = coolDown;
  // A volume that is negative, infinite or not a number becomes silence; values above 1 pass
  // through unchanged.
  float v = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f;
  if (delay == 0) Play(v);
  else StartCoroutine(PlayLater(delay, v));
}

eng::Routine CreateSound::PlayLater(float seconds, std::optional<float> volume) {
  co_await eng::WaitSeconds{seconds};
  Play(volume);
}

void CreateSound::Play(std::optional<float> volume) {
  if (!sound || sound->sounds.empty()) return;
  auto& w = world();
  auto& clip = sound->sounds[static_cast<size_t>(w.random.Range(0, static_cast<int>(sound->sounds.size())))];
  if (!clip) return;

  // Closed only once a clip is certain, so an empty sound asset doesn't hold back other effects.
  Gate().opensAt = w.time.realtimeSinceStartup + kGateSeconds;

  eng::Object* o = w.CreateObject(clip->name);
  o->transform().SetPosition(transform().position());
  auto* src = o->AddComponent<eng::AudioSource>();
  src->playOnAwake = false;
  src->clip = clip;
  // A fixed pitch draws no random number, so it doesn't shift the sequence that later draws see.
  src->pitch = sound->minPitch == sound->maxPitch ? sound->minPitch : w.random.Range(sound->minPitch, sound->maxPitch);
  src->volume = volume ? *volume : sound->volume;
  src->spatialBlend = sound->is3d;
  src->rolloffMode = eng::AudioRolloffMode::Linear;
  src->maxDistance = DISTANCE;
  src->outputAudioMixerGroup = sound->mixer;
  src->Play();

  auto* life = o->AddComponent<DestroyAfterTime>();
  // Turned off so that the lifetime is the one passed to Play below, taken from the clip.
  life->playOnAwake = false;
  life->Play(clip->length() + 0.1f);
  w.DontDestroyOnLoad(o);
  lastSoundObject = o;
}

RB_TYPE(CreateSound)

// --- MusicManager --------------------------------------------------------------------

void MusicManager::Describe(eng::TypeInfo& t) {
  t.field("musicTracks", &MusicManager::musicTracks);
  t.field("mixerGroup", &MusicManager::mixerGroup);
  t.field("audioSource", &MusicManager::audioSource);
  t.field("currentTrackIndex", &MusicManager::currentTrackIndex);
  t.field("fadeDuration", &MusicManager::fadeDuration);
  t.method("PlayMusicTrack", &MusicManager::PlayMusicTrack);
}

// Looks on this object when no source was assigned, and again whenever the reference is empty.
eng::AudioSource* MusicManager::Source() {
  if (!audioSource) audioSource = GetComponent<eng::AudioSource>();
  return audioSource.get();
}

void MusicManager::Start() {
  if (auto* s = Source()) s->outputAudioMixerGroup = mixerGroup;
  PlayMusicTrack(currentTrackIndex);
}

// The volume drops to 0 before Play so that the track doesn't start loud. An index out of range or
// a missing source leaves currentTrackIndex as it was.
void MusicManager::PlayMusicTrack(int trackIndex) {
  if (trackIndex < 0 || trackIndex >= static_cast<int>(musicTracks.size())) return;
  auto* s = Source();
  if (!s) return;
  currentTrackIndex = trackIndex;
  s->clip = musicTracks[static_cast<size_t>(trackIndex)];
  s->volume = 0;
  s->Play();
  StartCoroutine(FadeIn());
}

eng::Routine MusicManager::FadeIn() {
  // Two fades may run at once after a quick second switch; both add until full.
  while (audioSource && audioSource->volume < 1) {
    // At 0.02 s per frame and a fade of 0.5 s each step is 0.04, so full volume takes about 25
    // frames. A duration of zero or less gets there in one step.
    float step = fadeDuration > 0 ? world().time.deltaTime / fadeDuration : 1.0f;
    audioSource->volume = std::min(1.0f, audioSource->volume + step);
    co_await eng::NextFrame{};
  }
}

RB_TYPE(MusicManager)

// --- SoundCooldown ----------------------------------------------------------------------

void SoundCooldown::Describe(eng::TypeInfo& t) {
  t.field("soundCooldown", &SoundCooldown::soundCooldown);
  t.method("StartSoundCooldown", &SoundCooldown::StartSoundCooldown);
}

// A call during the cool-down is ignored and doesn't extend it. This class only keeps the flag;
// whoever plays the sound has to read canPlaySound.
void SoundCooldown::StartSoundCooldown() {
  if (!canPlaySound) return;
  canPlaySound = false;
  nextSoundTime = static_cast<float>(world().time.time) + soundCooldown;
}

void SoundCooldown::Update() {
  if (!canPlaySound && world().time.time >= nextSoundTime) canPlaySound = true;
}

RB_TYPE(SoundCooldown)

// --- FocusSoundController ------------------------------------------------------------------

void FocusSoundController::Describe(eng::TypeInfo& t) { t.method("Silence", &FocusSoundController::Silence); }

// This, the pause handler and Silence all write the same listener volume, so the last call wins.
// Focus and pause have opposite senses: true here means audible.
void FocusSoundController::OnApplicationFocus(bool focused) { eng::AudioListener::SetVolume(focused ? 1.0f : 0.0f); }

void FocusSoundController::OnApplicationPause(bool paused) { eng::AudioListener::SetVolume(paused ? 0.0f : 1.0f); }

void FocusSoundController::Silence(bool silence) { eng::AudioListener::SetVolume(silence ? 0.0f : 1.0f); }

RB_TYPE(FocusSoundController)

}  // namespace game
