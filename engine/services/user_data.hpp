#pragma once
// The application's persistent data folder (preferences, the save file).
// Files there are written with WriteFileAtomically (atomic_file.hpp) and read
// with ReadFileBounded (engine/core/bounded_read.hpp).
//
// Where it is, first match wins:
//   1. the --data-dir DIR command-line option (SetOverride),
//   2. the RAGBOX_DATA_DIR environment variable,
//   3. $XDG_DATA_HOME/ragbox, or ~/.local/share/ragbox when XDG_DATA_HOME is unset.
// The folder is created on first use.
#include <string>

namespace eng {

class UserData {
 public:
  // The folder (created if missing; a failure to create it is logged once).
  static std::string Folder();
  // Folder() + "/" + fileName.
  static std::string PathFor(const std::string& fileName);
  // The --data-dir value; an empty string removes the override.
  static void SetOverride(const std::string& dir);
  // The folder the rules above select, without creating it.
  static std::string Resolve();
};

// The persistent data folder under the name behaviours know it by.
namespace Application {
inline std::string persistentDataPath() { return UserData::Folder(); }
}  // namespace Application

}  // namespace eng
