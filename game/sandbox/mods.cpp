/*
 * Turns folders of JSON templates and SVG files into item buttons. Loading a folder collects its
 * template names, parses the files, registers the results together, then checks each one and picks
 * its icon; a single error unregisters them all again. The installed mods and their unreported
 * errors sit in one static state, filled on first request and reused while the data folder stays
 * the same. The page component reads that state when it wakes, builds the buttons and a tab, and
 * shows the errors for a while.
 */
#include "game/sandbox/mods.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/content/content.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "engine/services/user_data.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/tab_buttons.hpp"

namespace fs = std::filesystem;

namespace game {

namespace {

// The name becomes part of template names, button names and messages, so it may hold neither the
// '/' that ends the mod's part of a qualified name nor the '.' that ends it in a button's name.
bool ValidModName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// Inside `root` (both already canonical)? Compared by whole path elements.
bool Inside(const fs::path& p, const fs::path& root) { return eng::PathWithin(p, root); }

// The readers name a file by its full path; the player knows it by the mod's.
std::string Relabel(const std::string& error, const fs::path& file, const std::string& label) {
  std::string full = file.string();
  // A prefix test: "/data/mods/duck/a.json: bad" with the label "mods/duck/a.json" becomes
  // "mods/duck/a.json: bad". An error that does not start with the path gets the label and a colon
  // put before it.
  if (error.rfind(full, 0) == 0) return label + error.substr(full.size());
  return label + ": " + error;
}

// How a mod's templates name their assets: files of the mod first.
class ModAssets : public eng::AssetScope {
 public:
  std::string mod;
  fs::path folder;  // canonical
  std::string label;  // "mods/<mod>"
  // Filled for the whole folder before the first file is parsed, so a template can name one that
  // comes later in the order.
  std::set<std::string> templates;  // the mod's own template names, unqualified

  std::string Qualified(const std::string& local) const { return "mod:" + mod + "/" + local; }

  // `relative` as a file of the mod, or an error when it leads anywhere else.
  bool Resolve(const std::string& relative, fs::path& out, std::string& error) const {
    std::error_code ec;
    // Joining with an absolute path drops the folder, and ".." or a link may climb out of it. The
    // check therefore looks at the resolved result, not at the text of the name.
    fs::path p = fs::weakly_canonical(folder / fs::path(relative), ec);
    if (ec || !Inside(p, folder)) {
      error = "\"" + relative + "\" leads out of the mod's folder; a mod names only files inside it";
      return false;
    }
    out = p;
    return true;
  }

  // `name` is both input and result: it is rewritten when the mod has its own asset of that name
  // and left alone when the game's is meant. False goes with an error already reported to `ctx`.
  bool Map(const char* kind, std::string& name, eng::LoadContext& ctx) const override {
    std::string k = kind;
    if (k == eng::Template::AssetKind()) {
      if (templates.count(name)) name = Qualified(name);
      return true;
    }
    if (k != eng::Sprite::AssetKind()) return true;  // sounds, animations: the game's own
    fs::path file;
    std::string error;
    if (!Resolve(name + ".svg", file, error)) {
      ctx.Error(error);
      return false;
    }
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // one of the game's sprites
    // Loaded under the qualified name, so the mod's "duck" and the game's "duck" stay two
    // different sprites.
    auto sprite = eng::Sprite::Load(Qualified(name), file.string(), error);
    if (!sprite) {
      ctx.Error(Relabel(error, file, label + "/" + name + ".svg"));
      return false;
    }
    name = sprite->name;
    return true;
  }
};

// Depth first: the object's own sprite wins, then the whole subtree of each child in turn. Null
// when nothing below carries one.
std::shared_ptr<eng::Sprite> FirstSprite(eng::Object& o) {
  if (auto* r = o.GetComponent<eng::SpriteRenderer>(); r && r->sprite) return r->sprite;
  for (auto* child : o.transform().children())
    if (auto s = FirstSprite(child->gameObject())) return s;
  return nullptr;
}

}  // namespace

namespace mods {

// Problems are collected rather than stopping at the first, so one run can report several bad
// files. Only an unusable folder or too many entries returns early, and both happen before
// anything is registered.
Mod Load(const std::string& folderName) {
  Mod mod;
  mod.folder = folderName;
  mod.name = fs::path(folderName).filename().string();
  std::string label = "mods/" + mod.name;
  auto fail = [&](const std::string& what) { mod.errors.push_back(label + ": " + what); };
  if (!ValidModName(mod.name)) {
    fail("a mod's folder name is letters, digits, '_' and '-' (at most 64)");
    return mod;
  }
  std::error_code ec;
  auto assets = std::make_shared<ModAssets>();
  assets->mod = mod.name;
  assets->label = label;
  assets->folder = fs::weakly_canonical(folderName, ec);
  if (ec || !fs::is_directory(assets->folder, ec)) {
    fail("not a folder");
    return mod;
  }

  // The templates: every .json file, found without following links to folders.
  std::map<std::string, fs::path> files;  // template name -> file
  std::map<std::string, std::string> labels;
  size_t seen = 0;
  for (fs::recursive_directory_iterator it(assets->folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Counts every entry, subfolders and other file types included: the 256th still passes, the
    // 257th ends the load.
    if (++seen > kMaxFiles) {
      fail("more than " + std::to_string(kMaxFiles) + " files");
      return mod;
    }
    if (it->path().extension() != ".json") continue;
    // Lexically: fs::relative would follow a link and name where it leads.
    std::string rel = it->path().lexically_relative(assets->folder).generic_string();
    std::string fileLabel = label + "/" + rel;
    fs::path real;
    std::string error;
    // The name comes from where the entry sits, but the file read later is the resolved one, so a
    // link to a file outside the mod is refused here.
    if (!assets->Resolve(rel, real, error)) {
      mod.errors.push_back(fileLabel + ": " + error);
      continue;
    }
    // Subfolders do not count towards the name: a/Wheel.json and b/Wheel.json are both "Wheel",
    // and the second one met is an error.
    std::string name = it->path().stem().string();
    if (files.count(name)) {
      mod.errors.push_back(fileLabel + ": the name \"" + name + "\" is already used by " + labels[name]);
      continue;
    }
    files[name] = real;
    labels[name] = fileLabel;
    assets->templates.insert(name);
  }
  if (files.empty() && mod.errors.empty()) fail("no templates (.json files)");

  // Parsed and registered all at once, so the mod's templates can use each other.
  std::vector<std::shared_ptr<eng::Template>> parsed;
  // The map runs in name order, which also fixes the order of the mod's buttons whatever order the
  // folder was listed in.
  for (auto& [name, path] : files) {
    const std::string& fileLabel = labels[name];
    std::string text, error;
    if (eng::ReadFileBounded(path.string(), text, error) != eng::ReadResult::Ok) {
      mod.errors.push_back(Relabel(error, path, fileLabel));
      continue;
    }
    std::vector<std::string> errors;
    auto t = eng::Template::Parse(text, fileLabel, errors);
    // Other templates find this one by its file name, so a different declared name is an error.
    // The template is kept for now, which lets the checks below report its other problems too.
    if (t && t->name != name)
      errors.push_back(fileLabel + ": declares template \"" + t->name + "\" but the file is named " + name + ".json");
    mod.errors.insert(mod.errors.end(), errors.begin(), errors.end());
    if (!t) continue;
    t->name = assets->Qualified(name);
    t->file = fileLabel;
    // Must be set before the check below, as this scope is what leads the template's asset names
    // to the mod's files.
    t->assets = assets;
    parsed.push_back(t);
  }
  for (auto& t : parsed) eng::Template::Register(t);

  for (auto& t : parsed) {
    ModItem item;
    item.prefab = t;
    bool named = false;
    // The callback receives the root of the checked template; its name tag and first sprite are
    // copied out here, the sprite serving as icon unless an icon file replaces it.
    auto errors = eng::content::CheckTemplate(*t, [&](eng::Object& root) {
      if (auto* n = root.GetComponent<ItemName>()) {
        named = true;
        item.itemName = n->itemName;
      }
      item.icon = FirstSprite(root);
    });
    mod.errors.insert(mod.errors.end(), errors.begin(), errors.end());
    // Without a name tag it is a part of the mod's items (a projectile, a wheel), not a button.
    if (!named) continue;
    // "mod:duck/RubberDuck" gives "RubberDuck". The first '/' is the right one because a mod's
    // name cannot contain any.
    std::string local = t->name.substr(t->name.find('/') + 1);
    fs::path iconFile;
    std::string error;
    // The icon is looked for at the top of the mod's folder even when the template lies in a
    // subfolder. Having none is no error; one that fails to load is.
    if (assets->Resolve(local + "_icon.svg", iconFile, error) && fs::exists(iconFile, ec)) {
      auto icon = eng::Sprite::Load(assets->Qualified(local + "_icon"), iconFile.string(), error);
      if (icon) item.icon = icon;
      else mod.errors.push_back(Relabel(error, iconFile, label + "/" + local + "_icon.svg"));
    }
    mod.items.push_back(std::move(item));
  }
  if (mod.items.empty() && mod.errors.empty())
    fail("no items: a template becomes an item button when its root has an ItemName");
  if (!mod.ok()) {
    // All or nothing: templates that passed go too, since they may use one that failed.
    for (auto& t : parsed) eng::Template::Unregister(t->name);
    mod.items.clear();
  }
  return mod;
}

std::vector<Mod> LoadAll(const std::string& modsFolder) {
  std::vector<Mod> out;
  std::error_code ec;
  if (!fs::is_directory(modsFolder, ec)) return out;
  std::vector<fs::path> folders;
  for (fs::directory_iterator it(modsFolder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Folders beyond the limit are left out without an error, and which ones depends on the
    // listing order, as sorting comes later.
    if (folders.size() >= kMaxFiles) break;
    if (it->is_directory(ec)) folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());  // directory order differs between machines
  fs::path root = fs::weakly_canonical(modsFolder, ec);
  for (auto& f : folders) {
    // A link to a folder elsewhere would bring in files the player never put here.
    if (!Inside(fs::weakly_canonical(f, ec), root)) {
      Mod m;
      m.name = f.filename().string();
      m.folder = f.string();
      m.errors.push_back("mods/" + m.name + ": a link leading out of the mods folder");
      out.push_back(std::move(m));
      continue;
    }
    out.push_back(Load(f.string()));
  }
  return out;
}

namespace {
// `unshown` keeps the errors of skipped mods until they are taken; `folder` tells which data
// folder `mods` was loaded from.
struct InstalledState {
  std::string folder;
  bool loaded = false;
  std::vector<Mod> mods;
  std::vector<std::string> unshown;
};
InstalledState& State() {
  static InstalledState s;
  return s;
}
}  // namespace

// The reference stays good for the whole run, but its contents are replaced when the data folder
// changes, so don't keep pointers to single mods.
const std::vector<Mod>& Installed() {
  InstalledState& s = State();
  std::string folder = eng::UserData::Folder() + "/mods";
  if (s.loaded && s.folder == folder) return s.mods;
  s = InstalledState{};
  s.folder = folder;
  s.loaded = true;
  s.mods = LoadAll(folder);
  for (const Mod& m : s.mods) {
    if (m.ok()) {
      eng::Log::Info("mod \"" + m.name + "\": " + std::to_string(m.items.size()) + " item(s)");
      continue;
    }
    for (auto& e : m.errors) eng::Log::Error(e);
    eng::Log::Error("mod \"" + m.name + "\" skipped: " + std::to_string(m.errors.size()) + " problem(s)");
    s.unshown.insert(s.unshown.end(), m.errors.begin(), m.errors.end());
  }
  return s.mods;
}

std::vector<std::string> TakeUnshownErrors() {
  // Makes sure the mods are loaded first; otherwise an early call would find nothing to take.
  Installed();
  return std::exchange(State().unshown, {});
}

}  // namespace mods

RB_TYPE(ModsPage)

void ModsPage::Describe(eng::TypeInfo& t) {
  t.field("page", &ModsPage::page);
  t.field("slot", &ModsPage::slot);
  t.field("icon", &ModsPage::icon);
  t.field("color", &ModsPage::color);
  t.field("backgroundColor", &ModsPage::backgroundColor);
  t.field("message", &ModsPage::message);
  t.field("messageSeconds", &ModsPage::messageSeconds);
  t.field("messageLines", &ModsPage::messageLines);
}

void ModsPage::Awake() {
  size_t buttons = 0;
  if (page && slot) {
    for (const Mod& m : mods::Installed())
      for (const ModItem& item : m.items) {
        eng::Object* o = eng::Instantiate(*slot, &page->transform());
        auto* button = o ? o->GetComponent<ItemButton>() : nullptr;
        // Only buttons really made are counted, so a slot without an ItemButton does not bring up
        // a tab for an empty page.
        if (!button) continue;
        // "<mod>.<Item>": scripts and tests press it by a path, where '/' would split the name.
        o->name = m.name + "." + item.prefab->name.substr(item.prefab->name.find('/') + 1);
        button->prefab = item.prefab;
        button->icon = item.icon;
        ++buttons;
      }
  }
  auto* bar = GetComponent<TabButtonsController>();
  if (buttons && bar) {
    Tab tab;
    tab.icon = icon;
    tab.tab = page;
    tab._color = color;
    tab._backgroundColor = backgroundColor;
    bar->tabs.push_back(tab);
  }

  // Taken before looking at `message`, so a page without one uses the errors up as well; the log
  // already has them.
  std::vector<std::string> errors = mods::TakeUnshownErrors();
  if (errors.empty() || !message) return;
  bool russian = eng::Device::systemLanguage() == eng::SystemLanguage::Russian;
  std::string text = russian ? "Моды с ошибками пропущены (подробности в журнале; нажмите, чтобы закрыть):"
                             : "Mods with problems were skipped (the log has them all; tap to close):";
  // With 9 errors and 6 lines, six are listed and the last line says "and 3 more". A negative
  // setting counts as 0, as the cast would otherwise turn it into a huge number.
  size_t listed = std::min(errors.size(), static_cast<size_t>(std::max(0, messageLines)));
  for (size_t i = 0; i < listed; ++i) text += "\n" + errors[i];
  if (errors.size() > listed)
    text += "\n" + std::string(russian ? "ещё " : "and ") + std::to_string(errors.size() - listed) +
            (russian ? "" : " more");
  message->text = text;
  if (auto* panel = message->transform().parent()) panel->gameObject().SetActive(true);
  shownAt_ = world().time.unscaledTime;
}

void ModsPage::Update() {
  // A negative `shownAt_` means no message is waiting to be hidden. It is reset below, so the
  // panel is switched off once and not again every frame.
  if (shownAt_ < 0 || !message) return;
  if (world().time.unscaledTime - shownAt_ < messageSeconds) return;
  shownAt_ = -1;
  if (auto* panel = message->transform().parent()) panel->gameObject().SetActive(false);
}

}  // namespace game
