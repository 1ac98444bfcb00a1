/*
 * Finds template and scene files by name, builds them into a world and checks them without waking
 * anything. The index of names is scanned on first use and parsed templates are cached with their
 * errors; SetRoot drops both. Loading and checking a scene share BuildSceneInto, and checking
 * builds under the inactive holder of a throwaway Scratch world. Problems are gathered as strings,
 * and one bad field does not stop the rest. Install hands World the scene builder and checker, so
 * it has to run before World loads a scene by name.
 */
#include "engine/content/content.hpp"
#include "engine/core/scene_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/content/loader.hpp"
#include "engine/content/template.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace fs = std::filesystem;

namespace eng::content {

namespace {

// The static is filled on first use, so static initialisers elsewhere can call this in any order.
// A variable that is set but empty counts as unset; the last resort, "content", is relative to the
// working directory.
std::string& RootRef() {
  static std::string root = [] {
    if (const char* e = std::getenv("RAGBOX_CONTENT_DIR"); e && *e) return std::string(e);
#ifdef RAGBOX_CONTENT_DIR
    return std::string(RAGBOX_CONTENT_DIR);
#else
    return std::string("content");
#endif
  }();
  return root;
}

struct Index {
  bool built = false;
  std::map<std::string, std::string> templates;  // name -> absolute file
  std::map<std::string, std::string> scenes;
  std::vector<std::string> errors;
};

Index& TheIndex() {
  static Index index;
  return index;
}

// Indexes files by stem alone, so subfolders do not make a name unique. A missing folder is no
// error and leaves the map as it was.
void ScanFolder(const fs::path& dir, std::map<std::string, std::string>& into, std::vector<std::string>& errors,
                const fs::path& skip) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json" && it->path() != skip) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());  // directory order differs between machines
  for (auto& f : files) {
    std::string name = f.stem().string();
    // emplace keeps an existing entry, so the first file in path order wins: with a/Door.json and
    // b/Door.json, the second is reported and left out.
    auto [pos, added] = into.emplace(name, f.string());
    if (!added)
      errors.push_back(RelativeName(f.string()) + ": the name \"" + name + "\" is already used by " +
                       RelativeName(pos->second));
  }
}

Index& BuiltIndex() {
  Index& ix = TheIndex();
  if (!ix.built) {
    ix.built = true;
    fs::path root(Root());
    ScanFolder(root / "templates", ix.templates, ix.errors, {});
    // build.json is a list of scene names, not a scene. Paths are compared as spelled, so the
    // skipped one must be put together from the same root as the folder.
    ScanFolder(root / "scenes", ix.scenes, ix.errors, root / "scenes" / "build.json");
  }
  return ix;
}

// Both members can be set: an unknown key leaves a usable template with an error beside it. A null
// t with errors remembers a file that failed, so it is not read again on the next lookup.
struct CachedTemplate {
  std::shared_ptr<Template> t;
  std::vector<std::string> errors;
};

std::map<std::string, CachedTemplate>& TemplateCache() {
  static std::map<std::string, CachedTemplate> cache;
  return cache;
}

// Keeps the first of equal messages and their order. insert copies the string into the set, which
// leaves e intact for the move.
std::vector<std::string> Dedupe(std::vector<std::string> v) {
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (auto& e : v)
    if (seen.insert(e).second) out.push_back(std::move(e));
  return out;
}

std::shared_ptr<Template> TemplateFromJson(const Json& j, const std::string& file, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back(file + ": a template file must be an object, or {\"template\": \"Name\", \"root\": {...}}");
    return nullptr;
  }
  auto t = std::make_shared<Template>();
  t->file = file;
  // In the short form a "template" key makes the root an instance of another template:
  // {"template": "Door", "overrides": {...}} in RedDoor.json defines RedDoor as a variant of Door.
  if (!j.contains("root")) {
    // The short form: the whole file is the root object, named after the file.
    t->name = fs::path(file).stem().string();
    t->root = j;
    return t;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "template" && it.key() != "root") errors.push_back(file + ": unknown key \"" + it.key() + "\"");
  // contains() first: reading a missing key of a const document is undefined.
  if (!j.contains("template") || !j["template"].is_string()) {
    errors.push_back(file + ": a template file needs \"template\": \"Name\" beside its \"root\"");
    return nullptr;
  }
  if (!j["root"].is_object()) {
    errors.push_back(file + ": root: expected an object");
    return nullptr;
  }
  t->name = j["template"].get<std::string>();
  t->root = j["root"];
  return t;
}

// Builds into a scratch world under an inactive holder: nothing wakes, so
// checking content runs none of the game's code.
std::map<std::string, SceneCheck>& SceneChecks() {
  static std::map<std::string, SceneCheck> checks;
  return checks;
}

struct Scratch {
  World world;
  Object* holder;
  // The holder is made inactive before anything is built under it. It is declared after world
  // because its initialiser uses world, and members are initialised in declaration order.
  Scratch() : holder(world.CreateObject("validation")) { holder->SetActive(false); }

  // Every component's word on where it stands, as "file: Root/Child (Type): problem".
  void CheckPlacements(const std::string& file, std::vector<std::string>& errors) const {
    std::function<void(const Transform&, const std::string&)> walk = [&](const Transform& t, const std::string& path) {
      for (auto& c : t.gameObject().components()) {
        std::string problem = c->CheckPlacement();
        if (!problem.empty()) errors.push_back(file + ": " + path + " (" + c->Type().name + "): " + problem);
      }
      for (auto* child : t.children()) walk(*child, path + "/" + child->gameObject().name);
    };
    // Starts below the holder, so its own name stays out of the reported paths.
    for (auto* root : holder->transform().children()) walk(*root, root->gameObject().name);
  }
  void RunSceneChecks(const std::string& file, std::vector<std::string>& errors) const {
    std::vector<Object*> roots;
    for (auto* root : holder->transform().children()) roots.push_back(&root->gameObject());
    for (auto& [name, check] : SceneChecks()) check(roots, file, errors);
  }
};

// A null holder builds the objects without a parent. With validating set, the world's settings are
// not reset first and references starting with "/" go unchecked.
SceneLoad BuildSceneInto(World& world, const std::string& name, bool validating, Transform* holder) {
  SceneLoad r;
  std::string path = SceneFile(name);
  if (path.empty()) {
    r.errors.push_back("scenes: no scene named \"" + name + "\"");
    return r;
  }
  content_detail::Builder b(world, validating);
  b.file = RelativeName(path);
  Json doc;
  std::string err;
  if (!content_detail::ReadJsonFile(path, doc, err)) {
    r.errors.push_back(b.file + ": " + err);
    return r;
  }
  if (!doc.is_object()) {
    r.errors.push_back(b.file + ": a scene file must be {\"scene\": \"Name\", \"settings\": {...}, \"objects\": [...]}");
    return r;
  }
  // From here on errors no longer make the load fail: a scene with a wrong name or a bad field
  // still counts as found and is built as far as it can be.
  r.found = true;
  // A scene starts from the defaults of every setting it does not name.
  if (!validating) ResetSceneSettings(world);
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "scene" && it.key() != "settings" && it.key() != "objects") b.Error("unknown key \"" + it.key() + "\"");
  if (!doc.contains("scene") || !doc["scene"].is_string()) b.Error("a scene file needs \"scene\": \"" + name + "\"");
  else if (doc["scene"].get<std::string>() != name)
    b.Error("declares scene \"" + doc["scene"].get<std::string>() + "\" but the file is named " + name + ".json");
  if (doc.contains("settings")) {
    const Json& s = doc["settings"];
    b.PushPath("settings");
    if (!s.is_object()) {
      b.Error("expected an object of settings");
    } else {
      for (auto it = s.begin(); it != s.end(); ++it) {
        b.PushPath("." + it.key());
        const SceneSetting* h = FindSceneSetting(it.key());
        if (!h) b.Error("no module handles the setting \"" + it.key() + "\"");
        else h->apply(world, it.value(), b);
        b.PopPath();
      }
    }
    b.PopPath();
  }
  {
    // BuildSceneObjects settles the references before it returns, so they are in place when the
    // scope closes and objects may wake.
    World::BuildScope scope(world);
    if (doc.contains("objects")) b.BuildSceneObjects(doc["objects"], holder);
  }
  r.errors.insert(r.errors.end(), b.errors.begin(), b.errors.end());
  return r;
}

}  // namespace

void Install() {
  static bool done = false;
  if (done) return;
  done = true;
  // Returns found rather than "no errors", so a scene with faulty fields still loads and its
  // errors go to the log.
  World::SceneBuilder() = [](World& w, const std::string& name) {
    SceneLoad r = BuildScene(w, name);
    for (auto& e : r.errors) Log::Error(e);
    return r.found;
  };
  World::SceneChecker() = [](const std::string& name) { return CheckScene(name); };
  for (auto& e : LoadProjectTables()) Log::Error(e);
}

const std::string& Root() { return RootRef(); }

// The root changes first because LoadProjectTables looks up scene names, which rescans the index
// from the new folder. Templates added through Template::Register are dropped with the cache too.
void SetRoot(const std::string& dir) {
  RootRef() = dir;
  TheIndex() = Index{};
  TemplateCache().clear();
  for (auto& e : LoadProjectTables()) Log::Error(e);
}

// Paths outside the root come back unchanged. With root /game/content,
// /game/content/scenes/Town.json gives scenes/Town.json, while /game/Town.json would give
// ../Town.json and is returned whole. rfind with position 0 is a test for the prefix.
std::string RelativeName(const std::string& absolutePath) {
  std::error_code ec;
  fs::path rel = fs::relative(absolutePath, Root(), ec);
  if (ec || rel.empty() || rel.native().rfind("..", 0) == 0) return absolutePath;
  return rel.generic_string();
}

// The two tables are independent: a missing or malformed file leaves World's current table in
// place and does not keep the other from loading.
std::vector<std::string> LoadProjectTables() {
  std::vector<std::string> errors;
  fs::path root(Root());
  std::error_code ec;

  fs::path layersFile = root / "layers.json";
  if (fs::exists(layersFile, ec)) {
    std::string file = RelativeName(layersFile.string());
    Json j;
    std::string err;
    if (!content_detail::ReadJsonFile(layersFile.string(), j, err)) {
      errors.push_back(file + ": " + err);
    } else if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array() || j["layers"].size() > 32) {
      errors.push_back(file + ": expected {\"layers\": [up to 32 names, \"\" for an unnamed layer]}");
    } else {
      // A name's position is its layer number, so ["Ground", "", "Water"] puts Water on layer 2;
      // empty names hold a place and may repeat. The table is applied whole or not at all, which
      // is why skipping a bad entry below may shift the later ones.
      std::vector<std::string> names;
      std::set<std::string> seen;
      bool ok = true;
      for (size_t i = 0; i < j["layers"].size(); ++i) {
        const Json& n = j["layers"][i];
        if (!n.is_string()) {
          errors.push_back(file + ": layers[" + std::to_string(i) + "]: expected a name or \"\"");
          ok = false;
          continue;
        }
        std::string s = n.get<std::string>();
        if (!s.empty() && !seen.insert(s).second) {
          errors.push_back(file + ": layers[" + std::to_string(i) + "]: the layer name \"" + s + "\" is used twice");
          ok = false;
        }
        names.push_back(s);
      }
      if (ok) World::SetLayerNames(names);
    }
  }

  fs::path buildFile = root / "scenes" / "build.json";
  if (fs::exists(buildFile, ec)) {
    std::string file = RelativeName(buildFile.string());
    Json j;
    std::string err;
    if (!content_detail::ReadJsonFile(buildFile.string(), j, err)) {
      errors.push_back(file + ": " + err);
    } else if (!j.is_array()) {
      errors.push_back(file + ": expected a list of scene names in build order");
    } else {
      // Unlike the layers, this list is applied even with errors. ["Menu", 5, "Town"] becomes
      // "Menu", "", "Town", and a name without a file is reported but keeps its place.
      std::vector<std::string> order;
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) {
          errors.push_back(file + ": [" + std::to_string(i) + "]: expected a scene name");
          order.emplace_back();  // keeps the later scenes at their indices
          continue;
        }
        std::string name = j[i].get<std::string>();
        if (SceneFile(name).empty()) errors.push_back(file + ": [" + std::to_string(i) + "]: no scene named \"" + name + "\"");
        order.push_back(name);
      }
      World::BuildOrder() = order;
    }
  }
  return errors;
}

std::string TemplateFile(const std::string& name) {
  auto& m = BuiltIndex().templates;
  auto it = m.find(name);
  return it == m.end() ? std::string() : it->second;
}

std::string SceneFile(const std::string& name) {
  auto& m = BuiltIndex().scenes;
  auto it = m.find(name);
  return it == m.end() ? std::string() : it->second;
}

// Lists indexed files in name order; templates known only through Template::Register are not among
// them.
std::vector<std::string> TemplateNames() {
  std::vector<std::string> v;
  for (auto& [n, f] : BuiltIndex().templates) v.push_back(n);
  return v;
}

std::vector<std::string> SceneNames() {
  std::vector<std::string> v;
  for (auto& [n, f] : BuiltIndex().scenes) v.push_back(n);
  return v;
}

std::vector<std::string> IndexErrors() { return BuiltIndex().errors; }


SceneLoad BuildScene(World& world, const std::string& name) { return BuildSceneInto(world, name, false, nullptr); }

// An error inside a template turns up again in the scenes that use it, with the same file and
// field, so the final Dedupe folds the copies into one. Loading the project tables here also
// applies them to World.
std::vector<std::string> ValidateAll() {
  std::vector<std::string> errors = IndexErrors();
  for (auto& e : LoadProjectTables()) errors.push_back(e);

  // Files that are neither templates nor scenes still have to be readable JSON.
  std::set<std::string> known;
  // Both sides of the comparison go through weakly_canonical, so links and ".." do not make one
  // file look like two. The weak form also accepts a path that does not exist, as build.json may
  // not.
  for (auto& n : TemplateNames()) known.insert(fs::weakly_canonical(TemplateFile(n)).string());
  for (auto& n : SceneNames()) known.insert(fs::weakly_canonical(SceneFile(n)).string());
  fs::path root(Root());
  known.insert(fs::weakly_canonical(root / "layers.json").string());
  known.insert(fs::weakly_canonical(root / "scenes" / "build.json").string());
  std::error_code ec;
  if (!fs::is_directory(root, ec)) errors.push_back(Root() + ": not a folder");
  // The losing file of a name clash is not in known, so it lands here and is at least checked for
  // readable JSON.
  std::vector<fs::path> others;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json" &&
        !known.count(fs::weakly_canonical(it->path()).string()))
      others.push_back(it->path());
  std::sort(others.begin(), others.end());
  for (auto& f : others) {
    Json j;
    std::string err;
    if (!content_detail::ReadJsonFile(f.string(), j, err)) errors.push_back(RelativeName(f.string()) + ": " + err);
  }

  for (auto& name : TemplateNames()) {
    std::vector<std::string> fileErrors;
    // The errors come from the cache entry, so they are returned even if the file was first read,
    // and its errors logged, long before.
    auto t = content_detail::FindTemplate(name, &fileErrors);
    errors.insert(errors.end(), fileErrors.begin(), fileErrors.end());
    if (!t) continue;
    for (auto& e : CheckTemplate(*t)) errors.push_back(std::move(e));
  }
  for (auto& name : SceneNames()) {
    // A new world for each scene keeps one scene's objects out of another's checks.
    Scratch s;
    SceneLoad r = BuildSceneInto(s.world, name, true, &s.holder->transform());
    errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    s.CheckPlacements(RelativeName(SceneFile(name)), errors);
    if (r.found) s.RunSceneChecks(RelativeName(SceneFile(name)), errors);
  }
  return Dedupe(std::move(errors));
}

std::vector<std::string> CheckTemplate(const Template& t, const std::function<void(Object& root)>& inspect) {
  Scratch s;
  content_detail::Builder b(s.world, true);
  Object* root = nullptr;
  {
    World::BuildScope scope(s.world);
    root = b.BuildTemplate(t, &s.holder->transform());
  }
  std::vector<std::string> errors = std::move(b.errors);
  s.CheckPlacements(t.file, errors);
  if (root && inspect) inspect(*root);
  return errors;
}

// A later check replaces an earlier one of the same name. The map is ordered, so checks run by
// name and not by order of registration.
void AddSceneCheck(const std::string& name, SceneCheck check) { SceneChecks()[name] = std::move(check); }

std::vector<std::string> CheckScene(const std::string& name) {
  Scratch s;
  SceneLoad r = BuildSceneInto(s.world, name, true, &s.holder->transform());
  if (!r.found && r.errors.empty()) r.errors.push_back("scenes: no scene named \"" + name + "\"");
  if (r.found) s.RunSceneChecks(RelativeName(SceneFile(name)), r.errors);
  return Dedupe(std::move(r.errors));
}

}  // namespace eng::content

namespace eng {

namespace content_detail {

// The cache is asked first, so a registered template hides a file of the same name. A name with no
// file is not cached and is looked up again next time. The result is shared, so it outlives the
// removal of its cache entry.
std::shared_ptr<Template> FindTemplate(const std::string& name, std::vector<std::string>* fileErrors) {
  auto& cache = content::TemplateCache();
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::string path = content::TemplateFile(name);
    if (path.empty()) return nullptr;
    content::CachedTemplate entry;
    std::string file = content::RelativeName(path);
    Json j;
    std::string err;
    if (!ReadJsonFile(path, j, err)) {
      entry.errors.push_back(file + ": " + err);
    } else {
      entry.t = content::TemplateFromJson(j, file, entry.errors);
      // The file's name wins over the declared one, because lookups and the cycle check in
      // BuildTemplate go by it: Door.json declaring "Gate" is reported and used as "Door".
      if (entry.t && entry.t->name != name) {
        entry.errors.push_back(file + ": declares template \"" + entry.t->name + "\" but the file is named " + name +
                               ".json");
        entry.t->name = name;
      }
    }
    // Reported once, when the file is first read; the cache keeps the verdict.
    for (auto& e : entry.errors) Log::Error(e);
    it = cache.emplace(name, std::move(entry)).first;
  }
  if (fileErrors) *fileErrors = it->second.errors;
  return it->second.t;
}

}  // namespace content_detail

std::shared_ptr<Template> Template::Find(const std::string& name) { return content_detail::FindTemplate(name, nullptr); }

// The result is not cached; Register makes it available by name. In the short form the file
// argument also names the template, so "extra/Door.json" gives "Door" even if no such file exists.
std::shared_ptr<Template> Template::Parse(const std::string& text, const std::string& file,
                                          std::vector<std::string>& errors) {
  Json j;
  std::string error;
  if (!ParseJsonBounded(text, file, j, error)) {
    errors.push_back(error);
    return nullptr;
  }
  return content::TemplateFromJson(j, file, errors);
}

void Template::Register(std::shared_ptr<Template> t) {
  if (!t) return;
  // Copied out because t is moved from in the statement that uses the name as its key. An entry
  // already there is replaced, a remembered failure included.
  std::string name = t->name;
  content::TemplateCache()[name] = content::CachedTemplate{std::move(t), {}};
}

// The next lookup falls back to the file of that name, if there is one, and reads it afresh.
void Template::Unregister(const std::string& name) { content::TemplateCache().erase(name); }

// A parent decides the world; without one the current world is used. The root can be set while
// errors is not empty, so callers have to look at both.
BuildResult InstantiateChecked(const Template& t, Transform* parent, std::optional<Vec2> position) {
  BuildResult r;
  World* wp = parent ? &parent->world() : World::CurrentOrNull();
  if (!wp) {
    r.errors.push_back(t.file + ": cannot instantiate \"" + t.name + "\" with no world");
    return r;
  }
  World& w = *wp;
  content_detail::Builder b(w, false);
  {
    // Awake and OnEnable wait until every field and reference is in place.
    World::BuildScope scope(w);
    r.root = b.BuildTemplate(t, parent);
    // Replaces the position the template gave its root, while the scope is still open, so
    // components wake at the final place.
    if (r.root && position) r.root->transform().SetPosition(*position);
  }
  r.errors = std::move(b.errors);
  return r;
}

Object* Instantiate(const Template& t, Transform* parent, std::optional<Vec2> position) {
  BuildResult r = InstantiateChecked(t, parent, position);
  for (auto& e : r.errors) Log::Error(e);
  return r.root;
}

}  // namespace eng
