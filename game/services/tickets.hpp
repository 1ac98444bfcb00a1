#pragma once
// The tickets balance, kept in the "TicketsValue" preference. A held ticket
// pays a rewarded request instead of an advert (see Ad::ShowReward). Only
// what the advert facade needs lives here for now; the shop, the label and
// the purchase applier build on it.
#include "engine/core/event.hpp"

namespace game {

class Tickets {
 public:
  static constexpr const char* Key = "TicketsValue";

  static int Value();
  // Writes the balance; raises nothing (as restoring a balance should not shake a label).
  static void SetValue(int value);
  static bool Contains(int tickets) { return Value() >= tickets; }
  // False and no change when fewer than `tickets` are held.
  static bool TryTake(int tickets);
  // `tickets` must be above 0; anything else is logged and changes nothing.
  static void Add(int tickets);

  static eng::Event<int> OnValueChanged;
};

}  // namespace game
