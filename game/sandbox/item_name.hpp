#pragma once
// The name tag every spawnable item and construction holder carries.
#include <string>

#include "engine/core/object.hpp"

namespace game {

class ItemName : public eng::Component {
  RB_COMPONENT(ItemName, eng::Component)
 public:
  std::string itemName;
  static void Describe(eng::TypeInfo& t) { t.field("itemName", &ItemName::itemName); }
};

// What players see an item called, in the interface's language (English or
// Russian), from content/item_names.json. Kept apart from `itemName`, which
// analytics, help and saves read and which never changes with the language;
// an item the table does not list shows its `itemName`.
std::string ItemDisplayName(const std::string& itemName);
std::string ItemDisplayName(const std::string& itemName, bool russian);

}  // namespace game
