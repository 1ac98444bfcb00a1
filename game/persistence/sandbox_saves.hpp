#pragma once
// Named sandbox saves: everything under the spawner (every item with its
// bodies' poses and speeds, frozen state, joints, health, worn armor, held
// items, stuck blades, constructions, burning fuses) plus the view, gravity
// and time scale, one JSON file per save in "saves/" of the user data folder.
// Stars, unlocks and purchases live in data.json and are never part of one.
//
//   game::SandboxSaves::Save(world, "Sandbox 1");
//   for (auto& s : game::SandboxSaves::List()) ...;   // newest first, unreadable ones too
//   game::SandboxSaves::Load(world, s.id);             // clears the sandbox and rebuilds it
//
// Items are written object by object with every declared setting of every
// component, so what a load builds is what was there (a broken joint stays
// broken, a construction stays one body), not a fresh copy of the template.
// The template's name is kept beside each item for people reading the file.
// State a component keeps beyond its settings comes through ISavedState.
//
// A file is written through a temporary file and a rename. A file that is
// damaged, past the reading bounds or of a newer format is listed with the
// reason and never loaded, rewritten or deleted by the game: it is checked
// whole before the sandbox is touched.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.hpp"

namespace eng {
class World;
}

namespace game {

struct SandboxSaveInfo {
  std::string id;         // the file name without ".json": what Load and Delete take
  std::string name;       // as the player typed it (the id when unreadable)
  std::string date;       // "2026-12-24 04:10" (UTC); empty when unknown
  int64_t savedAt = 0;    // seconds since 1970
  std::string thumbnail;  // full path of its PNG, empty when there is none
  size_t items = 0;
  bool readable = false;
  std::string reason;     // why it cannot be loaded
};

class SandboxSaves {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr const char* kFormat = "ragbox-sandbox";
  // A name is cut to this many bytes (whole characters).
  static constexpr size_t kMaxNameBytes = 48;
  static constexpr int kThumbnailWidth = 160, kThumbnailHeight = 90;

  // False with `error` set when nothing was written (no name, the file of
  // that name is one the game cannot read, the disk refused).
  static bool Save(eng::World& world, const std::string& name, std::string* error = nullptr);
  static std::vector<SandboxSaveInfo> List();
  // False, with the sandbox untouched, when the save cannot be read whole.
  static bool Load(eng::World& world, const std::string& name, std::string* error = nullptr);
  // Removes a readable save and its thumbnail; an unreadable one is left alone.
  static bool Delete(const std::string& name, std::string* error = nullptr);

  // `prefix` + " N" with the smallest N from 1 no save uses.
  static std::string DefaultName(const std::string& prefix = "Sandbox");
  // The file name (without ".json") a save name is kept under: letters
  // (any script), digits, spaces, '-' and '_'; everything else becomes '_',
  // so no name reaches outside the saves folder. Empty when nothing is left.
  static std::string FileStem(const std::string& name);
  // The saves folder (created on first use).
  static std::string Folder();

  // The sandbox as a save document, and back, without files.
  static eng::Json Capture(eng::World& world, const std::string& name = "");
  static bool Restore(eng::World& world, const eng::Json& doc, std::string* error = nullptr);
  // What keeps a document from loading; empty when it loads. Never touches the world.
  static std::string Check(const eng::Json& doc);

  // Draws the current view (without the interface) into a PNG; installed by
  // the front end that can draw. Without one, saves have no thumbnail.
  using ThumbnailRenderer = std::function<bool(eng::World&, const std::string& pngPath, int width, int height)>;
  static void SetThumbnailRenderer(ThumbnailRenderer renderer);

  // Tests: use `folder` as the user data folder (empty: the engine's) and
  // forget the thumbnail renderer.
  static void ResetForTests(const std::string& folder);
};

}  // namespace game
