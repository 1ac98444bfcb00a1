/*
 * Works out the data folder afresh on each call, from the override or else the environment, so a
 * changed setting takes effect at the next Folder or PathFor.
 */
#include "engine/services/user_data.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/core/log.hpp"

namespace eng {

namespace {
// Built on first use, so SetOverride works even during static initialisation elsewhere.
std::string& Override() {
  static std::string dir;
  return dir;
}
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

void UserData::SetOverride(const std::string& dir) { Override() = dir; }

std::string UserData::Resolve() {
  if (!Override().empty()) return Override();
  if (auto env = Env("RAGBOX_DATA_DIR"); !env.empty()) return env;
  if (auto xdg = Env("XDG_DATA_HOME"); !xdg.empty()) return xdg + "/ragbox";
  if (auto home = Env("HOME"); !home.empty()) return home + "/.local/share/ragbox";
  // No home at all (a bare service account): keep data next to the process.
  return "ragbox-data";
}

std::string UserData::Folder() {
  std::string dir = Resolve();
  // With an error_code the call does not throw; the path is returned even when creation failed.
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    static std::string reported;
    // Remembers one path only: failures on A, B, then A log three times.
    if (reported != dir) {
      reported = dir;
      Log::Error("cannot create the data folder " + dir + ": " + ec.message());
    }
  }
  return dir;
}

std::string UserData::PathFor(const std::string& fileName) { return Folder() + "/" + fileName; }

}  // namespace eng
