/*
 * Turns an item's key into the name players read, from a JSON table held in static storage after
 * its first read. The one-argument lookup takes the language from the device and hands over to the
 * two-argument one, which searches the table and gives the key itself back on a miss.
 */
#include "game/sandbox/item_name.hpp"

#include <map>
#include <utility>

#include "engine/content/content.hpp"
#include "engine/content/loader.hpp"
#include "engine/core/log.hpp"
#include "engine/services/device.hpp"

namespace game {

RB_TYPE(ItemName)

namespace {
using Names = std::map<std::string, std::pair<std::string, std::string>>;  // item -> (English, Russian)

// Read once per content folder: tests and the runner may point it elsewhere.
const Names& Table() {
  static std::string root;
  static Names names;
  if (root == eng::content::Root() && !root.empty()) return names;
  // Remembered before the read, so under a non-empty root a missing or malformed file warns once
  // and leaves an empty table instead of being read again at every lookup.
  root = eng::content::Root();
  names.clear();
  const std::string path = root + "/item_names.json";
  eng::Json j;
  std::string error;
  if (!eng::content_detail::ReadJsonFile(path, j, error) || !j.is_object() || !j.contains("names") ||
      !j["names"].is_object()) {
    eng::Log::Warning("item names: " + (error.empty() ? path + ": needs an object \"names\"" : error));
    return names;
  }
  for (auto& [item, n] : j["names"].items()) {
    // A bad entry costs only itself: the loop goes on, and that item is shown by its key.
    if (!n.is_object() || !n.contains("en") || !n["en"].is_string() || !n.contains("ru") || !n["ru"].is_string()) {
      eng::Log::Warning("item names: " + path + ": names." + item + " needs strings \"en\" and \"ru\"");
      continue;
    }
    names[item] = {n["en"].get<std::string>(), n["ru"].get<std::string>()};
  }
  return names;
}
}  // namespace

std::string ItemDisplayName(const std::string& itemName, bool russian) {
  const Names& names = Table();
  auto it = names.find(itemName);
  if (it == names.end()) return itemName;
  return russian ? it->second.second : it->second.first;
}

std::string ItemDisplayName(const std::string& itemName) {
  // Every system language other than Russian gets the English name.
  return ItemDisplayName(itemName, eng::Device::systemLanguage() == eng::SystemLanguage::Russian);
}

}  // namespace game
