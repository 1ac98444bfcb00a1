#pragma once
// What the heroes' controllers need from the level packs' progression: the
// scene's level settings, the stored upgrade levels, completing a level and
// loading the pack's next scene, the music. One place, so the controllers
// read as their rules and the progression can change behind it.
namespace game::level_link {

struct LevelValues {
  bool found = false;  // the scene has level settings
  float vidiHealth = 100;
  float zombieHealth = 100;
};
LevelValues CurrentLevel();

bool HasManager();
int DamageLevel();
int HealthLevel();
void SetDamageLevel(int level);
void SetHealthLevel(int level);
void CompleteRaverazudoLevel(int level);
void LoadRaverazudoScene();
void CompleteTvManLevel(int level);
void LoadTvManScene();
// Plays a music track when the scene has a music player.
void PlayMusic(int track);
// The interstitial before a next level, unless adverts are off.
void AdvertBeforeNextLevel();

}  // namespace game::level_link
