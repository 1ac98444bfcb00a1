#pragma once
// What the heroes' controllers read and store in the level packs'
// progression: the scene's level settings and the stored upgrade levels.
// Winning, losing and the next level are the level flow's (LevelController).
namespace game::level_link {

struct LevelValues {
  bool found = false;  // the scene has level settings
  float vidiHealth = 100;
  float zombieHealth = 100;
};
LevelValues CurrentLevel();

// The stored upgrade levels of the Raverazudo hero; 0 without a manager,
// and a store without one changes nothing.
int DamageLevel();
int HealthLevel();
void SetDamageLevel(int level);
void SetHealthLevel(int level);
// Plays a music track when the scene has a music player.
void PlayMusic(int track);

}  // namespace game::level_link
