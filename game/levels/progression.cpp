/*
 * Carries the player through the level packs, from a won level to the next scene and its music. A
 * win stores the level's number in its pack's counter, and the later step to the next level reads
 * that counter back to choose the scene, so the win has to be recorded first. Scene changes made
 * through the manager also leave a pending track, which is handed to the music player of the new
 * scene once one is found. The restart and back buttons share the same manager but leave the
 * counters alone.
 */
#include "game/levels/progression.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/animator.hpp"
#include "engine/services/prefs.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/effects/sound.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/sandbox/tools.hpp"
#include "game/services/ad.hpp"

namespace game {

using eng::PlayerPrefs;

// --- EventsManager -------------------------------------------------------------

EventsManager* EventsManager::instance = nullptr;

// The sample pack has a counter field here but no completion or load method of its own; by name it
// is reached through LoadPackScene with its card name.
void EventsManager::Describe(eng::TypeInfo& t) {
  t.field("completeRaverazudoLevels", &EventsManager::completeRaverazudoLevels);
  t.field("completeVuzididuzLevels", &EventsManager::completeVuzididuzLevels);
  t.field("completeTvManLevels", &EventsManager::completeTvManLevels);
  t.field("completeHalloweenLevels", &EventsManager::completeHalloweenLevels);
  t.field("completeAngryBirdsLevels", &EventsManager::completeAngryBirdsLevels);
  t.field("completeVolcanoLevels", &EventsManager::completeVolcanoLevels);
  t.field("completeSampleLevels", &EventsManager::completeSampleLevels);
  t.field("damageLevel", &EventsManager::damageLevel);
  t.field("healthLevel", &EventsManager::healthLevel);
  t.field("weaponLevelCameramen", &EventsManager::weaponLevelCameramen);
  t.field("healthLevelCameramen", &EventsManager::healthLevelCameramen);
  t.field("score", &EventsManager::score);
  t.field("musicManager", &EventsManager::musicManager);
  t.method("LoadProgress", &EventsManager::LoadProgress);
  t.method("SaveProgress", &EventsManager::SaveProgress);
  t.method("CompleteRaverazudoLevel", &EventsManager::CompleteRaverazudoLevel);
  t.method("CompleteVuzididuzLevel", &EventsManager::CompleteVuzididuzLevel);
  t.method("CompleteTvManLevel", &EventsManager::CompleteTvManLevel);
  t.method("CompleteHalloweenLevel", &EventsManager::CompleteHalloweenLevel);
  t.method("CompleteAngryBirdsLevel", &EventsManager::CompleteAngryBirdsLevel);
  t.method("CompleteVolcanoLevel", &EventsManager::CompleteVolcanoLevel);
  t.method("LoadRaverazudoScene", &EventsManager::LoadRaverazudoScene);
  t.method("LoadVuzididuzScene", &EventsManager::LoadVuzididuzScene);
  t.method("LoadTvManScene", &EventsManager::LoadTvManScene);
  t.method("LoadHalloweenScene", &EventsManager::LoadHalloweenScene);
  t.method("LoadAngryBirdsScene", &EventsManager::LoadAngryBirdsScene);
  t.method("LoadVolcanoScene", &EventsManager::LoadVolcanoScene);
  t.method("LoadGame", &EventsManager::LoadGame);
  t.method("SetHealthLevel", &EventsManager::SetHealthLevel);
  t.method("SetDamageLevel", &EventsManager::SetDamageLevel);
  t.method("SetHealthLevelCameramen", &EventsManager::SetHealthLevelCameramen);
  t.method("SetWeaponLevelCameramen", &EventsManager::SetWeaponLevelCameramen);
  t.method("SetScore", &EventsManager::SetScore);
  t.method("LoadPackScene", &EventsManager::LoadPackScene);
}

void EventsManager::Awake() {
  // Worked out before the instance is claimed below, since afterwards the first manager and a copy
  // could no longer be told apart by a null instance.
  const bool copy = instance && instance != this;
  if (!instance) {
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
  }
  musicManager = world().FindFirst<MusicManager>();
  LoadProgress();
  // Last: outside a frame the copy's object goes at once, this with it.
  if (copy) world().Destroy(&gameObject());
}

// A copy is destroyed while the first manager lives on, so the shared pointer is cleared only by
// the object it points to.
void EventsManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Settles a track left pending by a scene load. Asked for in frame 100, it stays pending through
// frame 101 while the old player is still there; from frame 102 a player that is still alive
// counts as kept, and the request is dropped without starting the track again.
void EventsManager::Update() {
  if (pendingTrack_ < 0) return;
  // After a load the old scene's player is gone; the new one takes up the
  // track asked for on the way out. A load runs at the end of the frame it
  // was asked in (or the next one, asked between frames); a player that
  // outlived that was not left behind (a refused load, a kept player) and
  // already plays the track.
  if (!musicManager) MusicPlayer();
  else if (world().time.frameCount > pendingFrame_ + 1) pendingTrack_ = -1;
}

// Searches the world only when the weak reference has gone empty, so a living player is returned
// without any side effect. A newly found one is given the pending track on the spot, whoever asked
// for it: Update, a level scene's Start or a restart.
MusicManager* EventsManager::MusicPlayer() {
  if (!musicManager) {
    musicManager = world().FindFirst<MusicManager>();
    if (musicManager && pendingTrack_ >= 0) {
      // Its Start (if still to come) plays currentTrackIndex: the same track.
      musicManager->currentTrackIndex = pendingTrack_;
      musicManager->PlayMusicTrack(pendingTrack_);
      // Cleared once handed over, so the track is not started a second time on a later player.
      pendingTrack_ = -1;
    }
  }
  return musicManager.get();
}

// The old pending track is dropped before MusicPlayer() runs; otherwise a newly found player would
// first be started on that stale track. The request is recorded in requestedTrack even when there
// is no player to play it.
void EventsManager::PlayTrack(int track) {
  requestedTrack = track;
  pendingTrack_ = -1;
  if (MusicManager* m = MusicPlayer()) m->PlayMusicTrack(track);
}

// PlayTrack clears the pending track, so it has to be set after that call, not before. The frame
// number lets Update tell a player that survived the load from one about to go with its scene.
void EventsManager::PlayTrackAfterLoad(int track) {
  PlayTrack(track);
  pendingTrack_ = track;
  pendingFrame_ = world().time.frameCount;
}

// Copies stored values into the fields through a table of member pointers. A key that was never
// stored leaves its field as it is, so a value set on the component survives the first run. The
// score is read apart from the table because it is a float.
void EventsManager::LoadProgress() {
  struct IntKey {
    std::string_view key;
    int EventsManager::*field;
  };
  // The order of the stored-keys table.
  const IntKey ints[] = {
      {keys::kCompleteRaverazudoLevels, &EventsManager::completeRaverazudoLevels},
      {keys::kCompleteVuzididuzLevels3, &EventsManager::completeVuzididuzLevels},
      {keys::kCompleteTvManLevels, &EventsManager::completeTvManLevels},
      {keys::kCompleteHalloweenLevels, &EventsManager::completeHalloweenLevels},
      {keys::kCompleteAngryBirdsLevels, &EventsManager::completeAngryBirdsLevels},
      {keys::kCompleteVolcanoLevels, &EventsManager::completeVolcanoLevels},
      {keys::kCompleteSampleLevels, &EventsManager::completeSampleLevels},
      {keys::kHealthLevel1, &EventsManager::healthLevel},
      {keys::kDamageLevel1, &EventsManager::damageLevel},
      {keys::kHealthLevelCameramen1, &EventsManager::healthLevelCameramen},
      {keys::kWeaponLevelCameramen1, &EventsManager::weaponLevelCameramen},
  };
  for (const IntKey& k : ints) {
    std::string key(k.key);
    if (PlayerPrefs::HasKey(key)) this->*k.field = PlayerPrefs::GetInt(key);
  }
  if (std::string key(keys::kScoreCameramen); PlayerPrefs::HasKey(key)) score = PlayerPrefs::GetFloat(key);
}

// Writes the pack counters only; the health, damage, weapon and score values are stored by their
// own setters. The counters are all set first and then saved with a single call.
void EventsManager::SaveProgress() {
  for (const LevelPack& p : LevelPacks()) PlayerPrefs::SetInt(std::string(p.completionKey), CompletedLevels(p));
  PlayerPrefs::Save();
}

// Finds the field by the pack's position in the table: RE Zur is row 2, so it gets fields[2],
// completeTvManLevels. The argument must be a reference to a row of LevelPacks() itself, because
// the pointer subtraction means nothing for a copied LevelPack. The result is a reference so that
// Complete can assign through it.
int& EventsManager::CompletedLevels(const LevelPack& pack) {
  int* fields[] = {&completeRaverazudoLevels, &completeVuzididuzLevels, &completeTvManLevels,
                   &completeHalloweenLevels,  &completeAngryBirdsLevels, &completeVolcanoLevels,
                   &completeSampleLevels};
  return *fields[&pack - LevelPacks().data()];
}

// An unknown card name reads as 0, the same as a pack that was never started.
int EventsManager::CompletedLevels(const std::string& cardName) {
  const LevelPack* p = FindLevelPack(cardName);
  return p ? CompletedLevels(*p) : 0;
}

void EventsManager::Complete(const LevelPack& pack, int level) {
  // A number outside the pack is dropped before anything happens: the counter, the analytics event
  // and the save are all left untouched.
  if (level < 1 || level > pack.levels) return;
  CompletedLevels(pack) = level;  // an overwrite: replaying level 2 after 4 leaves 2
  Ad::SetEvent(std::string(pack.analyticsPrefix) + std::to_string(level));
  SaveProgress();
}

// With 9 levels of RE Zur done this loads TvMan_Level_10 with track 3; with 10 done it returns to
// the sandbox with track 0. When the counter is out of range, neither the scene nor the music
// changes.
void EventsManager::LoadNext(const LevelPack& pack) {
  auto next = NextSceneFor(pack, CompletedLevels(pack));
  if (!next) return;
  Tools::LoadScene(next->scene);
  PlayTrackAfterLoad(next->track);
}

void EventsManager::CompleteLevel(const std::string& cardName, int level) {
  if (const LevelPack* p = FindLevelPack(cardName)) Complete(*p, level);
}

void EventsManager::LoadPackScene(const std::string& cardName) {
  if (const LevelPack* p = FindLevelPack(cardName)) LoadNext(*p);
}

// The literals here and in the load methods below must match the table's card names exactly, and
// some differ from the method names: TvMan is "RE Zur", Volcano is "Zorodir Evev". With a name the
// table lacks, the call silently does nothing.
void EventsManager::CompleteRaverazudoLevel(int level) { CompleteLevel("Raverazudo", level); }
void EventsManager::CompleteVuzididuzLevel(int level) { CompleteLevel("Vuzididuz", level); }
void EventsManager::CompleteTvManLevel(int level) { CompleteLevel("RE Zur", level); }
void EventsManager::CompleteHalloweenLevel(int level) { CompleteLevel("Halloween", level); }
void EventsManager::CompleteAngryBirdsLevel(int level) { CompleteLevel("Rodida Dedud Uzov", level); }
void EventsManager::CompleteVolcanoLevel(int level) { CompleteLevel("Zorodir Evev", level); }

void EventsManager::LoadRaverazudoScene() { LoadPackScene("Raverazudo"); }
void EventsManager::LoadVuzididuzScene() { LoadPackScene("Vuzididuz"); }
void EventsManager::LoadTvManScene() { LoadPackScene("RE Zur"); }
void EventsManager::LoadHalloweenScene() { LoadPackScene("Halloween"); }
void EventsManager::LoadAngryBirdsScene() { LoadPackScene("Rodida Dedud Uzov"); }
void EventsManager::LoadVolcanoScene() { LoadPackScene("Zorodir Evev"); }

void EventsManager::LoadGame() {
  Tools::LoadScene(kSandboxScene);
  PlayTrackAfterLoad(0);
}

namespace {
// Sets one field and stores it at once. The field and key pairs passed by the setters must agree
// with those in LoadProgress, or a value would come back in a different field on the next run.
void StoreInt(int EventsManager::*field, EventsManager& m, std::string_view key, int value) {
  m.*field = value;
  PlayerPrefs::SetInt(std::string(key), value);
  PlayerPrefs::Save();
}
}  // namespace

void EventsManager::SetHealthLevel(int v) { StoreInt(&EventsManager::healthLevel, *this, keys::kHealthLevel1, v); }
void EventsManager::SetDamageLevel(int v) { StoreInt(&EventsManager::damageLevel, *this, keys::kDamageLevel1, v); }
void EventsManager::SetHealthLevelCameramen(int v) {
  StoreInt(&EventsManager::healthLevelCameramen, *this, keys::kHealthLevelCameramen1, v);
}
void EventsManager::SetWeaponLevelCameramen(int v) {
  StoreInt(&EventsManager::weaponLevelCameramen, *this, keys::kWeaponLevelCameramen1, v);
}
void EventsManager::SetScore(float v) {
  score = v;
  PlayerPrefs::SetFloat(std::string(keys::kScoreCameramen), v);
  PlayerPrefs::Save();
}

RB_TYPE(EventsManager)

// --- LevelScene, LevelSettings, AngryBirdsLevel ---------------------------------------

namespace {
void Back(EventsManager* manager) {
  if (manager) manager->LoadGame();
  else Tools::LoadScene(kSandboxScene);  // the music is left alone
}
}  // namespace

void LevelScene::Describe(eng::TypeInfo& t) {
  t.method("BackButtonClick", &LevelScene::BackButtonClick);
  t.method("RestartButtonClick", &LevelScene::RestartButtonClick);
}

void LevelScene::Start() {
  eventsManager = EventsManager::instance;
  // Asking the manager rather than searching directly also hands over a track left pending by the
  // load that opened this scene.
  musicManager = eventsManager ? eventsManager->MusicPlayer() : world().FindFirst<MusicManager>();
}

void LevelScene::BackButtonClick() { Back(EventsManager::instance); }

// Asks for the reload first and the music second. The manager and the player are looked up afresh,
// since the references taken in Start may be empty by now. Without any player the scene still
// reloads, and only the music step is skipped.
void LevelScene::RestartButtonClick() {
  EventsManager* manager = EventsManager::instance;
  if (manager) musicManager = manager->MusicPlayer();
  if (!musicManager) musicManager = world().FindFirst<MusicManager>();
  if (!Ad::Disabled()) Ad::ShowInterstitial();
  Tools::ReloadScene();
  MusicManager* music = musicManager.get();
  if (!music) return;
  // A LevelSettings with wobbetMusic on restarts track 1; otherwise the track now playing starts
  // again.
  const int track = RestartTrack() >= 0 ? RestartTrack() : music->currentTrackIndex;
  // Through the manager the track also stays pending for the reloaded scene's player. Without one,
  // only the present player can be told.
  if (manager) manager->PlayTrackAfterLoad(track);
  else music->PlayMusicTrack(track);
}

RB_ABSTRACT_TYPE(LevelScene)

void LevelSettings::Describe(eng::TypeInfo& t) {
  t.field("vidiHealth", &LevelSettings::vidiHealth);
  t.field("zombieHealth", &LevelSettings::zombieHealth);
  t.field("zombieCount", &LevelSettings::zombieCount);
  t.field("zombie", &LevelSettings::zombie);
  t.field("wobbetMusic", &LevelSettings::wobbetMusic);
}

void LevelSettings::Start() {
  LevelScene::Start();
  // The count is capped by the list: 5 wanted with 3 listed switches on 3, and a zero or negative
  // count switches on none. Objects past the count are not switched off, so they must start
  // inactive in the scene if they are to stay hidden.
  int on = std::min(zombieCount, static_cast<int>(zombie.size()));
  for (int i = 0; i < on; ++i)
    if (eng::Object* z = zombie[static_cast<size_t>(i)].get()) z->SetActive(true);
}

RB_TYPE(LevelSettings)

void AngryBirdsLevel::Describe(eng::TypeInfo& t) {
  t.field("vidiCount", &AngryBirdsLevel::vidiCount);
  t.field("zombieHealth", &AngryBirdsLevel::zombieHealth);
}

void AngryBirdsLevel::Start() {
  LevelScene::Start();
  // The limit has to go in before Initialization, which cuts the bird list down to it and starts
  // the first bird on its way. A scene without a slingshot is left alone.
  if (auto* sling = world().FindFirst<ILevelSlingshot>()) {
    sling->SetMaxBirds(vidiCount);
    sling->Initialization();
  }
}

RB_TYPE(AngryBirdsLevel)

// --- SceneManger -------------------------------------------------------------------

void SceneManger::Describe(eng::TypeInfo& t) {
  t.method("Restart", &SceneManger::Restart);
  t.method("Load", &SceneManger::Load);
  t.method("Next", &SceneManger::Next);
}

// These three go straight to the scene loads: no advert is shown and no track is asked for, unlike
// the buttons of LevelScene.
void SceneManger::Restart() { Tools::ReloadScene(); }
void SceneManger::Load(std::string name) { Tools::LoadScene(name); }
void SceneManger::Next() { Tools::LoadNextScene(); }

RB_TYPE(SceneManger)

// --- LevelController -----------------------------------------------------------------

void LevelController::Describe(eng::TypeInfo& t) {
  t.field("pack", &LevelController::pack);
  t.field("level", &LevelController::level);
  t.field("completeLevelButton", &LevelController::completeLevelButton);
  t.field("restartButton", &LevelController::restartButton);
  t.field("hideRestartOnWin", &LevelController::hideRestartOnWin);
  t.field("createSound", &LevelController::createSound);
  t.field("loseSound", &LevelController::loseSound);
  t.field("blackoutAnim", &LevelController::blackoutAnim);
  t.field("nextLevelDelay", &LevelController::nextLevelDelay);
  t.field("onWin", &LevelController::onWin);
  t.field("onLose", &LevelController::onLose);
  t.method("Win", &LevelController::Win);
  t.method("Lose", &LevelController::Lose);
  t.method("NextLevelButtonClick", &LevelController::NextLevelButtonClick);
  t.method("FadeToNextLevel", &LevelController::FadeToNextLevel);
  t.method("LoadNextLevel", &LevelController::LoadNextLevel);
  t.method("RestartButtonClick", &LevelController::RestartButtonClick);
  t.method("BackButtonClick", &LevelController::BackButtonClick);
}

// The first result stands: after a win or a loss, further calls to either method return at once,
// so the sound, the save and the events happen once. Without a manager the win is still shown, but
// no counter is stored.
void LevelController::Win() {
  if (won_ || lost_) return;
  won_ = true;
  if (auto* b = completeLevelButton.get()) b->SetActive(true);
  if (hideRestartOnWin)
    if (auto* r = restartButton.get()) r->SetActive(false);
  if (auto* s = createSound.get()) s->Create();
  // Saved now, before the player presses next: quitting here keeps the level.
  if (auto* m = EventsManager::instance) m->CompleteLevel(pack, level);
  // Invoked last, so listeners already find the counter updated and the buttons switched.
  onWin.Invoke();
}

// Leaves the completion counter alone, so an earlier win of this level stays recorded after a
// loss.
void LevelController::Lose() {
  if (won_ || lost_) return;
  lost_ = true;
  if (auto* r = restartButton.get()) r->SetActive(true);
  if (auto* s = loseSound.get()) s->Create();
  onLose.Invoke();
}

void LevelController::NextLevelButtonClick() {
  // Checked here as well as in FadeToNextLevel, because the advert comes first: a second tap
  // during the fade would otherwise show another one.
  if (leaving_) return;
  if (!Ad::Disabled()) Ad::ShowInterstitial();
  FadeToNextLevel();
}

void LevelController::FadeToNextLevel() {
  if (leaving_) return;
  leaving_ = true;
  if (auto* a = blackoutAnim.get()) a->SetTrigger("FadeIn");
  // The wait is timed by nextLevelDelay and not by the end of the animation, so the delay must be
  // long enough to cover the fade. Without an animator the wait still runs.
  StartCoroutine(LoadAfter(nextLevelDelay));
}

eng::Routine LevelController::LoadAfter(float seconds) {
  // Real time: the interstitial may hold the game's clock still.
  co_await eng::WaitRealSeconds{seconds};
  LoadNextLevel();
}

// The next scene follows from the stored counter, not from this scene's own number plus one. After
// winning level 3 of RE Zur the counter is 3 and TvMan_Level_4 loads. Without a manager nothing is
// loaded.
void LevelController::LoadNextLevel() {
  if (auto* m = EventsManager::instance) m->LoadPackScene(pack);
}

void LevelController::RestartButtonClick() {
  if (auto* s = world().FindFirst<LevelScene>()) return s->RestartButtonClick();
  // Without a LevelScene this is the bare reload: no advert and no request for a track.
  Tools::ReloadScene();
}

void LevelController::BackButtonClick() {
  if (auto* s = world().FindFirst<LevelScene>()) return s->BackButtonClick();
  Back(EventsManager::instance);
}

// Returns an empty string when the settings are fine, else a message naming the wrong field. The
// pack is checked first because the range of levels comes from it: level 11 of RE Zur is reported
// as outside 1..10.
std::string LevelController::CheckPlacement() const {
  const LevelPack* p = Pack();
  if (!p) return "\"pack\": no level pack is called \"" + pack + "\"";
  if (level < 1 || level > p->levels)
    return "\"level\": " + std::to_string(level) + " is outside 1.." + std::to_string(p->levels) + " of \"" + pack + "\"";
  return {};
}

RB_TYPE(LevelController)

}  // namespace game
