#include "tests/fuzz/entries.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/camera/camera.hpp"
#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"
#include "game/persistence/save_and_load.hpp"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  std::abort();
}

// One scratch folder per process, under RAGBOX_FUZZ_SCRATCH or in memory when
// the machine has /dev/shm so that the store's fsync costs nothing. Removed on
// a normal exit; libFuzzer may leave it, so scripts/fuzz.sh points it at a
// folder of its own that it removes.
const fs::path& ScratchRoot() {
  // Never freed: the exit handler below runs after static objects are gone.
  static const fs::path* root = [] {
    const char* base = std::getenv("RAGBOX_FUZZ_SCRATCH");
    if (!base || !*base) base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/ragbox-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) Broken("cannot create a scratch folder under " + std::string(base));
    auto* path = new fs::path(pattern);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchRoot(), ec);
    });
    // The game's log is kept in memory: keep it short over millions of runs.
    eng::Log::SetCapacity(256);
    eng::Log::SetSink({});
    return path;
  }();
  return *root;
}

// An empty folder `name` under the scratch root.
std::string FreshFolder(const std::string& name) {
  fs::path dir = ScratchRoot() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir.string();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Broken("cannot write " + path.string());
}

void ReadEveryWay(const std::string& key) {
  using game::SaveAndLoad;
  (void)SaveAndLoad::TryGet<int>(key, 0);
  (void)SaveAndLoad::TryGet<int64_t>(key, 0);
  (void)SaveAndLoad::TryGet<unsigned>(key, 0);
  (void)SaveAndLoad::TryGet<double>(key, 0.0);
  (void)SaveAndLoad::TryGet<float>(key, 0.0f);
  (void)SaveAndLoad::TryGet<bool>(key, false);
  (void)SaveAndLoad::TryGet<std::string>(key, "");
  (void)SaveAndLoad::TryGet<std::vector<int>>(key, {});
  (void)SaveAndLoad::TryGet<std::vector<std::string>>(key, {});
}

// A world set up the way the headless runner sets one up.
struct FuzzWorld {
  eng::World world;
  FuzzWorld() {
    world.MakeCurrent();
    eng::AppOptions options;
    options.headless = true;
    eng::SetupWorld(world, options);
    world.time.fixedDeltaTime = 0.02f;
  }
};

// Content loading reads templates, sprites and sounds by name: a scratch
// content root links to the real folders and holds the fuzzed scene itself.
const std::string& ScratchContent() {
  static const std::string root = [] {
    fs::path dir = ScratchRoot() / "content";
    std::error_code ec;
    fs::create_directories(dir / "scenes", ec);
    fs::path real = eng::content::Root();
    for (auto& entry : fs::directory_iterator(real, ec)) {
      if (entry.path().filename() == "scenes") continue;
      fs::create_symlink(fs::absolute(entry.path()), dir / entry.path().filename(), ec);
    }
    WriteFile(dir / "scenes" / "build.json", "[\"Fuzz\"]");
    WriteFile(dir / "scenes" / "Fuzz.json", "{\"scene\": \"Fuzz\"}");
    eng::content::SetRoot(dir.string());
    return dir.string();
  }();
  return root;
}

}  // namespace

Outcome SaveStore(std::string_view bytes) {
  using game::SaveAndLoad;
  const std::string dir = FreshFolder("save");
  WriteFile(fs::path(dir) / "data.json", bytes);
  SaveAndLoad::ResetForTests(dir);
  Outcome o;
  o.accepted = SaveAndLoad::Load();
  if (!o.accepted) o.errors.push_back("data.json: not a JSON object");
  auto before = SaveAndLoad::data();
  for (size_t i = 0; i < before.size() && i < 64; ++i) ReadEveryWay(before[i].first);
  for (auto k : {game::keys::kStars, game::keys::kItems, game::keys::kOfferEnabled, game::keys::kRewardDay})
    ReadEveryWay(std::string(k));
  // Whatever was read must survive a save and a fresh start unchanged.
  SaveAndLoad::Save();
  SaveAndLoad::ResetForTests(dir);
  if (!SaveAndLoad::Load()) Broken("data.json written by Save does not load");
  if (SaveAndLoad::data() != before) Broken("data.json does not load back to what was saved");
  SaveAndLoad::ResetForTests("");
  return o;
}

Outcome Prefs(std::string_view bytes) {
  const std::string dir = FreshFolder("prefs");
  WriteFile(fs::path(dir) / "prefs.json", bytes);
  eng::UserData::SetOverride(dir);
  eng::PlayerPrefs::ResetForTests();
  size_t warnings = eng::Log::Count("PlayerPrefs:");
  Outcome o;
  for (const char* key : {"tutorial", "TicketsValue", "ScoreCameramen", "StartTime_0", ""}) {
    (void)eng::PlayerPrefs::GetInt(key, 1);
    (void)eng::PlayerPrefs::GetFloat(key, 1);
    (void)eng::PlayerPrefs::GetString(key, "x");
    (void)eng::PlayerPrefs::HasKey(key);
  }
  o.accepted = eng::Log::Count("PlayerPrefs:") == warnings;
  if (!o.accepted) o.errors.push_back(eng::Log::Lines().empty() ? "prefs.json: rejected" : eng::Log::Lines().back().text);
  std::string text = eng::PlayerPrefs::ToJsonText();
  if (eng::Json::parse(text, nullptr, false).is_discarded()) Broken("PlayerPrefs::ToJsonText is not JSON");
  // A change forces a save; the saved file must load back to the same values.
  eng::PlayerPrefs::SetInt("fuzz marker", 7);
  text = eng::PlayerPrefs::ToJsonText();
  if (!eng::PlayerPrefs::Save()) Broken("PlayerPrefs::Save failed");
  eng::PlayerPrefs::ResetForTests();
  if (eng::PlayerPrefs::ToJsonText() != text) Broken("prefs.json does not load back to what was saved");
  eng::PlayerPrefs::ResetForTests();
  eng::UserData::SetOverride("");
  return o;
}

Outcome TemplateDoc(std::string_view bytes) {
  ScratchContent();
  Outcome o;
  auto t = eng::Template::Parse(std::string(bytes), "templates/Fuzz.json", o.errors);
  if (!t) return o;
  FuzzWorld fw;
  eng::BuildResult r = eng::InstantiateChecked(*t, nullptr, eng::Vec2{1, 2});
  o.errors.insert(o.errors.end(), r.errors.begin(), r.errors.end());
  o.accepted = r.root && o.errors.empty();
  fw.world.Step(2);
  if (r.root) fw.world.Destroy(r.root);
  fw.world.Step(1);
  return o;
}

Outcome SceneDoc(std::string_view bytes) {
  fs::path root = ScratchContent();
  WriteFile(root / "scenes" / "Fuzz.json", bytes);
  Outcome o;
  FuzzWorld fw;
  eng::content::SceneLoad load = eng::content::BuildScene(fw.world, "Fuzz");
  o.errors = load.errors;
  o.accepted = load.found && load.errors.empty();
  fw.world.Step(2);
  return o;
}

Outcome InputScriptDoc(std::string_view bytes) {
  Outcome o;
  eng::InputScript script;
  std::string error;
  o.accepted = eng::InputScript::ParseText(std::string(bytes), script, error);
  if (!o.accepted) {
    o.errors.push_back(error);
    return o;
  }
  FuzzWorld fw;
  eng::Object* cam = fw.world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>();
  cam->transform().SetPosition(eng::Vec3{0, 0, -10});
  // Plays until the last event is fed, bounded so a far-off "t" stays cheap.
  eng::ScriptPlayer player(std::move(script));
  for (int frame = 0; frame < 200 && !player.Finished(); ++frame) {
    player.Feed(fw.world, frame, frame * eng::kHeadlessFrameSeconds);
    fw.world.Frame(eng::kHeadlessFrameSeconds);
  }
  fw.world.Step(2);
  return o;
}

const std::vector<Target>& Targets() {
  static const std::vector<Target> all = {
      {"save_store", &SaveStore},   {"prefs", &Prefs},
      {"template", &TemplateDoc},   {"scene", &SceneDoc},
      {"input_script", &InputScriptDoc},
  };
  return all;
}

}  // namespace fuzz
