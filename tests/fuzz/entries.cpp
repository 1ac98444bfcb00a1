/*
 * Feeds arbitrary bytes to the program's loaders and then uses whatever they produced: saves,
 * preferences, templates, scenes, input scripts, mods, remote configuration, images and physics
 * values. An entry reports refused input in its Outcome, while a broken promise of the code, such
 * as a save that does not load back, ends the process through Broken. Files go to a scratch
 * folder, and the global stores and content root are pointed there before use. Some entries build
 * a small world for the run; those that need the real sandbox share one scene kept for the life of
 * the process and have to clear it after them. Targets() pairs the entries with their names.
 */
#include "tests/fuzz/entries.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/camera/camera.hpp"
#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "game/persistence/sandbox_saves.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/sandbox/mods.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/tool_modes.hpp"
#include "game/services/ad.hpp"
#include "platform/backend.hpp"

#include <SDL.h>

namespace fs = std::filesystem;

namespace fuzz {
namespace {

// Aborts rather than throws, so no handler in the code under test can swallow the finding and the
// fuzzer sees a crash. abort() skips the exit handlers, so the scratch folder stays behind.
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
    // A variable set to an empty string counts as unset.
    if (!base || !*base) base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/ragbox-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable buffer, and
    // `pattern` holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) Broken("cannot create a scratch folder under " + std::string(base));
    auto* path = new fs::path(pattern);
    // By the time this runs `root` is set, so the call returns the folder and does not make
    // another. The error code keeps remove_all from throwing during exit.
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
  // Wipes what the last run left under the same name, so users that must not disturb each other
  // need different names. Errors are dropped here; a folder that could not be made shows up when
  // WriteFile fails in it.
  fs::path dir = ScratchRoot() / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir.string();
}

// Binary mode and an explicit length keep the input exact, zero bytes and line ends included.
void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Broken("cannot write " + path.string());
}

// Reads one key as each of these types, whatever is stored there. The values are thrown away: the
// point is that a mismatch gives back the default and does not crash.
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
  // Lives as long as the entry's local variable, so objects from one input do not reach the next.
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
  // Built on the first call and kept. Later calls return the same folder, with Fuzz.json as the
  // last scene run left it.
  static const std::string root = [] {
    fs::path dir = ScratchRoot() / "content";
    std::error_code ec;
    fs::create_directories(dir / "scenes", ec);
    // Must be read before SetRoot below, which makes the scratch folder the root.
    fs::path real = eng::content::Root();
    for (auto& entry : fs::directory_iterator(real, ec)) {
      // "scenes" is made as a real folder, not linked, so that writing the fuzzed scene cannot
      // reach the real one. For the same reason build.json is not linked below: writing through a
      // link would change the original.
      if (entry.path().filename() == "scenes") continue;
      // The target is made absolute because a relative link would be resolved from the folder that
      // holds the link.
      fs::create_symlink(fs::absolute(entry.path()), dir / entry.path().filename(), ec);
    }
    // The real scenes too (the sandbox scene for the entries that play in it).
    for (auto& entry : fs::directory_iterator(real / "scenes", ec))
      if (entry.path().filename() != "build.json")
        fs::create_symlink(fs::absolute(entry.path()), dir / "scenes" / entry.path().filename(), ec);
    WriteFile(dir / "scenes" / "build.json", "[\"Fuzz\"]");
    // A minimal scene to start with; SceneDoc writes its input over it.
    WriteFile(dir / "scenes" / "Fuzz.json", "{\"scene\": \"Fuzz\"}");
    eng::content::SetRoot(dir.string());
    return dir.string();
  }();
  return root;
}

}  // namespace

// Goes on after a refused file too: the store must still be readable, save, and load back what it
// held.
Outcome SaveStore(std::string_view bytes) {
  using game::SaveAndLoad;
  const std::string dir = FreshFolder("save");
  WriteFile(fs::path(dir) / "data.json", bytes);
  SaveAndLoad::ResetForTests(dir);
  Outcome o;
  o.accepted = SaveAndLoad::Load();
  if (!o.accepted) o.errors.push_back("data.json: not a JSON object");
  // A copy, since it is compared with the store after the reset. The loop stops at 64 keys so that
  // a document with thousands does not use up the run.
  auto before = SaveAndLoad::data();
  for (size_t i = 0; i < before.size() && i < 64; ++i) ReadEveryWay(before[i].first);
  for (auto k : {game::keys::kStars, game::keys::kItems, game::keys::kOfferEnabled, game::keys::kRewardDay})
    ReadEveryWay(std::string(k));
  // Whatever was read must survive a save and a fresh start unchanged.
  SaveAndLoad::Save();
  // Drops the values in memory, so the Load that follows can get them only from the file just
  // written.
  SaveAndLoad::ResetForTests(dir);
  if (!SaveAndLoad::Load()) Broken("data.json written by Save does not load");
  if (SaveAndLoad::data() != before) Broken("data.json does not load back to what was saved");
  SaveAndLoad::ResetForTests("");
  return o;
}

// Prefs have no load call that reports success, so acceptance is judged by the log: no new
// "PlayerPrefs:" line after the reads means the file was taken. The count is therefore made after
// the reset and before the first read.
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
  // These arguments make the parser return a discarded value on bad text and not throw.
  if (eng::Json::parse(text, nullptr, false).is_discarded()) Broken("PlayerPrefs::ToJsonText is not JSON");
  // A change forces a save; the saved file must load back to the same values.
  eng::PlayerPrefs::SetInt("fuzz marker", 7);
  // Taken again so that the expected text includes the marker.
  text = eng::PlayerPrefs::ToJsonText();
  if (!eng::PlayerPrefs::Save()) Broken("PlayerPrefs::Save failed");
  // Forgets the values in memory, so the text compared next has to come from the saved file.
  eng::PlayerPrefs::ResetForTests();
  if (eng::PlayerPrefs::ToJsonText() != text) Broken("prefs.json does not load back to what was saved");
  eng::PlayerPrefs::ResetForTests();
  eng::UserData::SetOverride("");
  return o;
}

// Parses first and builds a world only for a document that passes, which keeps refused input
// cheap.
Outcome TemplateDoc(std::string_view bytes) {
  ScratchContent();
  Outcome o;
  auto t = eng::Template::Parse(std::string(bytes), "templates/Fuzz.json", o.errors);
  if (!t) return o;
  FuzzWorld fw;
  eng::BuildResult r = eng::InstantiateChecked(*t, nullptr, eng::Vec2{1, 2});
  o.errors.insert(o.errors.end(), r.errors.begin(), r.errors.end());
  // A build can return a root and errors together, and that counts as refused. What was built is
  // still stepped, because a partial object must not crash either.
  o.accepted = r.root && o.errors.empty();
  fw.world.Step(2);
  // The step after this runs the world once more with the object gone, to bring out anything that
  // still refers to it.
  if (r.root) fw.world.Destroy(r.root);
  fw.world.Step(1);
  return o;
}

// The world is stepped even when the load reported errors, so a half-built scene has to run as
// well.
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
    // Events go in before the frame that is to see them. The time is worked out from the frame
    // number and not summed up, so rounding does not build up over the run.
    player.Feed(fw.world, frame, frame * eng::kHeadlessFrameSeconds);
    fw.world.Frame(eng::kHeadlessFrameSeconds);
  }
  fw.world.Step(2);
  return o;
}

namespace {
// The sandbox scene, loaded once per process: loading it is most of a run's cost.
struct SandboxWorld {
  // The content root and both stores are redirected before the scene loads, so that loading cannot
  // touch a player's real data. If the scene does not load, no sandbox entry can test anything,
  // hence Broken.
  eng::World world;
  SandboxWorld() {
    ScratchContent();
    eng::UserData::SetOverride(FreshFolder("sandbox-data"));
    game::SaveAndLoad::ResetForTests(FreshFolder("sandbox-store"));
    world.MakeCurrent();
    eng::AppOptions options;
    options.headless = true;
    eng::SetupWorld(world, options);
    world.time.fixedDeltaTime = 0.02f;
    if (!world.LoadSceneNow("Game")) Broken("the sandbox scene does not load");
    world.Step(2);
  }
};
SandboxWorld& Sandbox() {
  // The constructor empties the two store folders once. The lines below only point the stores back
  // at them, so what has been saved there stays between runs.
  static SandboxWorld* w = new SandboxWorld();  // never freed: see ScratchRoot
  // Other entries point the stores elsewhere; stars the sandbox earns stay in scratch.
  eng::UserData::SetOverride((ScratchRoot() / "sandbox-data").string());
  game::SaveAndLoad::ResetForTests((ScratchRoot() / "sandbox-store").string());
  // A FuzzWorld from another entry may have made itself current since the last call.
  w->world.MakeCurrent();
  return *w;
}
// Spawned things are children of the object that carries the spawner, so this is both the parent
// to build under and the place to look for them.
eng::Object* ItemsRoot(eng::World& w) {
  auto* spawner = w.FindFirst<game::SpawnObject>(true);
  if (!spawner) Broken("the sandbox scene has no spawner");
  return &spawner->gameObject();
}
// Without this, bodies left by one input would collide with those of the next, and a crash would
// not repeat from its input alone.
void ClearSandbox(eng::World& w) {
  for (eng::Transform* t : ItemsRoot(w)->transform().children()) w.Destroy(&t->gameObject());
  w.Step(1);
}
// Catches NaN and infinity that got past the loaders into the simulation. Bodies on inactive
// objects are skipped.
void CheckFinite(eng::World& w) {
  for (auto* rb : ItemsRoot(w)->GetComponentsInChildren<eng::Rigidbody2D>(true)) {
    eng::Vec2 p = rb->position();
    if (rb->gameObject().activeInHierarchy() && (!std::isfinite(p.x) || !std::isfinite(p.y)))
      Broken("a body in the sandbox is at a position that is not finite");
  }
}
}  // namespace

// Makes a mod folder with the input as its one item and a valid picture beside it, so that an item
// naming duck.svg can get as far as being drawn from it.
Outcome ModDoc(std::string_view bytes) {
  SandboxWorld& sw = Sandbox();
  const fs::path mods = FreshFolder("mods");
  fs::create_directories(mods / "fuzzmod");
  WriteFile(mods / "fuzzmod" / "Item.json", bytes);
  WriteFile(mods / "fuzzmod" / "duck.svg",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"4\"/></svg>");
  // The folder has the same path on each run, so a sprite cached for an earlier input could
  // otherwise answer for this one.
  eng::Sprite::ClearCache();
  game::Mod mod = game::mods::Load((mods / "fuzzmod").string());
  Outcome o;
  o.errors = mod.errors;
  o.accepted = mod.ok();
  // A mod is taken whole or not at all: once it is not ok() its item list must be empty.
  if (!mod.ok() && !mod.items.empty()) Broken("a skipped mod kept items");
  for (auto& item : mod.items) {
    // Items are dropped in one after another and stay, so later ones can collide with earlier ones
    // before the check.
    eng::InstantiateChecked(*item.prefab, &ItemsRoot(sw.world)->transform(), eng::Vec2{0, 3});
    sw.world.Step(3);
    CheckFinite(sw.world);
  }
  // Takes the mod's templates out of the registry by name, so they do not carry over to the next
  // input.
  for (auto& item : mod.items) eng::Template::Unregister(item.prefab->name);
  ClearSandbox(sw.world);
  return o;
}

// Restores the input as a saved sandbox, then runs it, captures it again and empties it, checking
// between the steps.
Outcome SandboxSaveDoc(std::string_view bytes) {
  SandboxWorld& sw = Sandbox();
  Outcome o;
  eng::Json doc;
  std::string error;
  if (!eng::ParseJsonBounded(bytes, "saves/Fuzz.json", doc, error)) {
    o.errors.push_back(error);
    return o;
  }
  o.accepted = game::SandboxSaves::Restore(sw.world, doc, &error);
  if (!o.accepted) {
    o.errors.push_back(error);
    return o;
  }
  // Paused, then the bin, then play: the order that once left stale contact impulses.
  sw.world.Step(2);
  // Check returns the reason for a refusal, and an empty string means the document is good. The
  // capture is made after two steps, so it holds what the simulation made of the input and not
  // just the input.
  if (std::string why = game::SandboxSaves::Check(game::SandboxSaves::Capture(sw.world, "again")); !why.empty())
    Broken("a restored save captures back to a document that does not load: " + why);
  CheckFinite(sw.world);
  if (auto* bin = sw.world.FindFirst<game::DeleteEverything>(true)) bin->Delete();
  sw.world.Step(3);
  ClearSandbox(sw.world);
  return o;
}

// Feeds the bytes in as the stored remote configuration and checks that the values the game ends
// up with are within bounds.
Outcome RemoteConfigDoc(std::string_view bytes) {
  const std::string dir = FreshFolder("remote");
  WriteFile(fs::path(dir) / "remote_config.json", bytes);
  eng::UserData::SetOverride(dir);
  game::SaveAndLoad::ResetForTests(dir);
  game::Ad::ResetForTests();
  FuzzWorld fw;
  game::Ad::Ensure();
  // The configuration is applied in the course of frames, so the world runs until the flag is set,
  // for at most 400 * 0.02 = 8 seconds of game time.
  for (int frame = 0; frame < 400 && !game::Ad::configAlredyInitialized; ++frame) fw.world.Frame(0.02f);
  Outcome o;
  o.accepted = game::Ad::configAlredyInitialized;
  if (!o.accepted) o.errors.push_back("the remote configuration was not applied");
  // NaN fails both comparisons and so counts as out of bounds.
  auto within = [](double v, game::Ad::RemoteBounds b) { return v >= b.min && v <= b.max; };
  // The bounds are checked only for a value that came from the document; the flag tells it from
  // the built-in one.
  if (game::Ad::interstitialTimeFromRemote && !within(game::Ad::interstitialTime, game::Ad::kInterstitialSeconds))
    Broken("an interstitial interval past its bounds was taken");
  if (game::Ad::rewardsToUnlockCharacterFromRemote &&
      !within(game::Ad::rewardsToUnlockCharacter, game::Ad::kAdvertsToUnlock))
    Broken("an advert count past its bounds was taken");
  if (!std::isfinite(game::Ad::rewardsToUnlockEvent) || game::Ad::rewardsToUnlockEvent < 1)
    Broken("the adverts per level pack are not a usable count");
  // A key that yields no count passes; one that does must give from 1 to 1,000,000,000.
  for (const char* key : {"injectorsPriceStars", "rewardStars", "RewardsToUnlockCharacter"})
    if (auto n = game::Ad::RemoteCount(key, game::Ad::kStarPrice); n && (*n < 1 || *n > 1000000000))
      Broken(std::string("a count past its bounds from ") + key);
  // These are process-wide, so they are put back for the entry that runs next.
  game::Ad::ResetForTests();
  game::SaveAndLoad::ResetForTests("");
  eng::UserData::SetOverride("");
  return o;
}

// Takes the input as PNG or as SVG by its first bytes and draws it, since part of the decoding
// happens only when the picture is rendered.
Outcome ImageDoc(std::string_view bytes) {
  // SDL keeps its error text per thread until SDL_Quit; without it the leak
  // check at exit counts that text as lost.
  static const bool quitAtExit = (std::atexit([] { SDL_Quit(); }), true);
  (void)quitAtExit;
  Outcome o;
  std::string text(bytes);
  std::shared_ptr<eng::Sprite> sprite;
  // rfind with position 0 tests for a prefix without searching the rest of the text.
  if (text.rfind("\x89PNG", 0) == 0) {
    sprite = std::make_shared<eng::Sprite>();
    sprite->name = "fuzz png";
    // PNG bytes go into the sprite directly and not through FromSvg, so the sizes that would come
    // from parsing are set by hand: 64 x 64 pixels, then divided by the pixels per unit.
    sprite->svg = text;
    sprite->pixelSize = {64, 64};
    sprite->size = sprite->pixelSize / sprite->pixelsPerUnit;
  } else {
    std::string error;
    sprite = eng::Sprite::FromSvg("fuzz svg", text, &error);
    if (!sprite) {
      o.errors.push_back(error);
      return o;
    }
  }
  // Set before drawing. For a PNG it says only that the first bytes matched; damaged data behind
  // them still has to get through the renderer.
  o.accepted = true;
  FuzzWorld fw;
  eng::Object* cam = fw.world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>()->orthographicSize = 1;
  cam->transform().SetPosition(eng::Vec3{0, 0, -10});
  fw.world.CreateObject("Picture")->AddComponent<eng::SpriteRenderer>()->sprite = sprite;
  fw.world.Step(1);
  platform::RenderScreenshot(fw.world, (ScratchRoot() / "image.png").string(), 64, 64, false);
  return o;
}

Outcome PhysicsNumbers(std::string_view bytes) {
  // Ten numbers, each from four bytes as a float: every bit pattern, NaN,
  // infinities and 1e38 included.
  float n[10] = {1, 1, 1, 1, 1, 0.5f, 0, 0, 0, 0};
  // A number is taken only if all four of its bytes are there, and the others keep the defaults
  // above: 10 bytes set n[0] and n[1]. memcpy is used because the input need not be aligned for a
  // float.
  for (size_t i = 0; i < 10 && (i + 1) * 4 <= bytes.size(); ++i) std::memcpy(&n[i], bytes.data() + i * 4, 4);
  // JSON has no NaN or infinity and the library would write null for them, so they are sent as
  // text such as "nan" and reach the field parser as a wrong value it has to handle.
  auto num = [](float f) { return std::isfinite(f) ? eng::Json(f) : eng::Json(std::to_string(f)); };
  // A body with two colliders and a child body inside it, so odd scales multiply through the
  // hierarchy. Some numbers serve twice: the child's scale is the parent's with the axes swapped,
  // and n[4] is both the box height and the wheel's radius.
  eng::Json root = {
      {"name", "FuzzBody"},
      {"position", {num(n[6]), num(n[7])}},
      {"scale", {num(n[0]), num(n[1])}},
      {"components",
       {{{"type", "Rigidbody2D"}, {"mass", num(n[2])}},
        {{"type", "BoxCollider2D"}, {"size", {num(n[3]), num(n[4])}}},
        {{"type", "CircleCollider2D"}, {"radius", num(n[5])}, {"offset", {num(n[8]), num(n[9])}}}}},
      {"children", {{{"name", "Wheel"},
                     {"position", {num(n[9]), num(n[8])}},
                     {"scale", {num(n[1]), num(n[0])}},
                     {"components", {{{"type", "Rigidbody2D"}}, {{"type", "CircleCollider2D"}, {"radius", num(n[4])}}}}}}}};
  eng::Json doc = {{"template", "FuzzBody"}, {"root", root}};
  Outcome o;
  // Goes through text so that the numbers take the same path as those in a template file. A
  // refused document returns before the sandbox is touched.
  auto t = eng::Template::Parse(doc.dump(), "templates/FuzzBody.json", o.errors);
  if (!t) return o;
  SandboxWorld& sw = Sandbox();
  eng::BuildResult r = eng::InstantiateChecked(*t, &ItemsRoot(sw.world)->transform(), eng::Vec2{0, 3});
  o.errors.insert(o.errors.end(), r.errors.begin(), r.errors.end());
  o.accepted = r.root && o.errors.empty();
  sw.world.Step(5);
  // Checked before the capture, so a position that is not finite is reported as such and not as a
  // save that fails to load.
  CheckFinite(sw.world);
  // Its save must load back, sizes and all.
  if (std::string why = game::SandboxSaves::Check(game::SandboxSaves::Capture(sw.world, "fuzz")); !why.empty())
    Broken("a spawned body captures to a save that does not load: " + why);
  ClearSandbox(sw.world);
  return o;
}

// A new entry has to be added here to be found by name. The list is built once, and the reference
// stays valid until the process exits.
const std::vector<Target>& Targets() {
  static const std::vector<Target> all = {
      {"save_store", &SaveStore},       {"prefs", &Prefs},
      {"template", &TemplateDoc},       {"scene", &SceneDoc},
      {"input_script", &InputScriptDoc}, {"mod", &ModDoc},
      {"sandbox_save", &SandboxSaveDoc}, {"remote_config", &RemoteConfigDoc},
      {"image", &ImageDoc},             {"physics_numbers", &PhysicsNumbers},
  };
  return all;
}

}  // namespace fuzz
