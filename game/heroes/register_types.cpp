/*
 * Registers the heroes module's component classes after those of the four modules it builds on.
 */
#include "game/heroes/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/characters/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/shooter.hpp"
#include "game/heroes/vidi_control.hpp"
#include "game/heroes/view_fit.hpp"
#include "game/items/register_types.hpp"
#include "game/weapons/register_types.hpp"

namespace game::heroes {

// EnemyControl finds its hero through IChaseHero, so a VidiControl that lost this base would
// compile but not be found by that search. These checks turn such a loss into a build error.
static_assert(std::is_base_of_v<IChaseHero, VidiControl>);
static_assert(std::is_base_of_v<IZombieTally, TvManController>);
static_assert(std::is_base_of_v<IBulletTarget, HackerBossControl>);

void RegisterTypes() {
  game::effects::RegisterTypes();
  game::characters::RegisterTypes();
  game::items::RegisterTypes();
  game::weapons::RegisterTypes();
  eng::RegisterTypes<
      game::EnemyControl,
      game::VidiControl,
      game::VidiCollision,
      game::UpgradePickup,
      game::HealthUp,
      game::DamageUp,
      game::TvManController,
      game::HackerBossControl,
      game::RaverazudoControl,
      game::LevelViewFit>();
}

}  // namespace game::heroes
