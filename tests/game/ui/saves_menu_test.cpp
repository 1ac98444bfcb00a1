// The pause menu's saves screen, clicked through as a player would.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.hpp"
#include "engine/ui/graphic.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Drives the saves screen by object paths. Rows are looked up by the save's name, so the tests do
// not depend on the order in which the saves are listed.
class SavesMenu : public UiScene {
 protected:
  // The row showing the save named `name`, as "Canvas/SavesMenu/Panel/RowN".
  std::string RowOf(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
      std::string row = "Canvas/SavesMenu/Panel/Row" + std::to_string(i);
      eng::Object* text = world.FindByPath(row + "/Name");
      // Only an active row counts, so text left in a hidden one is not taken for a save. An empty
      // result means that no row shows the name.
      if (text && text->activeInHierarchy() && text->GetComponent<eng::Text>()->text == name) return row;
    }
    return {};
  }
  bool Shown(const std::string& path) {
    eng::Object* o = world.FindByPath(path);
    // A missing object and a hidden one both count as not shown.
    return o && o->activeInHierarchy();
  }
};

TEST_F(SavesMenu, AnEmptyListSaysHowToMakeASave) {
  Key(eng::KeyCode::Escape);
  Click("Canvas/PauseMenu/Panel/Saves");
  EXPECT_TRUE(Shown("Canvas/SavesMenu/Panel/Empty"));
  Click("Canvas/SavesMenu/Panel/Save");
  EXPECT_FALSE(Shown("Canvas/SavesMenu/Panel/Empty"));
  EXPECT_FALSE(RowOf("Sandbox 1").empty());
}

TEST_F(SavesMenu, SavesUnderTheNextFreeNameLoadsBackAndShowsAnUnreadableSaveGreyedWithoutButtons) {
  Spawn("Crate", {0, 3});
  world.Step(5);
  fs::path folder = fs::path(dataDir) / "saves";
  fs::create_directories(folder);
  // JSON cut off in the middle, 11 bytes long. The temporary stream closes at the end of the
  // statement, so the file is complete before the screen reads the folder.
  std::ofstream(folder / "Broken.json") << "{\"format\": ";
  Key(eng::KeyCode::Escape);
  Click("Canvas/PauseMenu/Panel/Saves");
  Click("Canvas/SavesMenu/Panel/Save");
  ASSERT_TRUE(fs::exists(folder / "Sandbox 1.json"));
  // A second crate makes the two saves differ, so the count after loading tells which of them came
  // back.
  Spawn("Crate", {3, 3});
  Click("Canvas/SavesMenu/Panel/Save");
  ASSERT_TRUE(fs::exists(folder / "Sandbox 2.json"));

  std::string broken = RowOf("Broken");
  ASSERT_FALSE(broken.empty());
  EXPECT_NE(world.FindByPath(broken + "/Detail")->GetComponent<eng::Text>()->text.find("damaged"), std::string::npos);
  EXPECT_FALSE(Shown(broken + "/Load"));
  EXPECT_FALSE(Shown(broken + "/Delete"));

  std::string first = RowOf("Sandbox 1");
  ASSERT_FALSE(first.empty());
  Click(first + "/Load");
  EXPECT_FALSE(menu->opened()) << "a load goes back to the game";
  world.Step(2);
  EXPECT_EQ(Spawned(), 1u) << "the sandbox as it was at the first save";
  // Loading also empties the undo history, so no step from before the load can be applied to the
  // loaded sandbox.
  EXPECT_EQ(undo->undoCount(), 0u);

  Key(eng::KeyCode::Escape);
  Click("Canvas/PauseMenu/Panel/Saves");
  // Deleting cannot be undone: the first tap only asks, and asks again once
  // it has waited too long; a second tap soon after deletes.
  const std::string second = RowOf("Sandbox 2");
  Click(second + "/Delete");
  EXPECT_TRUE(fs::exists(folder / "Sandbox 2.json"));
  EXPECT_NE(world.FindByPath(second + "/Detail")->GetComponent<eng::Text>()->text.find("×"), std::string::npos);
  // Outlasts the time the question stays open, so the next tap counts as a first one again.
  world.StepSeconds(5);
  Click(second + "/Delete");
  EXPECT_TRUE(fs::exists(folder / "Sandbox 2.json")) << "a tap long after the first asks again";
  // Follows the renewed question with no time in between, and so confirms it.
  Click(second + "/Delete");
  EXPECT_FALSE(fs::exists(folder / "Sandbox 2.json"));
  EXPECT_TRUE(RowOf("Sandbox 2").empty());
  // Still the 11 bytes written above: listing, saving and deleting other saves left the damaged
  // file alone.
  EXPECT_EQ(std::filesystem::file_size(folder / "Broken.json"), 11u);
}

// A thumbnail whose header claims 30000×30000 pixels is never decoded: the
// row shows no picture and the screen opens.
TEST_F(SavesMenu, AThumbnailBombIsLeftOutOfItsRow) {
  // A real save comes first, so that the row exists and only its picture is bad.
  Spawn("Crate", {0, 3});
  world.Step(5);
  Key(eng::KeyCode::Escape);
  Click("Canvas/PauseMenu/Panel/Saves");
  Click("Canvas/SavesMenu/Panel/Save");
  fs::path folder = fs::path(dataDir) / "saves";
  ASSERT_TRUE(fs::exists(folder / "Sandbox 1.json"));
  // The length is given because the literal holds zero bytes, at the first of which a plain C
  // string would end.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29);
  // Binary mode keeps the line-end bytes in the signature from being translated on platforms that
  // do so.
  std::ofstream(folder / "Sandbox 1.png", std::ios::binary) << png << std::string(1000, '\0');
  Click("Canvas/SavesMenu/Panel/Save");  // a second save lists the rows again
  std::string row = RowOf("Sandbox 1");
  ASSERT_FALSE(row.empty());
  eng::Object* thumb = world.FindByPath(row + "/Thumbnail");
  ASSERT_NE(thumb, nullptr);
  // The thumbnail object is still there; it just has no sprite.
  EXPECT_EQ(thumb->GetComponent<eng::Image>()->sprite, nullptr);
  EXPECT_TRUE(eng::Log::Contains("left out: not a PNG of at most 1024 pixels a side"));
}

}  // namespace
}  // namespace game::testing
