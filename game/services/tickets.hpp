#pragma once
// The tickets balance, kept in the "TicketsValue" preference and written to
// disk at every change. A held ticket pays a rewarded request instead of an
// advert (see Ad::ShowReward); packs are bought in the shop (TicketsBuyApplier).
#include "engine/core/event.hpp"

namespace game {

class Tickets {
 public:
  static constexpr const char* Key = "TicketsValue";

  static int Value();
  // Writes the balance; raises nothing (as restoring a balance should not shake a label).
  static void SetValue(int value);
  static bool Contains(int tickets) { return Value() >= tickets; }
  // False and no change when fewer than `tickets` are held, or when
  // `tickets` is not above 0 (logged).
  static bool TryTake(int tickets);
  // `tickets` must be above 0; anything else is logged and changes nothing.
  // The balance stops at the largest int.
  static void Add(int tickets);

  static eng::Event<int> OnValueChanged;
};

}  // namespace game
