#include "game/services/tickets.hpp"

#include <climits>

#include "engine/core/log.hpp"
#include "engine/services/prefs.hpp"
#include "game/persistence/save_and_load.hpp"

namespace game {

eng::Event<int> Tickets::OnValueChanged;

int Tickets::Value() { return SaveAndLoad::GetInt(Key, 0); }

void Tickets::SetValue(int value) {
  SaveAndLoad::SetInt(Key, value);
  // Tickets are bought with money: a crash must not take back a change.
  eng::PlayerPrefs::Save();
}

bool Tickets::TryTake(int tickets) {
  // Taking nothing or a negative amount would be a free grant.
  if (tickets <= 0) {
    eng::Log::Error("Tickets.TryTake: argument out of range: tickets (" + std::to_string(tickets) + ")");
    return false;
  }
  int v = Value();
  if (v < tickets) return false;
  SetValue(v - tickets);
  OnValueChanged.Invoke(Value());
  return true;
}

void Tickets::Add(int tickets) {
  if (tickets <= 0) {
    eng::Log::Error("Tickets.Add: argument out of range: tickets (" + std::to_string(tickets) + ")");
    return;
  }
  int v = Value();
  // Tested by subtraction because v + tickets could overflow; the balance stops at INT_MAX.
  SetValue(v > INT_MAX - tickets ? INT_MAX : v + tickets);
  OnValueChanged.Invoke(Value());
}

}  // namespace game
