#include "game/heroes/level_link.hpp"

#include "engine/core/world.hpp"
#include "game/effects/sound.hpp"
#include "game/services/ad.hpp"

namespace game::level_link {

LevelValues CurrentLevel() { return {}; }
bool HasManager() { return false; }
int DamageLevel() { return 0; }
int HealthLevel() { return 0; }
void SetDamageLevel(int) {}
void SetHealthLevel(int) {}
void CompleteRaverazudoLevel(int) {}
void LoadRaverazudoScene() {}
void CompleteTvManLevel(int) {}
void LoadTvManScene() {}

void PlayMusic(int track) {
  eng::World* w = eng::World::CurrentOrNull();
  if (!w) return;
  if (auto* m = w->FirstEnabled<MusicManager>()) m->PlayMusicTrack(track);
}

void AdvertBeforeNextLevel() {
  if (!Ad::Disabled()) Ad::ShowInterstitial();
}

}  // namespace game::level_link
