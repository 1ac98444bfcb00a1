#pragma once
// Level-pack progression and the level flow every level controller shares.
//
// EventsManager keeps the completed-level counters (engine preferences) and
// loads a pack's next scene with its music. One instance lives for the whole
// run: the first one found keeps its object across scene loads, a copy in a
// later scene removes its own object.
//
// LevelController is the level flow: a level controller of any pack derives
// from it (or the scene uses it as it is) and calls Win() or Lose(); the
// completion counter, the next-level button, the advert, the fade and the
// scene change are all here. LevelSettings / AngryBirdsLevel carry the
// per-scene settings and the restart and back buttons; SceneManger is the
// plain scene switcher for buttons.
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "game/levels/packs.hpp"

namespace eng {
class Animator;
}

namespace game {

class CreateSound;
class MusicManager;

class EventsManager : public eng::Behaviour {
  RB_COMPONENT(EventsManager, eng::Behaviour)
 public:
  static EventsManager* instance;

  int completeRaverazudoLevels = 0;
  int completeVuzididuzLevels = 0;
  int completeTvManLevels = 0;
  int completeHalloweenLevels = 0;
  int completeAngryBirdsLevels = 0;
  int completeVolcanoLevels = 0;
  int completeSampleLevels = 0;
  int damageLevel = 0;
  int healthLevel = 0;
  int weaponLevelCameramen = 0;
  int healthLevelCameramen = 0;
  float score = 0;
  // Held weakly: the player dies with its scene, and the manager then finds
  // the next scene's own (MusicPlayer()).
  eng::Ref<MusicManager> musicManager;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void LoadProgress();
  void SaveProgress();

  void CompleteRaverazudoLevel(int level);
  void CompleteVuzididuzLevel(int level);
  void CompleteTvManLevel(int level);
  void CompleteHalloweenLevel(int level);
  void CompleteAngryBirdsLevel(int level);
  void CompleteVolcanoLevel(int level);

  void LoadRaverazudoScene();
  void LoadVuzididuzScene();
  void LoadTvManScene();
  void LoadHalloweenScene();
  void LoadAngryBirdsScene();
  void LoadVolcanoScene();
  void LoadGame();

  void SetHealthLevel(int value);
  void SetDamageLevel(int value);
  void SetHealthLevelCameramen(int value);
  void SetWeaponLevelCameramen(int value);
  void SetScore(float value);

  // The same by the pack's card name (the level flow and the cards use these).
  int& CompletedLevels(const LevelPack& pack);
  int CompletedLevels(const std::string& cardName);
  void CompleteLevel(const std::string& cardName, int level);
  void LoadPackScene(const std::string& cardName);

  // Plays `track` on the music player.
  void PlayTrack(int track);
  // The same right after a scene load was asked for: the player of the
  // scene being left dies with it, and the next scene's takes the track up.
  void PlayTrackAfterLoad(int track);
  // The live music player: the one found last, else the current scene's.
  MusicManager* MusicPlayer();
  // The track most recently asked for (-1 before any); tests and the dump.
  int requestedTrack = -1;

 private:
  void Complete(const LevelPack& pack, int level);
  void LoadNext(const LevelPack& pack);
  int pendingTrack_ = -1;
  uint64_t pendingFrame_ = 0;
};

// What both kinds of per-scene level settings share: the manager and the
// music player found at start, and the back and restart buttons.
class LevelScene : public eng::Behaviour {
  RB_COMPONENT(LevelScene, eng::Behaviour)
 public:
  eng::Ref<EventsManager> eventsManager;
  eng::Ref<MusicManager> musicManager;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // To "Game": through the manager (track 0) when there is one, else the
  // load alone, the music left as it is.
  void BackButtonClick();
  // An interstitial (unless adverts are off), the scene again from its
  // start, and RestartTrack() from its beginning.
  void RestartButtonClick();

 protected:
  // The track a restart plays; -1: the one playing now.
  virtual int RestartTrack() const { return -1; }
};

// Per-scene level settings (hero and enemy health, how many enemies start).
class LevelSettings : public LevelScene {
  RB_COMPONENT(LevelSettings, LevelScene)
 public:
  float vidiHealth = 100;
  float zombieHealth = 100;
  int zombieCount = 0;
  std::vector<eng::Ref<eng::Object>> zombie;
  bool wobbetMusic = true;

  static void Describe(eng::TypeInfo& t);
  void Start() override;

 protected:
  int RestartTrack() const override { return wobbetMusic ? 1 : -1; }
};

// The slingshot pack's per-scene settings. The slingshot itself answers
// through ILevelSlingshot (game/catalogue/capabilities.hpp).
class AngryBirdsLevel : public LevelScene {
  RB_COMPONENT(AngryBirdsLevel, LevelScene)
 public:
  int vidiCount = 3;
  float zombieHealth = 100;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
};

// Scene switching for buttons.
class SceneManger : public eng::Behaviour {
  RB_COMPONENT(SceneManger, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void Restart();
  void Load(std::string name);
  void Next();
};

// The level flow. A pack's controller derives from it, names its pack (the
// card name, e.g. "RE Zur") and calls Win() or Lose() when its own
// condition is met; everything after that is here and the same for all.
class LevelController : public eng::Behaviour {
  RB_COMPONENT(LevelController, eng::Behaviour)
 public:
  std::string pack;   // card name of the pack (packs.hpp)
  int level = 1;      // 1-based number of this scene in its pack
  eng::Ref<eng::Object> completeLevelButton;  // switched on by a win
  eng::Ref<eng::Object> restartButton;        // switched on by a loss
  bool hideRestartOnWin = false;
  eng::Ref<CreateSound> createSound;          // the win sound
  eng::Ref<CreateSound> loseSound;
  eng::Ref<eng::Animator> blackoutAnim;       // "FadeIn" before the next level
  float nextLevelDelay = 1;
  eng::VoidEvent onWin, onLose;

  static void Describe(eng::TypeInfo& t);

  void Win();
  void Lose();
  // The next-level button: an interstitial (unless adverts are off), the
  // fade, and LoadNextLevel a second later.
  void NextLevelButtonClick();
  // The same without the advert (a level that moves on by itself).
  void FadeToNextLevel();
  void LoadNextLevel();
  // Restart and back go through the scene's LevelSettings or AngryBirdsLevel
  // (LevelScene) when it has one, else straight to the scene loads.
  void RestartButtonClick();
  void BackButtonClick();

  bool won() const { return won_; }
  bool lost() const { return lost_; }
  const LevelPack* Pack() const { return FindLevelPack(pack); }
  std::string CheckPlacement() const override;

 private:
  eng::Routine LoadAfter(float seconds);
  bool won_ = false, lost_ = false, leaving_ = false;
};

}  // namespace game
