/*
 * Finds mistakes in level scenes and reports them as text, changing nothing. AddLevelChecks
 * registers CheckLevelScene, which walks a scene's objects once to gather its level controllers,
 * music managers and back button, then compares each controller with its pack and its buttons.
 * LevelPacksNotInBuild is separate and compares the pack list with the build order.
 */
#include "game/levels/level_checks.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/content.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/widgets.hpp"
#include "game/effects/sound.hpp"
#include "game/levels/packs.hpp"
#include "game/levels/progression.hpp"

namespace game {

namespace {

void Walk(eng::Object& o, const std::function<void(eng::Object&)>& fn) {
  fn(o);
  for (auto* c : o.transform().children()) Walk(c->gameObject(), fn);
}

// Compares method names only, not the component or target of the call. One matching call is
// enough; a null object or one without a Button gives false.
bool Binds(const eng::Object* o, std::initializer_list<const char*> methods) {
  if (!o) return false;
  auto* b = o->GetComponent<eng::Button>();
  if (!b) return false;
  for (auto& call : b->onClick.persistent)
    for (const char* m : methods)
      if (call.method == m) return true;
  return false;
}

bool BindsBack(const eng::Object& o) {
  auto* b = o.GetComponent<eng::Button>();
  if (!b) return false;
  for (auto& call : b->onClick.persistent) {
    if (call.method == "BackButtonClick" || call.method == "LoadGame") return true;
    // Load counts as going back only when its argument is the sandbox scene. The argument may be
    // absent or of another type, so both are tested before std::get, which throws on the wrong
    // type.
    if (call.component == "SceneManger" && call.method == "Load" && call.arg && std::holds_alternative<std::string>(*call.arg) &&
        std::get<std::string>(*call.arg) == kSandboxScene)
      return true;
  }
  return false;
}

void CheckLevelScene(const std::vector<eng::Object*>& roots, const std::string& file, std::vector<std::string>& errors) {
  std::vector<LevelController*> controllers;
  std::vector<MusicManager*> music;
  bool back = false;
  for (auto* r : roots)
    Walk(*r, [&](eng::Object& o) {
      if (auto* c = o.GetComponent<LevelController>()) controllers.push_back(c);
      if (auto* m = o.GetComponent<MusicManager>()) music.push_back(m);
      back = back || BindsBack(o);
    });
  // Without a LevelController this is not a level scene, so no back button is demanded.
  if (controllers.empty()) return;
  for (LevelController* c : controllers) {
    std::string path = c->gameObject().name;
    // Stops before the topmost object, whose name is left out: "Flow" under "Panel" under a root
    // "Canvas" gives "Panel/Flow".
    for (eng::Transform* t = c->transform().parent(); t && t->parent(); t = t->parent())
      path = t->gameObject().name + "/" + path;
    const std::string at = file + ": " + path + " (" + c->Type().name + "): ";
    // Said by the validator's placement pass too, in the same words (one line
    // then); a single scene's check has only this.
    if (std::string problem = c->CheckPlacement(); !problem.empty()) errors.push_back(at + problem);
    // The range test also guards the tracks lookup below, where level 1 reads index 0.
    if (const LevelPack* p = c->Pack(); p && c->level >= 1 && c->level <= p->levels) {
      std::string expected = LevelSceneName(*p, c->level) + ".json";
      // Compares only the end, as file may have folders in front: with 30 characters against 12,
      // it starts at 18. The size test comes first because the unsigned subtraction would wrap.
      if (file.size() < expected.size() || file.compare(file.size() - expected.size(), expected.size(), expected) != 0)
        errors.push_back(at + "level " + std::to_string(c->level) + " of \"" + c->pack + "\" belongs in the scene " +
                         expected);
      // A level started on its own plays what the pack's load would have started.
      const int track = p->tracks[static_cast<size_t>(c->level - 1)];
      for (MusicManager* m : music)
        if (m->currentTrackIndex != track)
          errors.push_back(file + ": " + m->gameObject().name + " (MusicManager).currentTrackIndex: " +
                           std::to_string(m->currentTrackIndex) + ", but level " + std::to_string(c->level) + " of \"" +
                           c->pack + "\" plays track " + std::to_string(track));
    }
    // A missing button is accepted; only one that is set but calls none of these methods is
    // reported. The restart button is treated alike.
    if (eng::Object* next = c->completeLevelButton.get();
        next && !Binds(next, {"NextLevelButtonClick", "LoadNextLevel", "FadeToNextLevel"}))
      errors.push_back(at + "completeLevelButton \"" + next->name + "\" does not call NextLevelButtonClick");
    if (eng::Object* restart = c->restartButton.get(); restart && !Binds(restart, {"RestartButtonClick", "Restart"}))
      errors.push_back(at + "restartButton \"" + restart->name + "\" does not call RestartButtonClick");
  }
  // One back button anywhere in the scene is enough, however many controllers it has.
  if (!back) errors.push_back(file + ": a level scene needs a back button that calls BackButtonClick");
}

}  // namespace

std::vector<std::string> LevelPacksNotInBuild() {
  std::vector<std::string> out;
  const auto& order = eng::World::BuildOrder();
  for (const LevelPack& p : LevelPacks()) {
    std::string missing;
    int count = 0;
    for (int level = 1; level <= p.levels; ++level) {
      std::string name = LevelSceneName(p, level);
      if (std::find(order.begin(), order.end(), name) != order.end()) continue;
      // count is still 0 for the first missing scene, so the comma goes only before later ones.
      missing += (count++ ? ", " : "") + name;
    }
    if (count)
      out.push_back("level pack \"" + std::string(p.cardName) + "\" is not in the build yet (its card stays hidden): " +
                    std::to_string(count) + " of " + std::to_string(p.levels) + " scenes missing from build.json: " +
                    missing);
  }
  return out;
}

void AddLevelChecks() { eng::content::AddSceneCheck("level flow", CheckLevelScene); }

}  // namespace game
