/*
 * Builds a template into the test's world, returning null for an unknown name and failing the test
 * on each build error.
 */
#include "tests/game/characters/character_world.hpp"

#include "engine/content/template.hpp"

namespace game::testing {

eng::Object* CharacterWorld::Spawn(const std::string& templ, eng::Vec2 feet) {
  auto t = eng::Template::Find(templ);
  if (!t) return nullptr;
  eng::BuildResult r = eng::InstantiateChecked(*t, nullptr, feet);
  for (auto& e : r.errors) ADD_FAILURE() << e;
  return r.root;
}

}  // namespace game::testing
