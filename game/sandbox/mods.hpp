#pragma once
// Drop-in mods: each folder mods/<name>/ of the user data folder holds item
// templates (JSON, the format of content/templates) and their SVG sprites,
// and becomes buttons on the item bar's "Mods" page: one per template whose
// root has an ItemName (the others are parts those items use).
//
// A mod is data only: its templates may use the registered components and
// the game's own templates, sprites and sounds, nothing else. Every file it
// names must lie inside its own folder (links are followed before the check),
// every file is read within the bounds of all content files, and each
// template passes the checks of validate_content. A mod with any problem is
// skipped whole, with every problem naming the mod's file and the field; the
// other mods still load.
//
// Names: the template mods/duck/RubberDuck.json is "mod:duck/RubberDuck", so
// no mod can stand in for a built-in item; inside the mod's own templates a
// sprite "duck" (or "art/duck") is the file duck.svg (art/duck.svg) of the
// mod when it exists and the game's sprite of that name otherwise, and a
// template instance names the mod's own templates by their file names.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

struct ModItem {
  std::shared_ptr<eng::Template> prefab;  // registered as "mod:<mod>/<Item>"
  std::shared_ptr<eng::Sprite> icon;      // the button's picture: <Item>_icon.svg, else the item's first sprite
  std::string itemName;                   // its ItemName
};

struct Mod {
  std::string name;    // the folder's name
  std::string folder;  // as found
  std::vector<ModItem> items;
  std::vector<std::string> errors;  // "mods/<mod>/<file>: <field>: <problem>"; any one skips the mod
  bool ok() const { return errors.empty(); }
};

namespace mods {

// More files than this in one mod is a mistake (or a copied home folder).
constexpr size_t kMaxFiles = 256;

// Reads, checks and registers the templates of the mod in `folder`. Messages
// name its files as mods/<folder name>/...; a skipped mod registers nothing.
Mod Load(const std::string& folder);
// Every mod folder under `modsFolder`, by name; none when it does not exist.
std::vector<Mod> LoadAll(const std::string& modsFolder);

// The mods of the user data folder's mods/, loaded once per run (again when
// the data folder changes) with their problems logged then.
const std::vector<Mod>& Installed();
// Every problem of the installed mods, once per run: empty after the first call.
std::vector<std::string> TakeUnshownErrors();

}  // namespace mods

// On the item bar, beside its TabButtonsController: fills the "Mods" page
// with one item button per installed mod item and adds the page's tab
// before the tabs are made (no mods, no tab). The problems of skipped mods
// show once per run in `message`, which hides itself after `messageSeconds`
// of real time.
class ModsPage : public eng::Behaviour {
  RB_COMPONENT(ModsPage, eng::Behaviour)
 public:
  eng::Ref<eng::RectTransform> page;         // the (inactive) page of item buttons
  std::shared_ptr<eng::Template> slot;       // one item button
  std::shared_ptr<eng::Sprite> icon;         // the page's tab
  eng::Color color = eng::Color::White();
  eng::Color backgroundColor = eng::Color::White();
  eng::Ref<eng::Text> message;               // inside the panel that shows the problems
  float messageSeconds = 12;
  int messageLines = 6;                      // more problems are counted, not listed

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Update() override;

 private:
  double shownAt_ = -1;
};

}  // namespace game
