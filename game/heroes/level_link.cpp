/*
 * Gives the heroes' controllers the scene's level settings, the stored upgrade levels and music,
 * with fallbacks when the scene lacks the objects behind them.
 */
#include "game/heroes/level_link.hpp"

#include "engine/core/world.hpp"
#include "game/effects/sound.hpp"
#include "game/levels/progression.hpp"

namespace game::level_link {

LevelValues CurrentLevel() {
  eng::World* w = eng::World::CurrentOrNull();
  LevelSettings* s = w ? w->FirstEnabled<LevelSettings>() : nullptr;
  // found is false here and both healths hold their default of 100, so callers check found first.
  if (!s) return {};
  return {true, s->vidiHealth, s->zombieHealth};
}

int DamageLevel() { return EventsManager::instance ? EventsManager::instance->damageLevel : 0; }
int HealthLevel() { return EventsManager::instance ? EventsManager::instance->healthLevel : 0; }
void SetDamageLevel(int level) {
  if (EventsManager::instance) EventsManager::instance->SetDamageLevel(level);
}
void SetHealthLevel(int level) {
  if (EventsManager::instance) EventsManager::instance->SetHealthLevel(level);
}

// EventsManager comes first; MusicManager is asked when there is none, so one call starts one
// player.
void PlayMusic(int track) {
  if (EventsManager::instance) {
    EventsManager::instance->PlayTrack(track);
    return;
  }
  eng::World* w = eng::World::CurrentOrNull();
  if (auto* m = w ? w->FirstEnabled<MusicManager>() : nullptr) m->PlayMusicTrack(track);
}

}  // namespace game::level_link
