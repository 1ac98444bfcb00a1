// Drop-in mods from the data folder: broken mods are skipped with problems
// that name the mod's file and the field, the good ones load, and the
// example mod's item spawns from the Mods page of the sandbox.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <unistd.h>
#include <string>

#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/services/user_data.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/effects/sound.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/mods.hpp"
#include "sandbox_fixture.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;

namespace game::testing {
namespace {

// Points into the source tree, so tests copy from here and write only to their temporary folder.
// Several tests replace exact snippets of RubberDuck.json, so reformatting that file or changing
// its values can leave them without a match.
const fs::path kExample = fs::path(RAGBOX_SOURCE_DIR) / "examples/mods/rubber_duck";

using testing_support::ReadText;
// Creates missing parent folders and overwrites an existing file. The stream is a temporary, so it
// is flushed and closed when the statement ends, before a loader can read the file.
void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}
// Changes the first match only. If `from` is absent the text comes back unchanged and without a
// warning, so a caller that depends on the edit should compare the result with the input.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A data folder holding the example mod and one broken copy of it per way a mod can go wrong.
class ModsFolder : public SandboxScene {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running in parallel out of each other's folders.
    data = fs::temp_directory_path() / ("ragbox_mods_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    mods = data / "mods";
    fs::create_directories(mods);
    fs::copy(kExample, mods / "rubber_duck", fs::copy_options::recursive);
    std::string duck = ReadText(kExample / "RubberDuck.json");
    std::string svg = ReadText(kExample / "duck.svg");
    // The broken copies get the valid picture too, so a missing duck.svg cannot add a second
    // problem to the one being tested.
    for (const char* name : {"bad_field", "escaping_sprite", "escaping_template", "huge_svg"})
      WriteText(mods / name / "duck.svg", svg);
    // Valid JSON with a string where a number belongs, so the failure is in the field and not in
    // the syntax.
    WriteText(mods / "bad_field/Duck.json", Replace(duck, "\"mass\": 0.3", "\"mass\": \"heavy\""));
    WriteText(data / "outside.svg", svg);
    // From mods/escaping_sprite, "../../outside" leads to outside.svg in the data folder. That
    // file exists, so the refusal has to come from the path leaving the mod and not from a failed
    // lookup.
    WriteText(mods / "escaping_sprite/Duck.json", Replace(duck, "\"sprite\": \"duck\"", "\"sprite\": \"../../outside\""));
    WriteText(data / "Outside.json", duck);
    // Here the path itself stays inside the mod and only the link's target lies outside, so
    // comparing path text would not catch it.
    fs::create_symlink(data / "Outside.json", mods / "escaping_template/Duck.json");
    WriteText(mods / "huge_svg/Duck.json", Replace(duck, "\"sprite\": \"duck\"", "\"sprite\": \"huge\""));
    // The padding alone is as long as the limit, and the tags around it push the file over. The
    // content stays well-formed, leaving size as the reason to refuse it.
    WriteText(mods / "huge_svg/huge.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">" +
                  std::string(eng::Sprite::kMaxSvgBytes, ' ') + "</svg>");
    // Has to come after the files are written and before the base SetUp, because loading the scene
    // there reads the mods from this folder.
    eng::UserData::SetOverride(data.string());
    SandboxScene::SetUp();
  }
  void TearDown() override {
    eng::UserData::SetOverride("");
    fs::remove_all(data);
  }

  fs::path data, mods;
};

// Both texts must be in the same line. Found in separate lines, they could belong to two unrelated
// problems.
bool AnyContains(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  for (auto& l : lines)
    if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
  return false;
}

TEST_F(ModsFolder, EachBrokenModNamesItsFileAndFieldAndIsSkipped) {
  std::vector<Mod> loaded = mods::LoadAll(mods.string());
  // Four broken mods and the good one: a skipped mod is still returned, carrying its errors.
  ASSERT_EQ(loaded.size(), 5u);
  struct Case {
    const char* mod;
    const char* where;    // the mod's file and the field
    const char* problem;
  } cases[] = {
      {"bad_field", "mods/bad_field/Duck.json: root/components[1](Rigidbody2D).mass", "expected a finite number"},
      {"escaping_sprite", "mods/escaping_sprite/Duck.json: root/components[0](SpriteRenderer).sprite",
       "leads out of the mod's folder"},
      {"escaping_template", "mods/escaping_template/Duck.json", "leads out of the mod's folder"},
      {"huge_svg", "mods/huge_svg/Duck.json: root/components[0](SpriteRenderer).sprite: mods/huge_svg/huge.svg",
       "1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mod);
    // Looked up by name, so the order of the cases need not follow the order in which the mods
    // were loaded.
    auto it = std::find_if(loaded.begin(), loaded.end(), [&](const Mod& m) { return m.name == c.mod; });
    ASSERT_NE(it, loaded.end());
    EXPECT_FALSE(it->ok());
    EXPECT_TRUE(it->items.empty());
    EXPECT_TRUE(AnyContains(it->errors, c.where, c.problem)) << ::testing::PrintToString(it->errors);
    // The broken mod must leave nothing registered, or other templates could still refer to its
    // item.
    EXPECT_EQ(eng::Template::Find(std::string("mod:") + c.mod + "/Duck"), nullptr);
  }
  // The mod beside them is whole.
  const Mod& duck = loaded.back();
  EXPECT_EQ(duck.name, "rubber_duck");
  EXPECT_TRUE(duck.ok()) << ::testing::PrintToString(duck.errors);
  ASSERT_EQ(duck.items.size(), 1u);
  EXPECT_EQ(duck.items[0].prefab->name, "mod:rubber_duck/RubberDuck");
  EXPECT_EQ(duck.items[0].itemName, "Rubber duck");
  ASSERT_NE(duck.items[0].icon, nullptr);
  EXPECT_EQ(duck.items[0].icon->name, "mod:rubber_duck/duck");
}

TEST_F(ModsFolder, ModNamesNeverReplaceTheGamesOwn) {
  // A mod item named like a built-in one, drawn with a sprite named like a built-in one.
  WriteText(mods / "lookalike/Crate.json",
            Replace(ReadText(kExample / "RubberDuck.json"), "\"sprite\": \"duck\"", "\"sprite\": \"crate\""));
  // The duck's drawing under the name "crate": the picture does not matter, only that its name
  // collides with a built-in sprite.
  fs::copy(kExample / "duck.svg", mods / "lookalike/crate.svg");
  // A part without a name tag, named like a built-in item, used by another item of the mod.
  WriteText(mods / "lookalike/parts/Ball.json",
            Replace(ReadText(mods / "lookalike/Crate.json"), "{\"type\": \"ItemName\", \"itemName\": \"Rubber duck\"},", ""));
  WriteText(mods / "lookalike/Toy.json",
            R"({"name": "Toy", "components": [{"type": "ItemName", "itemName": "Toy"}], "children": [{"template": "Ball"}]})");
  // Loads this one folder directly, since the scene was already loaded before the lookalike mod
  // was written.
  Mod m = mods::Load((mods / "lookalike").string());
  ASSERT_TRUE(m.ok()) << ::testing::PrintToString(m.errors);
  // Three templates give two items: Crate and Toy carry an ItemName, while Ball had its tag cut
  // out above.
  ASSERT_EQ(m.items.size(), 2u);  // the part has no button
  EXPECT_EQ(m.items[0].prefab->name, "mod:lookalike/Crate");
  EXPECT_EQ(m.items[0].icon->name, "mod:lookalike/crate");
  EXPECT_EQ(m.items[1].prefab->name, "mod:lookalike/Toy");
  EXPECT_EQ(m.items[1].icon->name, "mod:lookalike/crate");  // drawn by the mod's Ball, not the game's
  // The plain name must still lead to the game's own template, which the file path proves. The
  // mod's version is reachable under its "mod:" name.
  auto crate = eng::Template::Find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->file, "templates/props/Crate.json");
  // The same check for sprites: the two share the short name "crate" but come from different
  // files.
  EXPECT_NE(eng::Sprite::Find("crate")->file, m.items[0].icon->file);
}

TEST_F(ModsFolder, TheExampleModsItemSpawnsFromTheModsPage) {
  eng::Object* tab = world.FindByPath("Canvas/ItemBar/Tabs/tab_mods");
  ASSERT_NE(tab, nullptr);
  ItemButton* button = ButtonFor("mod:rubber_duck/RubberDuck");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->gameObject().name, "rubber_duck.RubberDuck");
  // Only the good mod has a button.
  size_t modButtons = 0;
  // Counts buttons whose template name starts with "mod:"; rfind with position 0 matches at the
  // very start and nowhere else. Buttons without a prefab are passed over.
  for (ItemButton* b : world.FindAll<ItemButton>(true))
    if (b->prefab && b->prefab->name.rfind("mod:", 0) == 0) ++modButtons;
  EXPECT_EQ(modButtons, 1u);

  // The problems show once, in the window's message and in the log.
  eng::Object* message = world.FindByPath("Canvas/ModMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->activeSelf());
  auto* text = world.FindByPath("Canvas/ModMessage/Text")->GetComponent<eng::Text>();
  EXPECT_NE(text->text.find("mods/bad_field/Duck.json"), std::string::npos) << text->text;
  // The fixture clears the log before loading the scene, so this line comes from the current load
  // and not from an earlier test.
  EXPECT_TRUE(eng::Log::Contains("mod \"huge_svg\" skipped"));

  // The page is opened and the item chosen before the tap, because the tap spawns whatever item is
  // selected.
  tab->GetComponent<eng::Button>()->onClick.Invoke();
  button->Click();
  // Taken just before the tap, so objects already under the spawner do not affect the result.
  size_t before = Spawned();
  Tap({-3, 6});
  ASSERT_EQ(Spawned(), before + 1);
  // The newest object is the spawner's last child, at index count minus one.
  eng::Transform* duck = spawner->transform().GetChild(Spawned() - 1);
  auto* name = duck->gameObject().GetComponent<ItemName>();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->itemName, "Rubber duck");
  EXPECT_NE(duck->gameObject().GetComponent<eng::Rigidbody2D>(), nullptr);
  // Activated, it squeaks: a sound made by the synth, bound in data alone.
  CreateSound::ResetGate();
  duck->gameObject().GetComponent<ActivateEvent>()->Activate();
  eng::Object* played = duck->gameObject().GetComponent<CreateSound>()->lastSoundObject.get();
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->name, "squeak");

  // Loads the scene a second time in the same session: the message stays hidden although the
  // broken mods are still there, and the good mod keeps its button. Pointers taken from the first
  // scene are not used past this point.
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  world.Step(2);
  EXPECT_FALSE(world.FindByPath("Canvas/ModMessage")->activeSelf());
  EXPECT_NE(ButtonFor("mod:rubber_duck/RubberDuck"), nullptr);
}

// Sizes the physics cannot take are refused where a mod enters, each with
// its file and field, by the same bounds validate_content reports against.
TEST_F(ModsFolder, HugeSizesAndCountsInAModAreRefusedByName) {
  std::string duck = ReadText(kExample / "RubberDuck.json");
  std::string colliders, points;
  // 2100 colliders against a limit of 2000. They are tiny and valid one by one, so only their
  // number can be refused.
  for (int i = 0; i < 2100; ++i) colliders += std::string(i ? "," : "") + R"({"type": "CircleCollider2D", "radius": 0.1})";
  // 300 points, 1.2 degrees apart, against a limit of 256. Even ones lie at radius 0.4 and odd
  // ones at 0.2, which gives the outline its spikes.
  for (int i = 0; i < 300; ++i) {
    double a = i * 6.283185 / 300, r = i % 2 ? 0.2 : 0.4;  // a star: concave
    points += (i ? "," : "") + std::string("[") + std::to_string(r * std::cos(a)) + "," + std::to_string(r * std::sin(a)) + "]";
  }
  // The values 1e30 and 1e39 take different paths. A float reaches about 3.4e38, so 1e30 is still
  // finite and fails the bound check, while 1e39 does not fit and is reported as not finite.
  struct Case {
    const char* mod;
    std::string text;
    const char* expected;
  } cases[] = {
      {"huge_radius", Replace(duck, "\"radius\": 0.16", "\"radius\": 1e30"),
       "children[0]/components[0](CircleCollider2D).radius: 1e+30 is past the bound of ±1000"},
      {"huge_scale", Replace(duck, "\"name\": \"Head\",", "\"name\": \"Head\", \"scale\": [1e30, 1e30],"),
       "children[0].scale: past the bound of ±1000"},
      {"huge_mass", Replace(duck, "\"mass\": 0.3", "\"mass\": 1e30"),
       "(Rigidbody2D).mass: 1e+30 is past the bound of ±1e+06"},
      {"float_overflow", Replace(duck, "\"angularDrag\": 0.3", "\"angularDrag\": 1e39"),
       "(Rigidbody2D).angularDrag: expected a finite number"},
      {"many_colliders", Replace(duck, "\"components\": [{\"type\": \"CircleCollider2D\", \"radius\": 0.16, \"bounciness\": 0.5}]",
                                 "\"components\": [" + colliders + "]"),
       "template \"mod:many_colliders/RubberDuck\" makes more than 2000 colliders"},
      {"many_points", Replace(duck, "[[-0.4, -0.05], [-0.36, -0.26], [-0.2, -0.39], [0.25, -0.39], [0.4, -0.2], [0.34, 0.0]]",
                              "[" + points + "]"),
       "(PolygonCollider2D).points: 300 entries, at most 256"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.mod);
    // Catches a replacement that found no match: the unchanged duck is a valid mod, and the later
    // failure would not say why.
    ASSERT_NE(c.text, duck);
    WriteText(mods / c.mod / "RubberDuck.json", c.text);
    fs::copy(kExample / "duck.svg", mods / c.mod / "duck.svg");
    Mod m = mods::Load((mods / c.mod).string());
    EXPECT_FALSE(m.ok());
    // The file and the problem must stand in one error line, so a message about some other field
    // cannot satisfy the case.
    EXPECT_TRUE(AnyContains(m.errors, std::string("mods/") + c.mod + "/RubberDuck.json", c.expected))
        << ::testing::PrintToString(m.errors).substr(0, 2000);
  }
}

// A template of the game's own with such sizes still spawns (the bad fields
// keep their defaults) and the world steps on.
TEST_F(ModsFolder, AnItemWithHugeSizesSpawnsWithItsDefaultsAndTheWorldStepsOn) {
  std::vector<std::string> errors;
  auto t = eng::Template::Parse(
      R"({"template": "HugeBall", "root": {"name": "HugeBall", "scale": [1e30, 1e30], "components": [
            {"type": "Rigidbody2D", "mass": 1e30}, {"type": "CircleCollider2D", "radius": 1e30}]}})",
      "HugeBall.json", errors);
  // Only the template is checked, not `errors`: a game template with bad fields still parses,
  // unlike a mod, which is skipped.
  ASSERT_TRUE(t);
  eng::Template::Register(t);
  eng::Object* ball = Spawn("HugeBall", {0, 4});
  ASSERT_NE(ball, nullptr);
  world.Step(50);
  // An infinite or NaN size would spread into the position within the 50 steps (1 s), so a finite
  // height shows the solver was never given one.
  EXPECT_TRUE(std::isfinite(ball->transform().position().y));
  EXPECT_LT(ball->GetComponent<eng::CircleCollider2D>()->radius, 10.0f);
  // Templates are registered through a static call and not in this world, so the entry is removed
  // by hand to keep it from later tests.
  eng::Template::Unregister("HugeBall");
}

}  // namespace
}  // namespace game::testing
