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

}  // namespace game
