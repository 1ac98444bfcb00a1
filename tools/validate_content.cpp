// Checks every file under a content folder (templates, scenes, the layer
// table, the build order, the store's products) the way the game would load it, without running any
// of the game's behaviours. Prints every problem and exits non-zero if there
// is one, so a broken file never reaches a player.
//
// With --mod it checks one mod folder (or, given a mods/ folder of several,
// each of them) the way the game loads mods from the data folder.
//
//   validate_content [content-folder]
//   validate_content --mod path/to/my_mod [--content content-folder]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content.hpp"
#include "game/levels/level_checks.hpp"
#include "game/register_types.hpp"
#include "game/sandbox/mods.hpp"
#include "game/services/products.hpp"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: validate_content [content-folder]\n"
               "       validate_content --mod MOD-FOLDER [--content content-folder]\n");
  return 2;
}

int CheckMod(const std::string& folder) {
  std::vector<game::Mod> mods;
  std::error_code ec;
  bool single = false;
  // A mod holds .json files; a folder of mod folders holds none of its own.
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") single = true;
  if (single || !std::filesystem::is_directory(folder, ec)) mods.push_back(game::mods::Load(folder));
  else mods = game::mods::LoadAll(folder);
  if (mods.empty()) mods.push_back(game::mods::Load(folder));
  int failed = 0;
  for (auto& m : mods) {
    for (auto& e : m.errors) std::printf("%s\n", e.c_str());
    if (m.ok()) {
      std::printf("mod \"%s\": %zu item%s valid\n", m.name.c_str(), m.items.size(),
                  m.items.size() == 1 ? " is" : "s are");
    } else {
      std::printf("mod \"%s\": %zu problem%s; the game would skip it\n", m.name.c_str(), m.errors.size(),
                  m.errors.size() == 1 ? "" : "s");
      ++failed;
    }
  }
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string mod, content;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-h" || args[i] == "--help") return Usage();
    if ((args[i] == "--mod" || args[i] == "--content") && i + 1 < args.size()) {
      (args[i] == "--mod" ? mod : content) = args[i + 1];
      ++i;
    } else if (args[i].rfind("--", 0) == 0 || !content.empty()) {
      return Usage();
    } else {
      content = args[i];
    }
  }
  game::RegisterTypes();
  if (!content.empty()) eng::content::SetRoot(content);
  if (!mod.empty()) return CheckMod(mod);

  auto errors = eng::content::ValidateAll();
  for (auto& e : game::ProductData::ValidateAll()) errors.push_back(e);
  for (auto& e : errors) std::printf("%s\n", e.c_str());
  // Not a problem, but worth knowing: such a pack's card stays out of the events menu.
  for (const std::string& note : game::LevelPacksNotInBuild()) std::printf("%s\n", note.c_str());
  size_t templates = eng::content::TemplateNames().size();
  size_t scenes = eng::content::SceneNames().size();
  if (errors.empty()) {
    std::printf("%s: %zu templates and %zu scenes are valid\n", eng::content::Root().c_str(), templates, scenes);
    return 0;
  }
  std::printf("%s: %zu problem%s\n", eng::content::Root().c_str(), errors.size(), errors.size() == 1 ? "" : "s");
  return 1;
}
