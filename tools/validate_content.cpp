// Checks every file under a content folder (templates, scenes, the layer
// table, the build order) the way the game would load it, without running any
// of the game's behaviours. Prints every problem and exits non-zero if there
// is one, so a broken file never reaches a player.
//
//   validate_content [content-folder]
#include <cstdio>
#include <string>

#include "engine/content/content.hpp"
#include "game/register_types.hpp"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: validate_content [content-folder]\n");
    return 2;
  }
  game::RegisterTypes();
  if (argc == 2) eng::content::SetRoot(argv[1]);
  auto errors = eng::content::ValidateAll();
  for (auto& e : errors) std::printf("%s\n", e.c_str());
  size_t templates = eng::content::TemplateNames().size();
  size_t scenes = eng::content::SceneNames().size();
  if (errors.empty()) {
    std::printf("%s: %zu templates and %zu scenes are valid\n", eng::content::Root().c_str(), templates, scenes);
    return 0;
  }
  std::printf("%s: %zu problem%s\n", eng::content::Root().c_str(), errors.size(), errors.size() == 1 ? "" : "s");
  return 1;
}
